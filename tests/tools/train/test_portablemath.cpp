// SPDX-License-Identifier: GPL-3.0-or-later
// Our exponential, logarithm, sine and cosine against the C library's, which stays within about
// half a unit in the last place of the exact value: over the ranges the trainer uses ours are at
// most one unit apart from it, and the special values are exact.

#include "tools/train/portablemath.h"
#include "tools/train/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>

namespace {

// How many doubles lie between a and b (0 when equal, 1 for neighbours), across 0 as well.
std::int64_t UnitsApart(double a, double b)
{
    // Maps a double to an integer that rises by one from each double to the next. Patterns of
    // positive doubles already do so; negative ones have the sign bit set and grow with the
    // magnitude, so they are mirrored. The pattern of -0.0 is the smallest int64 and becomes 0,
    // the same as +0.0; the smallest negative double becomes -1 and the smallest positive 1, two
    // units apart.
    auto ordered = [](double d) {
        const auto n = std::bit_cast<std::int64_t>(d);
        return n < 0 ? std::numeric_limits<std::int64_t>::min() - n : n;
    };
    return std::llabs(ordered(a) - ordered(b));
}

// One row of the table below: a function of ours, its C library counterpart and the interval of
// arguments on which they are compared.
struct MathRange
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* pszName;
    double (*pfnOurs)(double);
    double (*pfnLibrary)(double);
    double dLow;
    double dHigh;
    bool bGeometric; // arguments spread evenly in their logarithm (dLow > 0)
};

// GoogleTest finds this overload by argument type and prints the name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const MathRange& range, std::ostream* pOut)
{
    *pOut << range.pszName;
}

// The lambdas pick the double overload of each library function and, capturing nothing, convert to
// plain function pointers. The rows for Exp split where its result changes kind: e^x overflows
// just above 709.78, and below about -708.4 it is subnormal, with fewer bits.
const MathRange kRanges[] = {
    {"ExpOfLossesAndBlurKernels", portable::Exp, [](double x) { return std::exp(x); }, -40.0, 0.0, false},
    {"ExpOverItsRange", portable::Exp, [](double x) { return std::exp(x); }, -708.0, 709.7, false},
    {"ExpBelowTheNormalRange", portable::Exp, [](double x) { return std::exp(x); }, -745.0, -708.5, false},
    {"LogOfUniformDeviates", portable::Log, [](double x) { return std::log(x); }, 1e-16, 1.0, false},
    {"LogOverItsRange", portable::Log, [](double x) { return std::log(x); }, 1e-320, 1e300, true},
    {"Log1pOfFrequencyRatios", portable::Log1p, [](double x) { return std::log1p(x); }, 1e-9, 1e5, true},
    {"Log1pNearZero", portable::Log1p, [](double x) { return std::log1p(x); }, -0.9, 1.0, false},
    {"CosOfBoxMullerAngles", portable::Cos, [](double x) { return std::cos(x); }, 0.0, 6.283185307179586, false},
    {"SinOfRotations", portable::Sin, [](double x) { return std::sin(x); }, -0.035, 0.035, false},
    {"CosOfRotations", portable::Cos, [](double x) { return std::cos(x); }, -0.035, 0.035, false},
    {"SinOfLargeAngles", portable::Sin, [](double x) { return std::sin(x); }, -1e5, 1e5, false},
    {"CosOfLargeAngles", portable::Cos, [](double x) { return std::cos(x); }, -1e5, 1e5, false},
};

class PortableMath : public ::testing::TestWithParam<MathRange>
{
};

} // namespace

TEST_P(PortableMath, WithinOneUnitOfTheCLibrary)
{
    const MathRange& range = GetParam();
    // A fixed seed gives the same arguments on every run, so a failure can be repeated.
    CRandom rng(17);
    std::int64_t nWorst = 0;
    double dWorstAt = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        const double u = rng.Uniform();
        // Geometric spacing gives each power of ten an equal share. From 1e-9 to 1e5, u = 0.5
        // gives 1e-9 * (1e14)^0.5 = 0.01; even spacing would give about 50000 and hardly ever try
        // a small argument.
        const double x = range.bGeometric ? range.dLow * std::pow(range.dHigh / range.dLow, u)
                                          : range.dLow + (range.dHigh - range.dLow) * u;
        const std::int64_t n = UnitsApart(range.pfnOurs(x), range.pfnLibrary(x));
        // Keeping only the largest gap gives one failure per range, with the first argument that
        // reached it, not up to 200000 messages.
        if (n > nWorst)
        {
            nWorst = n;
            dWorstAt = x;
        }
    }
    EXPECT_LE(nWorst, 1) << "at " << dWorstAt;
}

// The prefix puts these tests in the suite Ranges/PortableMath, apart from the plain PortableMath
// test below.
INSTANTIATE_TEST_SUITE_P(Ranges, PortableMath, ::testing::ValuesIn(kRanges),
                         [](const ::testing::TestParamInfo<MathRange>& info) {
                             return std::string(info.param.pszName);
                         });

TEST(PortableMath, SpecialValuesAreExact)
{
    const double kInf = std::numeric_limits<double>::infinity();
    // Exp(709.8) lies just past the overflow limit, while the range test stops at 709.7. For
    // Log1p(1e-20), 1 + x rounds to 1, so taking the logarithm of the sum would give 0 and not x.
    const struct
    {
        const char* pszWhat;
        double dGot;
        double dExpected;
    } kCases[] = {
        {"exp 0", portable::Exp(0.0), 1.0},
        {"exp -1000", portable::Exp(-1000.0), 0.0},
        {"exp 1000", portable::Exp(1000.0), kInf},
        {"exp 709.8", portable::Exp(709.8), kInf},
        {"exp -inf", portable::Exp(-kInf), 0.0},
        {"log 1", portable::Log(1.0), 0.0},
        {"log 0", portable::Log(0.0), -kInf},
        {"log inf", portable::Log(kInf), kInf},
        {"log1p 0", portable::Log1p(0.0), 0.0},
        {"log1p -1", portable::Log1p(-1.0), -kInf},
        {"log1p 1e-20", portable::Log1p(1e-20), 1e-20},
        {"sin 0", portable::Sin(0.0), 0.0},
        {"cos 0", portable::Cos(0.0), 1.0},
        {"2^-10", portable::PowInt(0.5, 10), 0x1p-10},
        {"3^5", portable::PowInt(3.0, 5), 243.0},
        {"x^0", portable::PowInt(0.999, 0), 1.0},
    };
    // The comparison is by ==, with no tolerance; it takes 0.0 and -0.0 as equal.
    for (const auto& c : kCases)
        EXPECT_EQ(c.dGot, c.dExpected) << c.pszWhat;
    // NaN is unequal even to itself, so these cases cannot stand in the table above. They are
    // arguments outside the domain, and a NaN that must pass through.
    for (double d : {portable::Exp(std::nan("")), portable::Log(-1.0), portable::Log1p(-2.0), portable::Sin(kInf),
                     portable::Cos(-kInf), portable::Sin(std::nan(""))})
        EXPECT_TRUE(std::isnan(d));
    // Adam's bias correction over a long run: repeated squaring stays near the exact power.
    EXPECT_NEAR(portable::PowInt(0.999, 6000) / std::pow(0.999, 6000), 1.0, 1e-12);
}
