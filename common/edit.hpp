// Field editing of single values: the number-to-text rules of formatted and
// free-format output, and the text-to-number rules of formatted and
// free-format input. Pure functions, no state, no locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rio {

// ---- output editing -------------------------------------------------------
// Every function appends exactly the field's text to `out` (for the w-wide
// edits exactly w characters). Rounding is that of the exact binary value to
// the nearest decimal, ties to even (as C's printf). A value that rounds to
// zero is written without a minus sign. NaN and infinities are written as
// "NaN", "Infinity", "-Infinity", right-justified, asterisks when they do not
// fit. A field too narrow for its value is filled with w asterisks.

// Iw: right-justified integer.
void edit_i(std::string& out, long long value, int w);

// Fw.d: fixed point with d decimals; the 0 before the point is always kept
// ("0.500", "-0.500"), d = 0 still writes the point ("4250.").
// `scale` is the kP factor in force: the value is multiplied by 10^scale.
void edit_f(std::string& out, double value, int w, int d, int scale = 0);

// Ew.d: scale 0 writes 0.ddd (d significant digits; the leading 0 only when
// the field has room) with exponent E+xx / E-xx; scale 1 writes d.ddd with
// d+1 significant digits (general kP: k digits before the point, d-k+1 after,
// for 0 < k < d+2; k <= 0: 0.(-k zeros)ddd with d+k significant digits).
// An exponent of three digits is written +xxx / -xxx without the letter E.
void edit_e(std::string& out, double value, int w, int d, int scale = 0);

// Gw.d: zero, or a magnitude that rounded to d significant digits is >= 0.1
// and < 10^d (0.1 - 0.5*10^-(d+1) <= |x| < 10^d - 0.5), is written in fixed
// point with d significant digits in the first w-4 columns (zero with d-1
// decimals) followed by 4 blanks, without regard to the scale factor; any
// other value as Ew.d with the scale factor.
void edit_g(std::string& out, double value, int w, int d, int scale = 0);

// Free-format (list-directed) items. Integer: blank, '-' when negative,
// digits. Real: blank, then '-' or blank, then the digits of "%.9G" applied
// to the value (a float is widened to double by the caller), a point
// inserted when the digits have none (before the exponent, if any), zero as
// "0.". NaN / infinities: blank, then "NaN"/"Infinity" preceded by a blank,
// or "-Infinity".
void list_int(std::string& out, long long value);
void list_real(std::string& out, double value);

// ---- input conversion -----------------------------------------------------
// Formatted numeric field (the w characters of the field, already cut from
// the record and blank-padded). Blanks are ignored; an all-blank field is 0.
// Reals: optional sign, digits with an optional point, optional exponent
// introduced by E, D (either case) or by a sign alone ("1.0+05"). Without a
// point the last d digits of the mantissa are decimals; an explicit point
// overrides d. A kP scale factor divides a value written without exponent by
// 10^k. Also accepted: NaN, Inf, Infinity (any case, optional sign).
// The text is converted straight to the nearest value of the target type.
// Return nullopt when the field is not a number of that kind.
std::optional<long long> parse_int_field(std::string_view field);
std::optional<double> parse_double_field(std::string_view field, int d, int scale = 0);
std::optional<float> parse_float_field(std::string_view field, int d, int scale = 0);

// Free-format token (no blanks, no commas): integers must be integers
// ("12", "-3", "+4"); reals as above but a missing point means an integer
// value (no implied decimals).
std::optional<long long> parse_int_token(std::string_view token);
std::optional<double> parse_double_token(std::string_view token);
std::optional<float> parse_float_token(std::string_view token);

}  // namespace rio
