#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "calc/number_text.h"
#include "calc/size_classes.h"

namespace kolvaran {
namespace {

using SC = SizeClass;

// The bounds are binary32 values; which side of its decimal each lies on decides whether a
// list entry's own diameter selects its own class.
TEST(SizeClasses, EachBoundBelongsToTheClassBelowAndTheNextFloatToTheClassAbove) {
  const struct {
    float bound;  // as a hexfloat: the binary32 value nearest to the decimal in the comment
    SizeClass atBound;
    SizeClass justAbove;
  } rows[] = {
      {0x1.59999ap+4f, SC::NoClass, SC::DN25},   // 21.6, above the decimal
      {0x1.b33334p+4f, SC::DN25, SC::DN40},      // 27.2, above
      {0x1.4e6666p+5f, SC::DN40, SC::DN50},      // 41.8, below
      {0x1.a8p+5f, SC::DN50, SC::DN80},          // 53, exact
      {0x1.433334p+6f, SC::DN80, SC::DN100},     // 80.8, above
      {0x1.a53334p+6f, SC::DN100, SC::DN125},    // 105.3, above
      {0x1.04p+7f, SC::DN125, SC::DN150},        // 130, exact
      {0x1.36ccccp+7f, SC::DN150, SC::NoClass},  // 155.4, below
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << std::hexfloat << row.bound);
    EXPECT_EQ(SelectSizeClass(row.bound), row.atBound);
    EXPECT_EQ(SelectSizeClass(std::nextafter(row.bound, 1000.0f)), row.justAbove);
  }
  EXPECT_EQ(kSmallestLowerBound, rows[0].bound);
  for (std::size_t i = 0; i < SizeClassTable.size(); ++i) {
    EXPECT_EQ(SizeClassTable[i].upperBoundInclusive, rows[i + 1].bound);
  }
}

TEST(SizeClasses, TypedDiametersFindTheirBand) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    float diameter;
    SizeClass expected;
  } rows[] = {
      {27.3f, SC::DN40},
      {100.0f, SC::DN100},
      {156.0f, SC::NoClass},
      {20.0f, SC::NoClass},
      {160.0f, SC::NoClass},
      {0.0f, SC::NoClass},
      {-0.0f, SC::NoClass},
      {-27.2f, SC::NoClass},
      {-kInf, SC::NoClass},
      {kInf, SC::NoClass},
      {std::numeric_limits<float>::quiet_NaN(), SC::NoClass},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.diameter);
    EXPECT_EQ(SelectSizeClass(row.diameter), row.expected);
  }
}

TEST(SizeClasses, EveryListTextReadsBackIntoItsOwnClass) {
  const struct {
    SizeClass sizeClass;
    const char* text;
    double leadingDiameter;
  } rows[] = {
      {SC::DN25, "27.2  (1\", DN 25)", 27.2},     {SC::DN40, "41.8  (1 1/2\", DN 40)", 41.8},
      {SC::DN50, "53.0  (2\", DN 50)", 53.0},     {SC::DN80, "80.8  (3\", DN 80)", 80.8},
      {SC::DN100, "105.3  (4\", DN 100)", 105.3}, {SC::DN125, "130.0  (5\", DN 125)", 130.0},
      {SC::DN150, "155.4  (6\", DN 150)", 155.4},
  };
  ASSERT_EQ(RealSizeClasses().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].text);
    EXPECT_EQ(RealSizeClasses()[i], rows[i].sizeClass);  // ascending, as the list is filled
    EXPECT_EQ(ListText(rows[i].sizeClass), rows[i].text);
    const double read = ReadNumber(rows[i].text);
    EXPECT_EQ(read, rows[i].leadingDiameter);
    EXPECT_EQ(SelectSizeClass(static_cast<float>(read)), rows[i].sizeClass);
  }
}

TEST(SizeClasses, NoClassHasNoDataOfItsOwn) {
  EXPECT_EQ(ListText(SC::NoClass), "");
  for (const FittingKind kind : kFittingKinds) EXPECT_EQ(EquivalentLength(SC::NoClass, kind), 0.0);
}

// The compile-time check of the table, given tables with one fault each.
FittingLengths WithLength(const FittingLengths& lengths, FittingKind changed, double metres) {
  std::array<double, kFittingKindCount> m{};
  for (const FittingKind kind : kFittingKinds) {
    m[static_cast<std::size_t>(kind)] = kind == changed ? metres : lengths[kind];
  }
  return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]};
}

TEST(SizeClasses, TheTableCheckRefusesEachKindOfFault) {
  using Table = std::remove_const_t<decltype(SizeClassTable)>;
  EXPECT_TRUE(SizeClassRowsAreWhole(SizeClassTable));
  const struct {
    const char* fault;
    void (*apply)(Table&);
  } faults[] = {
      {"two rows swapped", [](Table& t) { std::swap(t[2], t[3]); }},
      {"a row's class of another row", [](Table& t) { t[6].sizeClass = SC::DN125; }},
      {"a bound equal to the one below", [](Table& t) { t[4].upperBoundInclusive = 80.8f; }},
      {"a bound below the one below", [](Table& t) { t[1].upperBoundInclusive = 27.1f; }},
      {"the first bound at the lowest bound", [](Table& t) { t[0].upperBoundInclusive = 21.6f; }},
      {"a NaN bound",
       [](Table& t) { t[5].upperBoundInclusive = std::numeric_limits<float>::quiet_NaN(); }},
      {"an empty list text", [](Table& t) { t[6].listText = {}; }},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.fault);
    Table table = SizeClassTable;
    fault.apply(table);
    EXPECT_FALSE(SizeClassRowsAreWhole(table));
  }
  // A zero length is what a missing cell used to read as, and a negative one would shorten the
  // run; every kind's cell is checked.
  for (const double metres : {0.0, -0.5}) {
    for (std::size_t row = 0; row < SizeClassTable.size(); row += SizeClassTable.size() - 1) {
      for (const FittingKind kind : kFittingKinds) {
        SCOPED_TRACE(::testing::Message()
                     << metres << " m in row " << row << ", kind " << static_cast<int>(kind));
        Table table = SizeClassTable;
        table[row].equivalentLengths = WithLength(table[row].equivalentLengths, kind, metres);
        EXPECT_FALSE(SizeClassRowsAreWhole(table));
      }
    }
  }
}

}  // namespace
}  // namespace kolvaran
