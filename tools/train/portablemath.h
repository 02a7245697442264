// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exponential, logarithm, sine and cosine made of additions, multiplications and divisions
// alone, which IEEE 754 rounds to the same last bit on every processor: the trainer's values
// come out the same everywhere. The C library's functions may pick another code path on a
// processor with fused multiply-add (glibc does for exp, log, pow, sin and cos) or change in a
// last bit from one version to the next. These stay within one unit in the last place of the
// exact value; their source file is compiled without contraction into fused operations.

#include <cstdint>

namespace portable {

// e^x; 0 below about -745, +inf above about 709.78, NaN for NaN.
double Exp(double x);

// The natural logarithm; -inf at 0, NaN below 0 and for NaN.
double Log(double x);

// ln(1 + x), accurate for x near 0; -inf at -1, NaN below.
double Log1p(double x);

// Sine and cosine of x radians, for |x| up to 2^20 (beyond, the reduction by pi/2 loses
// accuracy, though the result stays the same everywhere); NaN for infinities and NaN.
double Sin(double x);
double Cos(double x);

// dBase to the power n >= 0 by repeated squaring (1 for n <= 0).
double PowInt(double dBase, std::int64_t n);

} // namespace portable
