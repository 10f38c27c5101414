#include "calc/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "calc/float_from_chars.h"
#include "calc/seven_digits.h"

namespace kolvaran {
namespace {

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The leading number of a text as the grammar takes it, gathered in one pass that skips blanks.
struct DecimalPrefix {
  bool negative = false;
  bool hasDigit = false;
  std::size_t begin = 0;  // the unsigned part in the original text, blanks included
  std::size_t end = 0;
  std::size_t taken = 0;  // the unsigned part's characters other than blanks
  // The value is significand * 10^exponent while significantDigits <= kSignificandDigits.
  std::uint64_t significand = 0;
  std::size_t significantDigits = 0;
  long long exponent = 0;
  // The value is 0.d1d2... * 10^order, d1 the first nonzero digit; only its sign is ever needed.
  long long order = 0;
};

// As many decimal digits as always fit into 64 bits.
constexpr std::size_t kSignificandDigits = 19;
// Beyond any exponent that could still give a finite nonzero binary64 value, far from overflow.
constexpr long long kExponentSaturation = 1'000'000'000'000LL;

const char* SkipBlanks(const char* p, const char* last) {
  while (p != last && IsBlank(*p)) ++p;
  return p;
}

// Walks the text as if its blanks had been removed; `end` stays past the last character taken.
struct Cursor {
  const char* next;
  const char* last;
  const char* end;
  std::size_t taken = 0;

  // The next character other than a blank, or '\0' at the end (a NUL continues no number).
  char Peek() {
    next = SkipBlanks(next, last);
    return next != last ? *next : '\0';
  }
  void Take() {
    end = ++next;
    ++taken;
  }
};

// Gathers a run of mantissa digits into the prefix.
void TakeMantissaDigits(Cursor& cursor, bool fraction, DecimalPrefix& prefix) {
  std::uint64_t significand = prefix.significand;
  std::size_t significant = prefix.significantDigits;
  long long order = prefix.order;
  std::size_t count = 0;
  for (char c = cursor.Peek(); IsDigit(c); c = cursor.Peek()) {
    cursor.Take();
    ++count;
    const auto digit = static_cast<unsigned>(c - '0');
    if (significant == 0 && digit == 0) {
      if (fraction) --order;  // a leading zero only moves the point
      continue;
    }
    if (++significant <= kSignificandDigits) significand = significand * 10 + digit;
    if (!fraction) ++order;
  }
  prefix.significand = significand;
  prefix.significantDigits = significant;
  prefix.order = order;
  if (fraction) prefix.exponent -= static_cast<long long>(count);
  if (count != 0) prefix.hasDigit = true;
}

// An exponent mark without digits after it is not part of the number: "2e+x" reads as 2.
void TakeExponent(Cursor& cursor, DecimalPrefix& prefix) {
  const Cursor atMark = cursor;
  cursor.Take();
  const char sign = cursor.Peek();
  if (sign == '+' || sign == '-') cursor.Take();
  long long value = 0;
  bool anyDigit = false;
  for (char c = cursor.Peek(); IsDigit(c); c = cursor.Peek()) {
    cursor.Take();
    anyDigit = true;
    value = std::min(value * 10 + (c - '0'), kExponentSaturation);
  }
  if (!anyDigit) {
    cursor = atMark;
    return;
  }
  if (sign == '-') value = -value;
  prefix.exponent += value;
  prefix.order += value;
}

DecimalPrefix ScanPrefix(std::string_view text) {
  DecimalPrefix prefix;
  const char* const first = text.data();
  Cursor cursor{first, first + text.size(), first};
  const char sign = cursor.Peek();
  if (sign == '+' || sign == '-') {
    prefix.negative = sign == '-';
    ++cursor.next;
    cursor.Peek();
  }
  const char* const begin = cursor.end = cursor.next;
  TakeMantissaDigits(cursor, false, prefix);
  if (cursor.Peek() == '.') {
    cursor.Take();
    TakeMantissaDigits(cursor, true, prefix);
  }
  if (prefix.hasDigit) {
    const char e = cursor.Peek();
    if (e == 'e' || e == 'E') TakeExponent(cursor, prefix);
  }
  prefix.begin = static_cast<std::size_t>(begin - first);
  prefix.end = static_cast<std::size_t>(cursor.end - first);
  prefix.taken = cursor.taken;
  return prefix;
}

// Exact powers of ten: every one up to 10^22 is a binary64 value.
constexpr std::array<double, 23> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// A significand of at most 2^53 and a power of ten up to 10^22 are both exact, and one IEEE
// multiplication or division rounds their exact product or quotient to the nearest value: the
// same value from_chars would give. The window's texts take this path.
std::optional<double> ExactShortValue(std::uint64_t significand, std::size_t significantDigits,
                                      long long exponent) {
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  if (significantDigits == 0) return 0.0;
  if (significantDigits > kSignificandDigits || significand > kExactLimit) return std::nullopt;
  const long long power = exponent < 0 ? -exponent : exponent;
  if (power >= static_cast<long long>(kPowersOfTen.size())) return std::nullopt;
  const auto exact = static_cast<double>(significand);
  const double scale = kPowersOfTen[static_cast<std::size_t>(power)];
  return exponent < 0 ? exact / scale : exact * scale;
}

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (!IsBlank(c)) kept.push_back(c);
  }
  return kept;
}

// Long or far-ranging numbers go to from_chars. It reports a range error, and leaves its output
// alone, only when the nearest binary64 value would be infinite or zero; the sign of the decimal
// order tells which. Kept out of line so that the common case stays small.
[[gnu::noinline]] double ConvertLongNumber(std::string_view text, const DecimalPrefix& prefix) {
  const std::string_view number = text.substr(prefix.begin, prefix.end - prefix.begin);
  std::string kept;
  const std::string_view digits =
      prefix.taken == number.size() ? number : std::string_view(kept = WithoutBlanks(number));
  double value = 0.0;
  const auto [ptr, ec] = FloatFromChars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    return prefix.order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

// Any text, by the general scan.
[[gnu::noinline]] double ReadAnyNumber(std::string_view text) {
  const DecimalPrefix prefix = ScanPrefix(text);
  if (!prefix.hasDigit) return 0.0;
  const std::optional<double> exact =
      ExactShortValue(prefix.significand, prefix.significantDigits, prefix.exponent);
  const double magnitude = exact ? *exact : ConvertLongNumber(text, prefix);
  return prefix.negative ? -magnitude : magnitude;
}

const char* TakeDigits(const char* p, const char* last, std::uint64_t& value) {
  for (; p != last && IsDigit(*p); ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
  return p;
}

// Whether the text goes on with something that could continue a number once blanks are removed.
bool ContinuesAfterBlanks(const char* p, const char* last) {
  p = SkipBlanks(p, last);
  return p != last && (IsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E');
}

// The window's texts in one tight pass: a number with no blank inside it, at most 19 digits and
// a small exponent. Anything else is left to ReadAnyNumber, which starts over.
std::optional<double> ReadShortUnbrokenNumber(std::string_view text) {
  const char* const last = text.data() + text.size();
  const char* p = SkipBlanks(text.data(), last);
  const bool negative = p != last && *p == '-';
  if (p != last && (*p == '+' || *p == '-')) ++p;
  std::uint64_t significand = 0;
  const char* const integerBegin = p;
  p = TakeDigits(p, last, significand);
  std::ptrdiff_t digits = p - integerBegin;
  std::ptrdiff_t fractionDigits = 0;
  if (p != last && *p == '.') {
    const char* const fractionBegin = ++p;
    p = TakeDigits(p, last, significand);
    fractionDigits = p - fractionBegin;
    digits += fractionDigits;
  }
  if (digits == 0 || digits > static_cast<std::ptrdiff_t>(kSignificandDigits)) return std::nullopt;
  long long exponent = -fractionDigits;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    const bool negativeExponent = q != last && *q == '-';
    if (q != last && (*q == '+' || *q == '-')) ++q;
    std::uint64_t value = 0;
    const char* const exponentBegin = q;
    q = TakeDigits(q, last, value);
    if (q == exponentBegin || q - exponentBegin > 4) return std::nullopt;
    exponent += negativeExponent ? -static_cast<long long>(value) : static_cast<long long>(value);
    p = q;
  }
  if (p != last && IsBlank(*p) && ContinuesAfterBlanks(p, last)) return std::nullopt;
  const std::optional<double> magnitude = ExactShortValue(
      significand, significand == 0 ? 0 : static_cast<std::size_t>(digits), exponent);
  if (!magnitude) return std::nullopt;
  return negative ? -*magnitude : *magnitude;
}

// The result text gathered in place, so that its string is made once: it is at most 13
// characters long ("-1.234567E+38").
class ResultText {
 public:
  void Put(char c) { text_[size_++] = c; }
  void Put(const char* first, int count) {
    for (int i = 0; i < count; ++i) Put(first[i]);
  }
  void PutZeros(int count) {
    for (int i = 0; i < count; ++i) Put('0');
  }
  std::string String() const { return std::string(text_.data(), size_); }

 private:
  std::array<char, 16> text_{};
  std::size_t size_ = 0;
};

void PutExponentForm(ResultText& out, const SevenDigits& d) {
  out.Put(d.digits[0]);
  if (d.count > 1) {
    out.Put('.');
    out.Put(d.digits + 1, d.count - 1);
  }
  out.Put('E');
  out.Put(d.exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(d.exponent);
  out.Put(static_cast<char>('0' + magnitude / 10));
  out.Put(static_cast<char>('0' + magnitude % 10));
}

void PutPlainForm(ResultText& out, const SevenDigits& d) {
  if (d.exponent < 0) {
    out.Put('.');
    out.PutZeros(-d.exponent - 1);
    out.Put(d.digits, d.count);
    return;
  }
  const int integerDigits = d.exponent + 1;
  out.Put(d.digits, std::min(d.count, integerDigits));
  out.PutZeros(integerDigits - d.count);
  if (d.count > integerDigits) {
    out.Put('.');
    out.Put(d.digits + integerDigits, d.count - integerDigits);
  }
}

}  // namespace

double ReadNumberBytes(const char* first, std::size_t size) {
  const std::string_view text(first, size);
  if (const std::optional<double> value = ReadShortUnbrokenNumber(text)) return *value;
  return ReadAnyNumber(text);
}

std::string FormatSingle(float value) {
  if (std::isnan(value)) return " NaN";
  const char sign = value < 0 ? '-' : ' ';  // -0 is zero, and zero takes the blank
  if (std::isinf(value)) return sign + std::string("Infinity");
  if (value == 0) return " 0";
  ResultText out;
  out.Put(sign);
  const SevenDigits digits = RoundToSevenDigits(std::fabs(value));
  if (digits.exponent >= 7 || digits.exponent < -4) {
    PutExponentForm(out, digits);
  } else {
    PutPlainForm(out, digits);
  }
  return out.String();
}

}  // namespace kolvaran
