// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/portablemath.h"

#include <bit>
#include <cstddef>
#include <limits>

namespace portable {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 1.5 * 2^52: adding it and taking it away again rounds a number below 2^51 to an integer.
constexpr double kRoundShift = 0x1.8p52;

constexpr double kInvLn2 = 0x1.71547652b82fep+0;
// ln 2 in two parts; the first has 42 significant bits, so that k times it is exact for
// |k| < 2^11, every exponent of a double.
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;
constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts; the first two have 33 significant bits, so that k times each is exact
// for |k| < 2^20.
constexpr double kPiOver2A = 0x1.921fb544p+0;
constexpr double kPiOver2B = 0x1.0b4611a6p-34;
constexpr double kPiOver2C = 0x1.3198a2e037073p-69;

// 1/n! for n = 2 ... 13: e^r - 1 - r for |r| <= ln(2)/2; the next term is below 2^-57 of e^r.
constexpr double kExpSeries[] = {1.0 / 2.0,       1.0 / 6.0,        1.0 / 24.0,        1.0 / 120.0,
                                 1.0 / 720.0,     1.0 / 5040.0,     1.0 / 40320.0,     1.0 / 362880.0,
                                 1.0 / 3628800.0, 1.0 / 39916800.0, 1.0 / 479001600.0, 1.0 / 6227020800.0};
// 2 / (2n + 1) for n = 1 ... 10: 2 atanh(s) / s - 2 as a series in s^2, |s| <= 0.1716; the next
// term is below 2^-60 of the logarithm.
constexpr double kLogSeries[] = {2.0 / 3.0,  2.0 / 5.0,  2.0 / 7.0,  2.0 / 9.0,  2.0 / 11.0,
                                 2.0 / 13.0, 2.0 / 15.0, 2.0 / 17.0, 2.0 / 19.0, 2.0 / 21.0};
// The Taylor coefficients of sin r beyond r (r^3 ... r^17) and of cos r beyond 1 - r^2/2
// (r^4 ... r^18), |r| <= pi/4; the next terms are below 2^-60 of the result.
constexpr double kSinSeries[] = {
    -1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,          1.0 / 362880.0,
    -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0, 1.0 / 355687428096000.0};
constexpr double kCosSeries[] = {
    1.0 / 24.0,        -1.0 / 720.0,         1.0 / 40320.0,          -1.0 / 3628800.0,
    1.0 / 479001600.0, -1.0 / 87178291200.0, 1.0 / 20922789888000.0, -1.0 / 6402373705728000.0};

// The nearest integer for |x| < 2^51.
double NearestInteger(double x)
{
    return (x + kRoundShift) - kRoundShift;
}

// 2^n for -1022 <= n <= 1023.
double TwoTo(int n)
{
    return std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52);
}

// a[0] + z a[1] + z^2 a[2] + ..., from the highest term down.
template <std::size_t N>
double Horner(const double (&a)[N], double z)
{
    double q = a[N - 1];
    for (std::size_t i = N - 1; i-- > 0;)
        q = a[i] + z * q;
    return q;
}

// sin(r + d) and cos(r + d) for |r| about pi/4 at most and d below a unit in the last place of
// r: the reduced argument carries the rounding of its last step in d.
double SinKernel(double r, double d)
{
    const double z = r * r;
    return r + (r * z * Horner(kSinSeries, z) + d * (1.0 - 0.5 * z));
}

double CosKernel(double r, double d)
{
    const double z = r * r;
    const double dHalf = 0.5 * z;
    const double w = 1.0 - dHalf;
    // (1 - w) - z/2 is what rounding w lost; added back with the small terms.
    return w + (((1.0 - w) - dHalf) + (z * z * Horner(kCosSeries, z) - r * d));
}

// x = k pi/2 + r + d with |r| about pi/4 at most and d the rounding of r; sets k mod 4.
double ReduceByHalfPi(double x, int& nQuadrant, double& d)
{
    const double dK = NearestInteger(x * kTwoOverPi);
    nQuadrant = static_cast<int>(static_cast<std::int64_t>(dK) & 3);
    const double t = x - dK * kPiOver2A; // exact: both products are, and x is near k pi/2
    const double w = dK * kPiOver2B;
    const double r = t - w;
    const double dLow = ((t - r) - w) - dK * kPiOver2C; // t - w - r exactly, as |t| >= |w|
    const double dHigh = r + dLow;
    d = (r - dHigh) + dLow;
    return dHigh;
}

// ln(2^nScale x) + dTiny for a normal x > 0, where dTiny is below about a unit in the last
// place of the result: it joins the smallest terms.
double LogPlus(double x, int nScale, double dTiny)
{
    const std::uint64_t u = std::bit_cast<std::uint64_t>(x);
    int nExp = static_cast<int>(u >> 52) - 1023 + nScale;
    // x = 2^e m with m in [sqrt(2)/2, sqrt(2)), so that f = m - 1 (exact) is small either way.
    double m = std::bit_cast<double>((u & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    if (m > kSqrt2)
    {
        m *= 0.5;
        ++nExp;
    }
    const double f = m - 1.0;
    // ln(1 + f) = 2 atanh(s) = 2s + s R = f - f^2/2 + s (f^2/2 + R): f^2/2 is taken away
    // first, so that the error falls on the smaller terms.
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double dR = z * Horner(kLogSeries, z);
    const double dHalfSquare = 0.5 * f * f;
    const double e = static_cast<double>(nExp);
    return e * kLn2Hi - ((dHalfSquare - (s * (dHalfSquare + dR) + (e * kLn2Lo + dTiny))) - f);
}

} // namespace

double Exp(double x)
{
    if (x != x)
        return x;
    // Beyond these e^x is infinite or rounds to 0; within, k stays in -1077 ... 1024.
    if (x > 710.0)
        return kInf;
    if (x < -746.0)
        return 0.0;
    // x = k ln 2 + r, |r| <= ln(2)/2 and a rounding.
    const double dK = NearestInteger(x * kInvLn2);
    const double r = (x - dK * kLn2Hi) - dK * kLn2Lo;
    const double p = 1.0 + (r + r * r * Horner(kExpSeries, r));
    const int k = static_cast<int>(dK);
    // Scaling by 2^k is exact, except that a result below the normal range rounds once.
    if (k > 1023)
        return p * TwoTo(1023) * 2.0;
    if (k < -1022)
        return p * TwoTo(k + 1000) * TwoTo(-1000);
    return p * TwoTo(k);
}

double Log(double x)
{
    if (x != x || x == kInf)
        return x;
    if (x < 0.0)
        return kNaN;
    if (x == 0.0)
        return -kInf;
    if (x < 0x1p-1022) // below the normal range: made normal first
        return LogPlus(x * 0x1p54, -54, 0.0);
    return LogPlus(x, 0, 0.0);
}

double Log1p(double x)
{
    if (x != x || x == kInf)
        return x;
    if (x < -1.0)
        return kNaN;
    if (x == -1.0)
        return -kInf;
    const double u = 1.0 + x;
    if (u == 1.0) // |x| below half a unit of 1: ln(1 + x) rounds to x
        return x;
    // c = 1 + x - u, what rounding u lost (exact, the larger term first); ln(1 + x) =
    // ln u + c/u.
    const double c = x > 1.0 ? 1.0 - (u - x) : x - (u - 1.0);
    return LogPlus(u, 0, c / u);
}

double Sin(double x)
{
    if (!(x - x == 0.0)) // infinite or NaN
        return kNaN;
    int nQuadrant = 0;
    double d = 0.0;
    const double r = ReduceByHalfPi(x, nQuadrant, d);
    switch (nQuadrant)
    {
    case 0: return SinKernel(r, d);
    case 1: return CosKernel(r, d);
    case 2: return -SinKernel(r, d);
    default: return -CosKernel(r, d);
    }
}

double Cos(double x)
{
    if (!(x - x == 0.0))
        return kNaN;
    int nQuadrant = 0;
    double d = 0.0;
    const double r = ReduceByHalfPi(x, nQuadrant, d);
    switch (nQuadrant)
    {
    case 0: return CosKernel(r, d);
    case 1: return -SinKernel(r, d);
    case 2: return -CosKernel(r, d);
    default: return SinKernel(r, d);
    }
}

double PowInt(double dBase, std::int64_t n)
{
    double d = 1.0;
    for (; n > 0; n >>= 1)
    {
        if (n & 1)
            d *= dBase;
        dBase *= dBase;
    }
    return d;
}

} // namespace portable
