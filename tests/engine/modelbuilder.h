// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds small model files for tests: a projection matrix and a list of prototypes,
// written little-endian in the engine's file formats.
#include "engine/ocrengine.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace testmodel {

struct Prototype
{
    std::uint16_t code;
    std::uint16_t flags;
    std::vector<float> vector; // up to 99 values, the rest 0
};

inline void PutLittleEndian32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutFloat(std::string& out, float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    PutLittleEndian32(out, u);
}

// 389 x 99 values, element (r, k) at r * 99 + k; missing values are 0.
inline std::string MatrixBytes(const std::vector<float>& values)
{
    std::string out;
    for (int i = 0; i < COcrEngine::kMatrixValues; ++i)
        PutFloat(out, i < static_cast<int>(values.size()) ? values[i] : 0.0f);
    return out;
}

inline std::string PrototypeBytes(const std::vector<Prototype>& prototypes)
{
    std::string out;
    for (const Prototype& p : prototypes)
    {
        out.push_back(static_cast<char>(p.code & 0xFF));
        out.push_back(static_cast<char>(p.code >> 8));
        out.push_back(static_cast<char>(p.flags & 0xFF));
        out.push_back(static_cast<char>(p.flags >> 8));
        for (int k = 0; k < kProjectedDims; ++k)
            PutFloat(out, k < static_cast<int>(p.vector.size()) ? p.vector[k] : 0.0f);
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes "matrix.dat" and "param.dat" into dir.
inline void WriteModel(const std::filesystem::path& dir, const std::vector<float>& matrix,
                       const std::vector<Prototype>& prototypes)
{
    WriteFile(dir / "matrix.dat", MatrixBytes(matrix));
    WriteFile(dir / "param.dat", PrototypeBytes(prototypes));
}

} // namespace testmodel
