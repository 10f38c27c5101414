#include "calc/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace kolvaran {
namespace {

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Walks a text as if its blanks had been removed, remembering where the last taken character
// stood in the original text, so that the number's extent is known before anything is copied.
class BlankFreeCursor {
 public:
  explicit BlankFreeCursor(std::string_view text) : text_(text) {}

  // The next non-blank character, or '\0' at the end (a NUL continues no number either).
  char Peek() {
    while (next_ < text_.size() && IsBlank(text_[next_])) ++next_;
    return next_ < text_.size() ? text_[next_] : '\0';
  }
  // Takes the character Peek() returned.
  void Take() { end_ = ++next_; }
  std::size_t TakeDigits() {
    std::size_t count = 0;
    for (; IsDigit(Peek()); ++count) Take();
    return count;
  }
  std::size_t Next() const { return next_; }
  std::size_t End() const { return end_; }
  void RewindTo(std::size_t end) { next_ = end_ = end; }

 private:
  std::string_view text_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

// Where the unsigned part of the leading number stands in the original text.
struct NumberPrefix {
  bool negative = false;
  bool hasDigit = false;
  std::size_t begin = 0;
  std::size_t end = 0;
};

NumberPrefix ScanNumberPrefix(std::string_view text) {
  BlankFreeCursor cursor(text);
  NumberPrefix prefix;
  const char first = cursor.Peek();
  if (first == '+' || first == '-') {
    prefix.negative = first == '-';
    cursor.Take();
  }
  cursor.Peek();
  prefix.begin = cursor.Next();
  std::size_t digits = cursor.TakeDigits();
  if (cursor.Peek() == '.') {
    cursor.Take();
    digits += cursor.TakeDigits();
  }
  if (digits == 0) return prefix;
  prefix.hasDigit = true;
  const std::size_t mantissaEnd = cursor.End();
  const char e = cursor.Peek();
  if (e == 'e' || e == 'E') {
    cursor.Take();
    const char sign = cursor.Peek();
    if (sign == '+' || sign == '-') cursor.Take();
    if (cursor.TakeDigits() == 0) cursor.RewindTo(mantissaEnd);
  }
  prefix.end = cursor.End();
  return prefix;
}

// from_chars reports a range error, and leaves its output alone, only when the nearest binary64
// value would be infinite or zero. Which of the two is told by the decimal order of the number:
// with the digits read as 0.d1d2... times 10^order, an order above 0 means a huge value.
bool IsBeyondLargest(std::string_view digits) {
  constexpr long long kSaturation = 1'000'000'000'000LL;
  long long order = 0;
  bool afterPoint = false;
  bool leadingDigitSeen = false;
  std::size_t i = 0;
  for (; i < digits.size() && (IsDigit(digits[i]) || digits[i] == '.'); ++i) {
    if (digits[i] == '.') {
      afterPoint = true;
    } else if (leadingDigitSeen || digits[i] != '0') {
      leadingDigitSeen = true;
      if (!afterPoint) ++order;
    } else if (afterPoint) {
      --order;
    }
  }
  long long exponent = 0;
  if (i < digits.size()) {  // at 'e' or 'E'
    ++i;
    const bool negative = digits[i] == '-';
    if (digits[i] == '+' || digits[i] == '-') ++i;
    for (; i < digits.size(); ++i) {
      exponent = std::min(exponent * 10 + (digits[i] - '0'), kSaturation);
    }
    if (negative) exponent = -exponent;
  }
  return order + exponent > 0;
}

double ConvertDigits(std::string_view digits) {
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    return IsBeyondLargest(digits) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

// The common case read in place, without a copy: a number with no blank inside it, where
// from_chars takes the same longest prefix as the grammar does. Gives up when a blank or a
// malformed start might hide a longer number ("1 .5", "2e 5", "- 4"); the caller then removes
// the blanks first.
std::optional<double> ReadUnbrokenNumber(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  const bool negative = begin < text.size() && text[begin] == '-';
  if (begin < text.size() && (text[begin] == '+' || text[begin] == '-')) ++begin;
  // from_chars would also take "inf", "nan" and a second sign, none of which is a number here.
  if (begin == text.size() || !(IsDigit(text[begin]) || text[begin] == '.')) return std::nullopt;
  double value = 0.0;
  const char* first = text.data() + begin;
  const auto [last, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec == std::errc::invalid_argument) return std::nullopt;
  const auto end = static_cast<std::size_t>(last - text.data());
  std::size_t next = end;
  while (next < text.size() && IsBlank(text[next])) ++next;
  if (next < text.size()) {
    const char c = text[next];
    const bool exponentMark = c == 'e' || c == 'E';
    if (exponentMark || (next > end && (IsDigit(c) || c == '.'))) return std::nullopt;
  }
  if (ec == std::errc::result_out_of_range) value = ConvertDigits(text.substr(begin, end - begin));
  return negative ? -value : value;
}

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (!IsBlank(c)) kept.push_back(c);
  }
  return kept;
}

// Any text: the blanks of its number removed first. Kept out of line so that the common case
// stays small.
[[gnu::noinline]] double ReadBrokenNumber(std::string_view text) {
  const NumberPrefix prefix = ScanNumberPrefix(text);
  if (!prefix.hasDigit) return 0.0;
  const std::string_view number = text.substr(prefix.begin, prefix.end - prefix.begin);
  const double magnitude = ConvertDigits(WithoutBlanks(number));
  return prefix.negative ? -magnitude : magnitude;
}

// The decimal digits and exponent of a finite, nonzero magnitude rounded to 7 significant digits.
struct SevenDigits {
  char digits[7];
  int count;     // without trailing zeros, at least 1
  int exponent;  // of the first digit
};

SevenDigits RoundToSevenDigits(float magnitude) {
  // "d.dddddde+XX": to_chars rounds the exact binary value, ties to even.
  char text[32];
  const auto end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 6).ptr;
  SevenDigits result{};
  result.digits[0] = text[0];
  for (int i = 1; i < 7; ++i) result.digits[i] = text[i + 1];
  result.count = 7;
  while (result.count > 1 && result.digits[result.count - 1] == '0') --result.count;
  const char* p = text + 9;  // past "d.dddddde"
  const bool negative = *p == '-';
  for (++p; p < end; ++p) result.exponent = result.exponent * 10 + (*p - '0');
  if (negative) result.exponent = -result.exponent;
  return result;
}

void AppendExponentForm(std::string& out, const SevenDigits& d) {
  out.push_back(d.digits[0]);
  if (d.count > 1) {
    out.push_back('.');
    out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  out.push_back('E');
  out.push_back(d.exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(d.exponent);
  out.push_back(static_cast<char>('0' + magnitude / 10));
  out.push_back(static_cast<char>('0' + magnitude % 10));
}

void AppendPlainForm(std::string& out, const SevenDigits& d) {
  if (d.exponent < 0) {
    out.push_back('.');
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out.append(d.digits, static_cast<std::size_t>(d.count));
    return;
  }
  const int integerDigits = d.exponent + 1;
  for (int i = 0; i < integerDigits; ++i) out.push_back(i < d.count ? d.digits[i] : '0');
  if (d.count > integerDigits) {
    out.push_back('.');
    out.append(d.digits + integerDigits, static_cast<std::size_t>(d.count - integerDigits));
  }
}

}  // namespace

double ReadNumber(std::string_view text) {
  if (const std::optional<double> value = ReadUnbrokenNumber(text)) return *value;
  return ReadBrokenNumber(text);
}

std::string FormatSingle(float value) {
  if (std::isnan(value)) return " NaN";
  const char sign = value < 0 ? '-' : ' ';  // -0 is zero, and zero takes the blank
  std::string out(1, sign);
  if (std::isinf(value)) return out + "Infinity";
  if (value == 0) return out + "0";
  const SevenDigits digits = RoundToSevenDigits(std::fabs(value));
  if (digits.exponent >= 7 || digits.exponent < -4) {
    AppendExponentForm(out, digits);
  } else {
    AppendPlainForm(out, digits);
  }
  return out;
}

}  // namespace kolvaran
