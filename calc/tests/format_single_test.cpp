#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "calc/number_text.h"
#include "calc/tests/reference_format.h"

namespace kolvaran {
namespace {

using kolvaran::testing::ExpectedReadBack;
using kolvaran::testing::ReferenceFormatSingle;
using kolvaran::testing::SampledFloats;

struct FormatRow {
  const char* name;
  float value;
  std::string_view expected;
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(FormatSingle, WritesTheResultLabelForm) {
  const FormatRow rows[] = {
      {"zero", 0.0f, " 0"},
      {"negative zero", -0.0f, " 0"},
      {"integer", 441.0f, " 441"},
      {"nearest to 26.9", 0x1.ae6666p+4f, " 26.9"},
      {"negative", -5.0f, "-5"},
      {"one half", 0.5f, " .5"},
      {"minus one quarter", -0.25f, "-.25"},
      {"nearest to 0.1", 0x1.99999ap-4f, " .1"},
      {"one third", 1.0f / 3.0f, " .3333333"},
      {"seven digits", 1234567.0f, " 1234567"},
      {"seven digits with fraction", 123456.7f, " 123456.7"},
      {"largest below 10^7", 9999999.0f, " 9999999"},
      {"10^7", 1e7f, " 1E+07"},
      {"eight digits", 12345678.0f, " 1.234568E+07"},
      {"2^24", 16777216.0f, " 1.677722E+07"},
      {"negative large", -2.5e9f, "-2.5E+09"},
      {"largest finite", 0x1.fffffep+127f, " 3.402823E+38"},
      {"tie at the seventh digit goes to even, down", 1048576.5f, " 1048576"},
      {"tie at the seventh digit goes to even, up", 1048577.5f, " 1048578"},
      {"tie in exponent form goes to even, up", 16777215.0f, " 1.677722E+07"},
      {"tie in exponent form goes to even, down", 16777205.0f, " 1.67772E+07"},
      {"tie in a small fraction goes to even, down", 0x1p-11f, " .0004882812"},
      // Within a billionth of a half in the seventh digit: only the exact value decides.
      {"just above a half, large", 0x1.3fb25ap+62f, " 5.759144E+18"},  // 5759143500000002048
      {"just below a half, large", 0x1.a6a8a4p+58f, " 4.758714E+17"},  // 475871449999998976
      {"just above a half, small", 0x1.e41e3p-121f, " 7.113474E-37"},  // 7.1134735000000078e-37
      {"just below a half, small", 0x1.bf2aap-109f, " 2.691285E-33"},  // 2.6912854999999961e-33
      {"nearest to 10^-4 rounds up to it, plain", 1e-4f, " .0001"},
      {"below 10^-4", 0x1.a36e2cp-14f, " 9.999999E-05"},
      {"nearest to 10^-5", 1e-5f, " 1E-05"},
      {"smallest subnormal", 0x1p-149f, " 1.401298E-45"},
      {"negative small", -3.25e-20f, "-3.25E-20"},
      {"rounds up into the next decade", 999999.96875f, " 1000000"},
      {"infinity", kInfinity, " Infinity"},
      {"negative infinity", -kInfinity, "-Infinity"},
      {"NaN", std::numeric_limits<float>::quiet_NaN(), " NaN"},
      {"negative NaN", -std::numeric_limits<float>::quiet_NaN(), " NaN"},
  };
  for (const FormatRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.name << " (" << std::hexfloat << row.value << ')');
    EXPECT_EQ(FormatSingle(row.value), row.expected);
  }
}

TEST(FormatSingle, AgreesWithTheCLibraryOnSampledFloats) {
  int mismatches = 0;
  for (const float value : SampledFloats()) {
    const std::string actual = FormatSingle(value);
    const std::string expected = ReferenceFormatSingle(value);
    if (actual != expected && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << value << ": \"" << actual << "\" != \"" << expected << '"';
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(FormatSingle, ReadsBackToTheSameTextButAtTwoPowersOfTen) {
  int mismatches = 0;
  for (const float value : SampledFloats()) {
    if (!std::isfinite(value)) continue;
    const std::string text = FormatSingle(value);
    const std::string again = FormatSingle(static_cast<float>(ReadNumber(text)));
    if (again != ExpectedReadBack(text) && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << value << ": \"" << text << "\" reads back as \"" << again
                    << '"';
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace kolvaran
