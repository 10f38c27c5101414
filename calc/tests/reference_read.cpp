#include "calc/tests/reference_read.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "calc/float_from_chars.h"
#include "calc/number_text.h"

namespace kolvaran::testing {
namespace {

bool IsDigitChar(char c) {
  return c >= '0' && c <= '9';
}

std::size_t DigitsFrom(const std::string& s, std::size_t i) {
  std::size_t n = 0;
  while (i + n < s.size() && IsDigitChar(s[i + n])) ++n;
  return n;
}

// Whether a number that from_chars found out of range is huge rather than tiny: with its digits
// read as 0.d1d2... (d1 not zero) times 10^order, whether the order is positive.
bool IsHuge(std::string_view mantissa, std::string_view exponentDigits, bool negativeExponent) {
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::string_view integer = mantissa.substr(0, point);
  const std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
  long long order = 0;
  if (const std::size_t first = integer.find_first_not_of('0'); first != std::string_view::npos) {
    order = static_cast<long long>(integer.size() - first);
  } else {
    order = -static_cast<long long>(std::min(fraction.find_first_not_of('0'), fraction.size()));
  }
  const std::size_t firstNonzero =
      std::min(exponentDigits.find_first_not_of('0'), exponentDigits.size());
  const std::string_view significant = exponentDigits.substr(firstNonzero);
  long long exponent = 0;
  if (significant.size() > 15) {
    exponent = 1'000'000'000'000'000LL;
  } else {
    std::from_chars(significant.data(), significant.data() + significant.size(), exponent);
  }
  return order + (negativeExponent ? -exponent : exponent) > 0;
}

std::string Hex(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::hex).ptr;
  return std::string(text, end);
}

}  // namespace

double ReferenceReadNumber(std::string_view text) {
  std::string s;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
  }
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) ++i;
  const std::size_t begin = i;
  const std::size_t integerDigits = DigitsFrom(s, i);
  i += integerDigits;
  std::size_t fractionDigits = 0;
  if (i < s.size() && s[i] == '.') fractionDigits = DigitsFrom(s, i + 1);
  if (integerDigits + fractionDigits == 0) return 0.0;
  if (i < s.size() && s[i] == '.') i += 1 + fractionDigits;
  const std::size_t mantissaEnd = i;
  std::size_t exponentBegin = i;
  std::size_t exponentDigits = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    exponentBegin = i + 1;
    if (exponentBegin < s.size() && (s[exponentBegin] == '+' || s[exponentBegin] == '-')) {
      ++exponentBegin;
    }
    exponentDigits = DigitsFrom(s, exponentBegin);
    if (exponentDigits != 0) i = exponentBegin + exponentDigits;
  }
  const std::string_view number = std::string_view(s).substr(begin, i - begin);
  double value = 0.0;
  const auto [ptr, ec] = FloatFromChars(number.data(), number.data() + number.size(), value);
  if (ptr != number.data() + number.size()) return std::numeric_limits<double>::quiet_NaN();
  if (ec == std::errc::result_out_of_range) {
    const bool huge =
        IsHuge(std::string_view(s).substr(begin, mantissaEnd - begin),
               exponentDigits == 0 ? std::string_view()
                                   : std::string_view(s).substr(exponentBegin, exponentDigits),
               exponentDigits != 0 && s[exponentBegin - 1] == '-');
    value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::string RandomNumberTexts::Next() {
  return Below(5) == 0 ? Soup() : Structured();
}

std::string RandomNumberTexts::Structured() {
  static constexpr std::string_view kSigns[] = {"", "", "", "-", "+"};
  static constexpr std::string_view kTails[] = {
      "", "", "", "  (1\", DN 25)", "x", ",5", ".3", "e", "e+", "E-x", "-1", "+", " 7", "\t.",
  };
  std::string text = std::string(Below(4) == 0 ? Below(3) : 0, ' ');
  text += kSigns[Below(std::size(kSigns))];
  switch (Below(8)) {
    case 0:  // about 2^53 = 9007199254740992, where the exact short path ends
      text += std::to_string((std::uint64_t{1} << 53) - 2 + Below(5));
      break;
    case 1:
      text.append(Below(4), '0');
      text += Digits(DigitCount());
      break;
    default:
      text += Digits(DigitCount());
  }
  if (Below(2) == 0) {
    text.push_back('.');
    if (Below(8) == 0) text.append(Below(2) == 0 ? 330 : 400, '0');  // the order far below 0
    text += Digits(DigitCount());
  }
  if (Below(2) == 0) text += Exponent();
  text += kTails[Below(std::size(kTails))];
  if (Below(3) == 0) StrewBlanks(text);
  return text;
}

std::string RandomNumberTexts::Soup() {
  static constexpr std::string_view kAlphabet = "0123456789.+-eE \t\nx";
  std::string text;
  for (std::size_t n = Below(12); n > 0; --n) text.push_back(kAlphabet[Below(kAlphabet.size())]);
  return text;
}

std::string RandomNumberTexts::Digits(std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + Below(10)));
  return digits;
}

std::size_t RandomNumberTexts::DigitCount() {
  static constexpr std::size_t kEdges[] = {0, 1, 2, 3, 15, 16, 17, 18, 19, 20, 21, 40, 400};
  return Below(2) == 0 ? Below(8) : kEdges[Below(std::size(kEdges))];
}

std::string RandomNumberTexts::Exponent() {
  static constexpr std::string_view kMarks[] = {"e", "E", "e+", "E+", "e-", "E-"};
  static constexpr int kEdges[] = {0, 21, 22, 23, 290, 307, 308, 309, 323, 324, 325, 343, 400};
  int value = 0;
  switch (Below(3)) {
    case 0:
      value = static_cast<int>(Below(30));
      break;
    case 1:
      value = kEdges[Below(std::size(kEdges))] + static_cast<int>(Below(3)) - 1;
      break;
    default:
      value = static_cast<int>(Below(800));
  }
  const std::string digits = std::string(Below(5) == 0 ? Below(3) : 0, '0');
  return std::string(kMarks[Below(std::size(kMarks))]) + digits +
         (Below(20) == 0 ? std::string() : std::to_string(std::max(value, 0)));
}

void RandomNumberTexts::StrewBlanks(std::string& text) {
  static constexpr char kBlanks[] = {' ', '\t', '\n'};
  for (std::size_t n = 1 + Below(3); n > 0; --n) {
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(Below(text.size() + 1)),
                kBlanks[Below(std::size(kBlanks))]);
  }
}

std::string CompareWithReference(const std::string& text) {
  const std::string buffer = text + "12e3";
  const double actual = ReadNumber(std::string_view(buffer.data(), text.size()));
  const double expected = ReferenceReadNumber(text);
  if (actual == expected && std::signbit(actual) == std::signbit(expected)) return {};
  return "\"" + text + "\": " + Hex(actual) + ", the reference " + Hex(expected);
}

}  // namespace kolvaran::testing
