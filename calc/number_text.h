// Locale-free conversions between the texts of the window and numbers.
//
// Both conversions always use the point as decimal separator. They never consult the C or C++
// locale, so a Turkish regional setting (whose separator is the comma) changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvaran {

// ReadNumber's work, on a text's bytes. WebAssembly hands a string_view over through memory,
// which costs more than reading a short text; a pointer and a length travel as plain values.
double ReadNumberBytes(const char* first, std::size_t size);

// Reads the leading number of a UTF-8 text as the nearest binary64 value.
//
// Blanks, tabs and line feeds are removed wherever they stand, so "1 2" reads as 12. From the
// start of what remains the longest prefix of the form
//     [+|-] digits [. digits] [(E|e) [+|-] digits]
// is taken (one of the two digit runs of the mantissa may be empty, not both) and the rest is
// ignored: "27.2  (1\", DN 25)" reads as 27.2, "1,5" as 1, "1.2.3" as 1.2. Text without such a
// prefix reads as 0; that includes "&H1F" and "&O17", which are not given a base of their own.
// A prefix beyond the binary64 range reads as an infinity of its sign; one too small for it reads
// as the nearest value, a subnormal or a zero of its sign. The work is linear in the text's length.
inline double ReadNumber(std::string_view text) {
  return ReadNumberBytes(text.data(), text.size());
}

// Writes a binary32 value as the result label shows it.
//
// The first character is the sign place: a blank for zero (either sign) and positive values, '-'
// for negative ones. At most 7 significant digits follow, the exact binary value rounded to the
// nearest 7-digit decimal; an exact tie goes to the even digit, as in IEEE 754 conversions
// (1048576.5 gives " 1048576", 1048577.5 gives " 1048578"). Trailing fraction zeros and a bare
// point are dropped, and a magnitude below 1 has no 0 before the point: " .5", "-.25".
// After rounding, a magnitude of 10^7 or more, or below 10^-4, is written in exponent form:
// " 1.234567E+07", " 1E-05" (mantissa without trailing zeros, at least two exponent digits).
// Infinities are written " Infinity" and "-Infinity"; a NaN, whatever its sign bit, " NaN".
std::string FormatSingle(float value);

}  // namespace kolvaran
