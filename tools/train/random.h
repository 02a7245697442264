// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small deterministic random source: the same seed gives the same numbers on every
// platform, unlike the standard distributions, whose algorithms are not fixed, and the normal
// deviates are made with our own logarithm and cosine, not the C library's.

#include "tools/train/portablemath.h"

#include <cmath>
#include <cstdint>

class CRandom
{
public:
    explicit CRandom(std::uint64_t qwSeed) : m_qwState(qwSeed) {}

    // Mixes several words into one seed.
    static std::uint64_t Seed(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0, std::uint64_t d = 0)
    {
        CRandom r(a * 0x9E3779B97F4A7C15ull ^ b);
        std::uint64_t q = r.Next() ^ c;
        CRandom r2(q);
        return r2.Next() ^ (d * 0xBF58476D1CE4E5B9ull);
    }

    std::uint64_t Next()
    {
        // splitmix64
        std::uint64_t z = (m_qwState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double dLow, double dHigh) { return dLow + (dHigh - dLow) * Uniform(); }
    // Uniform integer in [0, n).
    int Below(int n) { return static_cast<int>((Next() >> 33) % static_cast<std::uint64_t>(n)); }
    // Standard normal (Box-Muller, one value per call).
    double Normal()
    {
        double u1 = Uniform();
        double u2 = Uniform();
        if (u1 < 1e-300)
            u1 = 1e-300;
        return std::sqrt(-2.0 * portable::Log(u1)) * portable::Cos(6.283185307179586 * u2);
    }

private:
    std::uint64_t m_qwState;
};
