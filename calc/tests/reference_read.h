// An independent reference for ReadNumber, for tests only, and random texts to compare it on.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace kolvaran::testing {

// The blank-free form of the text, its leading number cut out by a plain reading of the grammar,
// and std::from_chars on that; from_chars's range errors resolved by the number's decimal order.
// NaN if from_chars does not take the whole number, which ReadNumber never gives.
double ReferenceReadNumber(std::string_view text);

// Texts of the reader's grammar with blanks strewn in and something after the number, mixed
// with short texts of the grammar's characters in any order. The digit runs, exponents and
// significands are biased towards the edges: 19 and 20 digits, 2^53, 10^±22 and the binary64
// range.
class RandomNumberTexts {
 public:
  explicit RandomNumberTexts(std::uint64_t seed) : random_(seed) {}
  std::string Next();

 private:
  std::string Structured();
  std::string Soup();
  std::string Digits(std::size_t count);
  std::size_t DigitCount();
  std::string Exponent();
  void StrewBlanks(std::string& text);
  // The remainder is below the bound, so it fits a 32-bit size_t too.
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(random_() % bound); }

  std::mt19937_64 random_;
};

// Compares ReadNumber with the reference on one text, read through a view whose buffer goes on
// with more digits. Returns an empty string when they agree, otherwise a description.
std::string CompareWithReference(const std::string& text);

}  // namespace kolvaran::testing
