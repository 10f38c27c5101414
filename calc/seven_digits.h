// A binary32 magnitude's seven significant decimal digits, the digits the result label shows.
#pragma once

namespace kolvaran {

struct SevenDigits {
  char digits[7];
  int count;     // without trailing zeros, at least 1
  int exponent;  // of the first digit
};

// Rounds a finite magnitude above zero to seven significant digits as its exact binary value
// says, an exact tie to the even digit.
SevenDigits RoundToSevenDigits(float magnitude);

}  // namespace kolvaran
