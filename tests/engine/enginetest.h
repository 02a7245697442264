// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared fixture pieces for the engine tests.
#include "engine/ocrengine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

// Reaches the engine's stages one at a time.
class COcrEngineTestAccess
{
public:
    static std::uint8_t* Glyph(COcrEngine& e) { return e.m_glyph; }
    static float* Features(COcrEngine& e) { return e.m_features; }
    static void ExtractFeatures(COcrEngine& e) { e.ExtractFeatures(); }
    static void Project(const COcrEngine& e, float* pY) { e.Project(pY); }
};

// Each test runs in a folder of its own: recognition writes "temp.raw" to the current
// directory, and tests run in parallel.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_dir = std::filesystem::temp_directory_path() /
                ("glyra-engine-" + name + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_oldDir);
        std::filesystem::remove_all(m_dir);
    }

    std::string PathOf(const char* name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
    std::filesystem::path m_oldDir;
};

// A raster of width x height with ink where the predicate says so.
template <class Pred>
std::vector<std::uint8_t> MakeRaster(int width, int height, Pred ink, std::uint8_t value = 1)
{
    std::vector<std::uint8_t> r(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink(y, x))
                r[static_cast<std::size_t>(y) * width + x] = value;
    return r;
}

inline std::vector<std::uint8_t> RandomRaster(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    return MakeRaster(width, height, [&](int, int) { return (rng() & 3) == 0; });
}
