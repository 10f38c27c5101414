#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "calc/calculation.h"
#include "calc/number_text.h"

namespace kolvaran {
namespace {

constexpr const char* kDN25 = "27.2  (1\", DN 25)";
constexpr const char* kDN40 = "41.8  (1 1/2\", DN 40)";
constexpr const char* kDN50 = "53.0  (2\", DN 50)";
constexpr const char* kDN150 = "155.4  (6\", DN 150)";
const std::array<std::string, 8> kNoFittings = {"0", "0", "0", "0", "0", "0", "0", "0"};
const std::array<std::string, 8> kOneOfEach = {"1", "1", "1", "1", "1", "1", "1", "1"};

struct CalculationRow {
  const char* name;
  CalculationInput input;
  float fittingLength;
  float effectiveLength;
  const char* resultText;
};

void ExpectSameFloat(float actual, float expected, const char* what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << ": " << std::hexfloat << actual;
    return;
  }
  EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << what;
  EXPECT_EQ(actual, expected) << what << ": " << std::hexfloat << actual << " != " << expected;
}

void ExpectRows(const std::vector<CalculationRow>& rows) {
  for (const CalculationRow& row : rows) {
    SCOPED_TRACE(row.name);
    CalculationState state;
    const float result = Calculate(row.input, state);
    ExpectSameFloat(result, state.EffectiveLength, "returned result");
    ExpectSameFloat(state.FittingLength, row.fittingLength, "FittingLength");
    ExpectSameFloat(state.EffectiveLength, row.effectiveLength, "EffectiveLength");
    EXPECT_EQ(FormatSingle(state.EffectiveLength), row.resultText);
  }
}

TEST(Calculate, WorkedExamples) {
  ExpectRows({
      {"DN25: 10 m, two check valves, three R=d elbows",
       {"10", kDN25, {"2", "0", "0", "0", "3", "0", "0", "0"}},
       0x1.0e6666p+4f,
       0x1.ae6666p+4f,
       " 26.9"},
      {"DN50: 25.5 m, one of each",
       {"25.5", kDN50, kOneOfEach},
       0x1.c1999ap+4f,
       0x1.acccccp+5f,
       " 53.6"},
      {"DN150: 100 m, counts 1 to 8",
       {"100", kDN150, {"1", "2", "3", "4", "5", "6", "7", "8"}},
       341.0f,
       441.0f,
       " 441"},
      {"typed 100 mm is DN100", {"0", "100", kOneOfEach}, 0x1.da6666p+5f, 0x1.da6666p+5f, " 59.3"},
      {"no fittings: the straight length as binary32",
       {"12.3", kDN40, kNoFittings},
       0.0f,
       0x1.89999ap+3f,
       " 12.3"},
      {"a fraction of a fitting counts",
       {"2", kDN50, {"1.5", "", "", "", "", "", "", ""}},
       22.5f,
       24.5f,
       " 24.5"},
      {"a negative count subtracts",
       {"7", "80.8", {"-1", "0", "0", "0", "0", "0", "0", "0"}},
       -25.0f,
       -18.0f,
       "-18"},
      {"a negative straight length is kept", {"-5", kDN25, kNoFittings}, 0.0f, -5.0f, "-5"},
      {"blank and non-numeric counts are no fittings",
       {"1", kDN25, {"", "x", " ", "-", ".", "e1", "&H5", "0"}},
       0.0f,
       1.0f,
       " 1"},
  });
}

// The rounding after each addition is part of the result, and here it reaches the shown digits.
TEST(Calculate, RoundsToBinary32AfterEveryAdditionInKindOrder) {
  ExpectRows({
      // Summed in binary64 and rounded once, these would show 8.9, 96.15 and 99.35.
      {"DN25: 0.1 m, 5 mitred elbows, 1 R=d elbow, 2 reducers",
       {"0.1", kDN25, {"0", "0", "0", "5", "1", "0", "0", "2"}},
       8.8f,
       0x1.1ccccep+3f,
       " 8.900001"},
      {"DN40: 0.7 m, 7 check valves, 99 R=2d elbows, 1 reducer",
       {"0.7", kDN40, {"7", "0", "0", "0", "0", "99", "0", "1"}},
       0x1.7dccccp+6f,
       0x1.809998p+6f,
       " 96.14999"},
      {"DN25: 12.3 m, 10 check valves, 7 R=2d elbows, 3 tees",
       {"12.3", kDN25, {"10", "0", "0", "0", "0", "7", "3", "0"}},
       0x1.5c3334p+6f,
       0x1.8d6668p+6f,
       " 99.35001"},
  });
}

// Counts and terms are binary64 until each addition is rounded: held in binary32 they would
// show 9.440001, .6899999 (a count) or .6900001 (a term), and 8.4.
TEST(Calculate, CountsAndTermsStayBinary64UntilTheAddition) {
  ExpectRows({
      {"DN25: 1 check valve, 1.2 diaphragm valves",
       {"0", kDN25, {"1", "1.2", "0", "0", "0", "0", "0", "0"}},
       0x1.2e147ap+3f,
       0x1.2e147ap+3f,
       " 9.44"},
      {"DN25: 1.8 ball valves, 1 R=2d elbow",
       {"0", kDN25, {"0", "0", "1.8", "0", "0", "1", "0", "0"}},
       0x1.6147aep-1f,
       0x1.6147aep-1f,
       " .69"},
      {"DN25: 4.2 mitred elbows, 7 R=d elbows",
       {"0", kDN25, {"0", "0", "0", "4.2", "7", "0", "0", "0"}},
       0x1.0ccccep+3f,
       0x1.0ccccep+3f,
       " 8.400001"},
  });
}

// Each term is rounded to binary64 before it is added: a fused multiply-add (what the compiler
// may emit on arm64, ppc64el, s390x or riscv64 without -ffp-contract=off) would round once and
// give 9.199809 or 9.199811 here, the sum lying that close to a binary32 midpoint.
TEST(Calculate, EachTermIsRoundedBeforeTheAddition) {
  ExpectRows({
      {"DN25: 1 check valve, 0.9998412926991773 diaphragm valves",
       {"0", kDN25, {"1", "0.9998412926991773", "0", "0", "0", "0", "0", "0"}},
       0x1.2664d8p+3f,
       0x1.2664d8p+3f,
       " 9.19981"},
      {"DN25: 1 check valve, 0.9998420874277759 diaphragm valves",
       {"0", kDN25, {"1", "0.9998420874277759", "0", "0", "0", "0", "0", "0"}},
       0x1.2664d8p+3f,
       0x1.2664d8p+3f,
       " 9.19981"},
  });
}

TEST(Calculate, DiameterOutsideEveryBandGivesZero) {
  const std::array<std::string, 8> counts = {"9", "9", "9", "9", "9", "9", "9", "9"};
  for (const char* diameter : {"20", "160", "21.6", "155.5", "", "abc", "-50", "1e400"}) {
    SCOPED_TRACE(diameter);
    ExpectRows({{"", {"1000", diameter, counts}, 0.0f, 0.0f, " 0"}});
  }
}

TEST(Calculate, StraightLengthBeyondBinary32BecomesInfinite) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  ExpectRows({
      {"inside a band", {"1e39", kDN25, kOneOfEach}, 0x1.be6666p+3f, kInf, " Infinity"},
      {"negative, inside a band", {"-1e39", kDN25, kNoFittings}, 0.0f, -kInf, "-Infinity"},
      {"outside every band", {"1e39", "200", kOneOfEach}, 0.0f, 0.0f, " 0"},
  });
}

// Stores beyond binary32 can only come from count texts longer than the window allows.
TEST(Calculate, HugeCountsOverflowToInfinity) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  ExpectRows({
      {"huge count",
       {"1", kDN25, {"1e38", "0", "0", "0", "0", "0", "0", "0"}},
       kInf,
       kInf,
       " Infinity"},
      {"infinities of opposite signs",
       {"-1e39", kDN25, {"1e38", "", "", "", "", "", "", ""}},
       kInf,
       std::numeric_limits<float>::quiet_NaN(),
       " NaN"},
  });
}

// A state left over from anything must not leak into the next result.
TEST(Calculate, AssignsEveryFieldOfTheState) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    CalculationInput input;
    CalculationState expected;
  } rows[] = {
      {"no class", {"10", "", kOneOfEach}, {0.0f, 0.0f, 0.0f, 0.0f}},
      {"DN25", {"10", kDN25, kNoFittings}, {10.0f, 10.0f, 0x1.b33334p+4f, 0.0f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CalculationState state{nan, nan, nan, nan};
    Calculate(row.input, state);
    ExpectSameFloat(state.StraightLength, row.expected.StraightLength, "StraightLength");
    ExpectSameFloat(state.EffectiveLength, row.expected.EffectiveLength, "EffectiveLength");
    ExpectSameFloat(state.InnerDiameter, row.expected.InnerDiameter, "InnerDiameter");
    ExpectSameFloat(state.FittingLength, row.expected.FittingLength, "FittingLength");
  }
}

TEST(AddFittingLengths, AddsToTheRunningSumAndNothingForNoClass) {
  CalculationState state;
  state.FittingLength = 1.0f;
  AddFittingLengths(SizeClass::DN80, {"1", "", "", "", "", "", "", "2"}, state);
  EXPECT_EQ(state.FittingLength, 30.0f);
  AddFittingLengths(SizeClass::NoClass, kOneOfEach, state);
  EXPECT_EQ(state.FittingLength, 30.0f);
}

}  // namespace
}  // namespace kolvaran
