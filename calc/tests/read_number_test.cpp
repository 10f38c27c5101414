#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "calc/number_text.h"
#include "calc/tests/reference_read.h"

namespace kolvaran {
namespace {

struct ReadRow {
  std::string text;
  double expected;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Bitwise comparison, so that -0 and +0 differ and NaN is never expected.
void ExpectSameDouble(double actual, double expected) {
  EXPECT_EQ(std::signbit(actual), std::signbit(expected));
  EXPECT_EQ(actual, expected) << std::hexfloat << actual << " != " << expected;
}

TEST(ReadNumber, TakesTheLongestNumericPrefix) {
  const ReadRow rows[] = {
      {"", 0.0},
      {"0", 0.0},
      {"   \t\n", 0.0},
      {"abc", 0.0},
      {"10", 10.0},
      {"3a", 3.0},
      {"-2", -2.0},
      {"+4", 4.0},
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5.0},
      {"2e2", 200.0},
      {"2E-1", 0x1.999999999999ap-3},
      {"1.2.3", 0x1.3333333333333p+0},
      {"1,5", 1.0},
      {"2e", 2.0},
      {"2e+", 2.0},
      {"2e+x", 2.0},
      {"2ex5", 2.0},
      {".", 0.0},
      {"-", 0.0},
      {"+.", 0.0},
      {".e5", 0.0},
      {"--1", 0.0},
      {"+-1", 0.0},
      {"(7", 0.0},  // the characters next to the signs in ASCII are no signs
      {"*7", 0.0},
      {",7", 0.0},
      {"/7", 0.0},
      {"1e(5", 1.0},  // nor after the exponent mark
      {"1e*5", 1.0},
      {"1e,5", 1.0},
      {"1e/5", 1.0},
      {"1\r2", 1.0},  // only blanks, tabs and line feeds are removed
      {"\xC2\xA0"
       "1",
       0.0},  // a no-break space is text, not a blank
      {"0.1", 0x1.999999999999ap-4},
      {"155.4", 0x1.36ccccccccccdp+7},
      {"9007199254740993", 0x1p+53},  // halfway between two doubles: ties to even
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << '"' << row.text << '"');
    ExpectSameDouble(ReadNumber(row.text), row.expected);
  }
}

TEST(ReadNumber, RemovesBlanksWhereverTheyStand) {
  const ReadRow rows[] = {
      {"1 2", 12.0},
      {" \t 7", 7.0},
      {"- 4", -4.0},
      {"+ 4", 4.0},
      {"1 . 5", 1.5},
      {" 2 e 2", 200.0},
      {"2 E2", 200.0},
      {"2 e+2", 200.0},
      {"2 E +2", 200.0},
      {"2 e- 1", 0x1.999999999999ap-3},
      {". 5", 0.5},
      {"- . 5", -0.5},
      {"5 .", 5.0},
      {"2 e", 2.0},
      {"2 e -", 2.0},
      {"1\n0\t0", 100.0},
      {"27.2  (1\", DN 25)", 27.2},
      {"1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9", 1234567890123456789.0},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << '"' << row.text << '"');
    ExpectSameDouble(ReadNumber(row.text), row.expected);
  }
}

TEST(ReadNumber, HexAndOctalPrefixesReadAsZero) {
  for (const std::string_view text : {"&H1F", "&h10", "&O17", "&o7", "&"}) {
    SCOPED_TRACE(text);
    ExpectSameDouble(ReadNumber(text), 0.0);
  }
}

TEST(ReadNumber, BeyondTheBinary64RangeGoesToInfinityOrTheNearestTinyValue) {
  const std::string digits310 = "1" + std::string(310, '0');
  const std::string digits401 = "1" + std::string(400, '0');
  const ReadRow rows[] = {
      {"1e400", kInfinity},
      {"1e+400", kInfinity},
      {"-1E+400", -kInfinity},
      {digits310 + "e-1", kInfinity},  // 1e309: the digits' own order counts with the exponent
      {digits310 + "e-2", 0x1.1ccf385ebc8ap+1023},
      {digits401 + "e-100", 0x1.7e43c8800759cp+996},
      {digits401 + "e-700", 0x1.56e1fc2f8f359p-997},
      {"0." + std::string(330, '0') + "1e330", 0x1.999999999999ap-4},
      {"0." + std::string(400, '0') + "1e10", 0.0},  // the leading zeros count here
      {"-1e400", -kInfinity},
      {"1e99999999999999999999", kInfinity},
      {"1e18446744073709551616", kInfinity},  // 2^64: an exponent that wraps round reads 1e0
      {"1e18446744073709551617", kInfinity},
      {"-1e18446744073709551616", -kInfinity},
      {"1000000e303", kInfinity},
      {"1.7976931348623159e308", kInfinity},  // above the midpoint past the largest double
      {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
      {"0.0001e312", 0x1.1ccf385ebc8ap+1023},  // leading zeros do not count towards the order
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"10e-330", 0.0},
      {"1e-99999999999999999999", 0.0},
      {"1e-18446744073709551616", 0.0},
      {"2.4e-324", 0.0},                      // below half the smallest subnormal
      {"2.5e-324", 0x0.0000000000001p-1022},  // above it: the smallest subnormal
      {"4e-320", 0x0.0000000001fap-1022},
      {"0e99999", 0.0},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << '"' << row.text << '"');
    ExpectSameDouble(ReadNumber(row.text), row.expected);
  }
}

// A sample of the opt-in sweep (kolvaran_read_sweep): the same texts, from the same first seed.
TEST(ReadNumber, AgreesWithFromCharsOnTheBlankFreeFormOfRandomGrammarTexts) {
#ifdef KOLVARAN_SANITIZED
  constexpr int kTexts = 100'000;
#else
  constexpr int kTexts = 1'000'000;
#endif
  testing::RandomNumberTexts texts(0x6b6f6c76u);
  int mismatches = 0;
  for (int i = 0; i < kTexts; ++i) {
    const std::string difference = testing::CompareWithReference(texts.Next());
    if (!difference.empty() && ++mismatches <= 10) ADD_FAILURE() << difference;
  }
  EXPECT_EQ(mismatches, 0) << "of " << kTexts << " texts";
}

// The window's texts are views into longer buffers: nothing past a view's end may count, neither
// a digit, an exponent nor a point, and no terminating NUL may be assumed; views that end in a
// blank, before a point or a mark, or are empty, included.
TEST(ReadNumber, StopsAtTheEndOfAView) {
  const struct {
    std::string_view buffer;
    std::size_t length;
    double expected;
  } rows[] = {
      {"12345", 2, 12.0}, {"2.55", 3, 2.5},  {"1e55", 3, 1e5},
      {"1e5", 2, 1.0},    {"1e-3", 3, 1.0},  {"1e400", 4, 0x1.d6329f1c35ca5p+132},
      {".5", 1, 0.0},     {"-5", 1, 0.0},    {"5", 0, 0.0},
      {"1 2", 2, 1.0},    {"1 25", 3, 12.0}, {"7 e 2", 4, 7.0},
      {"- 4", 2, 0.0},    {"1 .5", 3, 1.0},  {"3  (1\", DN 25)", 1, 3.0},
      {"1  2", 2, 1.0},   {"-5", 0, 0.0},    {"12.5", 2, 12.0},
      {"1e5", 1, 1.0},    {"7 ", 1, 7.0},    {"1 e5", 2, 1.0},
      {"2e1", 1, 2.0},    {"2e-1", 2, 2.0},  {"2e+1", 2, 2.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << '"' << row.buffer.substr(0, row.length) << "\" of \"" << row.buffer << '"');
    // A copy with a digit in place of the NUL, so that even the terminator would be noticed.
    std::string buffer(row.buffer);
    buffer.push_back('9');
    ExpectSameDouble(ReadNumber(std::string_view(buffer.data(), row.length)), row.expected);
    // And a view that ends where its allocation ends: the sanitizer build notices any read past.
    const auto exact = std::make_unique<char[]>(row.length);
    std::copy_n(row.buffer.data(), row.length, exact.get());
    ExpectSameDouble(ReadNumber(std::string_view(exact.get(), row.length)), row.expected);
  }
}

// `before`, then `size` times `fill`, then `after`. Appended, not added: GCC 12 at -O3 takes
// "0." + std::string(size, '0') for an overlapping copy of exabytes (-Wrestrict).
std::string FilledText(const char* before, std::size_t size, char fill, const char* after) {
  std::string text(before);
  text.append(size, fill);
  text.append(after);
  return text;
}

// A pasted or generated text can be huge; reading must stay linear in its length: a hundred
// times the text may take at most three thousand times as long (a quadratic reader takes ten
// thousand times, and hours at ten megabytes; the larger text's falling out of the caches and a
// busy machine's memory took a linear one to 34 times for ten times the text). A ratio, not a
// time: an emulator or a sanitizer slows both sizes alike, and each time is the best of three,
// so that a pause falls on one try only. Below a tenth of a second the larger size passes
// whatever the smaller took.
TEST(ReadNumber, ReadingStaysLinearInTheTextsLength) {
  constexpr std::size_t kSmall = 100'000;
  constexpr std::size_t kLarge = 100 * kSmall;
  const struct {
    const char* name;
    std::string (*text)(std::size_t size);
    double expected;
  } rows[] = {
      {"digits", [](std::size_t size) { return std::string(size, '7'); }, kInfinity},
      {"blanks then a number", [](std::size_t size) { return FilledText("", size, ' ', "5"); },
       5.0},
      {"digits and blanks",
       [](std::size_t size) {
         std::string text;
         for (std::size_t i = 0; i < size / 2; ++i) text += "1 ";
         return text;
       },
       kInfinity},
      {"fraction digits", [](std::size_t size) { return FilledText("0.", size, '0', "1"); }, 0.0},
      {"trailing junk", [](std::size_t size) { return FilledText("8", size, 'x', ""); }, 8.0},
  };
  using Duration = std::chrono::steady_clock::duration;
  const auto bestOfThree = [](const std::string& text, double expected) {
    Duration best = Duration::max();
    for (int i = 0; i < 3; ++i) {
      const auto start = std::chrono::steady_clock::now();
      ExpectSameDouble(ReadNumber(text), expected);
      best = std::min(best, std::chrono::steady_clock::now() - start);
    }
    return best;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Duration small = bestOfThree(row.text(kSmall), row.expected);
    const Duration large = bestOfThree(row.text(kLarge), row.expected);
    EXPECT_LT(large, std::max<Duration>(3000 * small, std::chrono::milliseconds(100)))
        << "100 kB took " << std::chrono::duration<double, std::milli>(small).count() << " ms, "
        << "10 MB " << std::chrono::duration<double, std::milli>(large).count() << " ms";
  }
}

}  // namespace
}  // namespace kolvaran
