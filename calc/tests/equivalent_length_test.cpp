#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "calc/calculation.h"
#include "calc/float_from_chars.h"
#include "calc/size_classes.h"

namespace kolvaran {
namespace {

using SC = SizeClass;
using FK = FittingKind;

// A count that puts one fitting's term right at a binary32 rounding boundary: the result
// changes when the cell is moved by one binary64 step in the probed direction.
struct Probe {
  const char* count;
  float result;  // the term rounded to binary32, with a straight length of 0
};

struct CellRow {
  SizeClass sizeClass;
  FittingKind kind;
  const char* published;  // the equivalent length as the engineering table gives it, in m
  Probe higher;           // notices a cell one binary64 step above the published decimal
  Probe lower;            // and one step below it
};

constexpr FK kCheck = FK::CheckValve, kDiaphragm = FK::DiaphragmValve, kBall = FK::BallValve,
             kMitred = FK::SharpElbow90, kRd = FK::Elbow90RadiusD, kR2d = FK::Elbow90Radius2D,
             kTee = FK::Tee, kReducer = FK::Reducer2D;

// The counts were found by search near 1, so that each result is the published length itself,
// give or take one binary32 step.
// clang-format off
constexpr CellRow kCells[] = {
    {SC::DN25,  kCheck,     "8",
     {"1.0000000596046448", 0x1p+3f},        {"1.000000059604645",  0x1.000002p+3f}},
    {SC::DN25,  kDiaphragm, "1.2",
     {"1.0000000894069672", 0x1.333334p+0f}, {"1.0000000894069674", 0x1.333336p+0f}},
    {SC::DN25,  kBall,      "0.3",
     {"1.0000000894069672", 0x1.333334p-2f}, {"1.0000000894069674", 0x1.333336p-2f}},
    {SC::DN25,  kMitred,    "1.5",
     {"1.00000003973643",   0x1.8p+0f},      {"0.9999999602635702", 0x1.8p+0f}},
    {SC::DN25,  kRd,        "0.3",
     {"1.0000000894069672", 0x1.333334p-2f}, {"1.0000000894069674", 0x1.333336p-2f}},
    {SC::DN25,  kR2d,       "0.15",
     {"1.0000000894069672", 0x1.333334p-3f}, {"1.0000000894069674", 0x1.333336p-3f}},
    {SC::DN25,  kTee,       "2",
     {"1.0000000596046448", 0x1p+1f},        {"1.000000059604645",  0x1.000002p+1f}},
    {SC::DN25,  kReducer,   "0.5",
     {"1.0000000596046448", 0x1p-1f},        {"1.000000059604645",  0x1.000002p-1f}},

    {SC::DN40,  kCheck,     "10",
     {"1.0000000476837159", 0x1.4p+3f},      {"1.000000047683716",  0x1.400002p+3f}},
    {SC::DN40,  kDiaphragm, "2",
     {"1.0000000596046448", 0x1p+1f},        {"1.000000059604645",  0x1.000002p+1f}},
    {SC::DN40,  kBall,      "0.5",
     {"1.0000000596046448", 0x1p-1f},        {"1.000000059604645",  0x1.000002p-1f}},
    {SC::DN40,  kMitred,    "2.5",
     {"1.0000000476837159", 0x1.4p+1f},      {"1.000000047683716",  0x1.400002p+1f}},
    {SC::DN40,  kRd,        "0.5",
     {"1.0000000596046448", 0x1p-1f},        {"1.000000059604645",  0x1.000002p-1f}},
    {SC::DN40,  kR2d,       "0.25",
     {"1.0000000596046448", 0x1p-2f},        {"1.000000059604645",  0x1.000002p-2f}},
    {SC::DN40,  kTee,       "3",
     {"1.00000003973643",   0x1.8p+1f},      {"0.9999999602635702", 0x1.8p+1f}},
    {SC::DN40,  kReducer,   "0.7",
     {"0.9999999403953553", 0x1.666664p-1f}, {"1.0000000255448478", 0x1.666668p-1f}},

    {SC::DN50,  kCheck,     "15",
     {"0.999999968210856",  0x1.dffffep+3f}, {"1.000000031789144",  0x1.e00002p+3f}},
    {SC::DN50,  kDiaphragm, "3",
     {"1.00000003973643",   0x1.8p+1f},      {"0.9999999602635702", 0x1.8p+1f}},
    {SC::DN50,  kBall,      "0.7",
     {"0.9999999403953553", 0x1.666664p-1f}, {"1.0000000255448478", 0x1.666668p-1f}},
    {SC::DN50,  kMitred,    "3.5",
     {"1.000000034059797",  0x1.cp+1f},      {"1.0000000340597972", 0x1.c00002p+1f}},
    {SC::DN50,  kRd,        "0.6",
     {"1.0000000894069672", 0x1.333334p-1f}, {"1.0000000894069674", 0x1.333336p-1f}},
    {SC::DN50,  kR2d,       "0.3",
     {"1.0000000894069672", 0x1.333334p-2f}, {"1.0000000894069674", 0x1.333336p-2f}},
    {SC::DN50,  kTee,       "4",
     {"1.0000000596046448", 0x1p+2f},        {"1.000000059604645",  0x1.000002p+2f}},
    {SC::DN50,  kReducer,   "1",
     {"1.0000000596046448", 0x1p+0f},        {"1.000000059604645",  0x1.000002p+0f}},

    {SC::DN80,  kCheck,     "25",
     {"1.0000000381469727", 0x1.9p+4f},      {"0.9999999618530273", 0x1.9p+4f}},
    {SC::DN80,  kDiaphragm, "4.5",
     {"1.0000000529819064", 0x1.2p+2f},      {"1.0000000529819066", 0x1.200002p+2f}},
    {SC::DN80,  kBall,      "1",
     {"1.0000000596046448", 0x1p+0f},        {"1.000000059604645",  0x1.000002p+0f}},
    {SC::DN80,  kMitred,    "5",
     {"1.0000000476837159", 0x1.4p+2f},      {"1.000000047683716",  0x1.400002p+2f}},
    {SC::DN80,  kRd,        "1",
     {"1.0000000596046448", 0x1p+0f},        {"1.000000059604645",  0x1.000002p+0f}},
    {SC::DN80,  kR2d,       "0.5",
     {"1.0000000596046448", 0x1p-1f},        {"1.000000059604645",  0x1.000002p-1f}},
    {SC::DN80,  kTee,       "7",
     {"1.000000034059797",  0x1.cp+2f},      {"1.0000000340597972", 0x1.c00002p+2f}},
    {SC::DN80,  kReducer,   "2",
     {"1.0000000596046448", 0x1p+1f},        {"1.000000059604645",  0x1.000002p+1f}},

    {SC::DN100, kCheck,     "30",
     {"0.999999968210856",  0x1.dffffep+4f}, {"1.000000031789144",  0x1.e00002p+4f}},
    {SC::DN100, kDiaphragm, "6",
     {"1.00000003973643",   0x1.8p+2f},      {"0.9999999602635702", 0x1.8p+2f}},
    {SC::DN100, kBall,      "1.5",
     {"1.00000003973643",   0x1.8p+0f},      {"0.9999999602635702", 0x1.8p+0f}},
    {SC::DN100, kMitred,    "7",
     {"1.000000034059797",  0x1.cp+2f},      {"1.0000000340597972", 0x1.c00002p+2f}},
    {SC::DN100, kRd,        "1.5",
     {"1.00000003973643",   0x1.8p+0f},      {"0.9999999602635702", 0x1.8p+0f}},
    {SC::DN100, kR2d,       "0.8",
     {"1.000000052154064",  0x1.99999ap-1f}, {"1.0000000521540642", 0x1.99999cp-1f}},
    {SC::DN100, kTee,       "10",
     {"1.0000000476837159", 0x1.4p+3f},      {"1.000000047683716",  0x1.400002p+3f}},
    {SC::DN100, kReducer,   "2.5",
     {"1.0000000476837159", 0x1.4p+1f},      {"1.000000047683716",  0x1.400002p+1f}},

    {SC::DN125, kCheck,     "50",
     {"1.0000000381469727", 0x1.9p+5f},      {"0.9999999618530273", 0x1.9p+5f}},
    {SC::DN125, kDiaphragm, "8",
     {"1.0000000596046448", 0x1p+3f},        {"1.000000059604645",  0x1.000002p+3f}},
    {SC::DN125, kBall,      "2",
     {"1.0000000596046448", 0x1p+1f},        {"1.000000059604645",  0x1.000002p+1f}},
    {SC::DN125, kMitred,    "10",
     {"1.0000000476837159", 0x1.4p+3f},      {"1.000000047683716",  0x1.400002p+3f}},
    {SC::DN125, kRd,        "2",
     {"1.0000000596046448", 0x1p+1f},        {"1.000000059604645",  0x1.000002p+1f}},
    {SC::DN125, kR2d,       "1",
     {"1.0000000596046448", 0x1p+0f},        {"1.000000059604645",  0x1.000002p+0f}},
    {SC::DN125, kTee,       "15",
     {"0.999999968210856",  0x1.dffffep+3f}, {"1.000000031789144",  0x1.e00002p+3f}},
    {SC::DN125, kReducer,   "3.5",
     {"1.000000034059797",  0x1.cp+1f},      {"1.0000000340597972", 0x1.c00002p+1f}},

    {SC::DN150, kCheck,     "60",
     {"0.999999968210856",  0x1.dffffep+5f}, {"1.000000031789144",  0x1.e00002p+5f}},
    {SC::DN150, kDiaphragm, "10",
     {"1.0000000476837159", 0x1.4p+3f},      {"1.000000047683716",  0x1.400002p+3f}},
    {SC::DN150, kBall,      "2.5",
     {"1.0000000476837159", 0x1.4p+1f},      {"1.000000047683716",  0x1.400002p+1f}},
    {SC::DN150, kMitred,    "15",
     {"0.999999968210856",  0x1.dffffep+3f}, {"1.000000031789144",  0x1.e00002p+3f}},
    {SC::DN150, kRd,        "2.5",
     {"1.0000000476837159", 0x1.4p+1f},      {"1.000000047683716",  0x1.400002p+1f}},
    {SC::DN150, kR2d,       "1.5",
     {"1.00000003973643",   0x1.8p+0f},      {"0.9999999602635702", 0x1.8p+0f}},
    {SC::DN150, kTee,       "20",
     {"1.0000000476837159", 0x1.4p+4f},      {"1.000000047683716",  0x1.400002p+4f}},
    {SC::DN150, kReducer,   "4",
     {"1.0000000596046448", 0x1p+2f},        {"1.000000059604645",  0x1.000002p+2f}},
};
// clang-format on

std::string DiameterOf(SizeClass sizeClass) {
  switch (sizeClass) {
    case SC::DN25:
      return "27.2";
    case SC::DN40:
      return "41.8";
    case SC::DN50:
      return "53";
    case SC::DN80:
      return "80.8";
    case SC::DN100:
      return "105.3";
    case SC::DN125:
      return "130";
    case SC::DN150:
      return "155.4";
    case SC::NoClass:
      break;
  }
  return "";
}

double Parse(const char* text) {
  double value = 0.0;
  FloatFromChars(text, text + std::char_traits<char>::length(text), value);
  return value;
}

const char* KindName(FittingKind kind) {
  static constexpr const char* kNames[] = {"check valve",  "diaphragm valve", "ball valve",
                                           "mitred elbow", "R=d elbow",       "R=2d elbow",
                                           "tee",          "reducer"};
  return kNames[static_cast<std::size_t>(kind)];
}

TEST(EquivalentLengthTable, EveryCellIsThePublishedDecimalToTheLastBinary64Digit) {
  ASSERT_EQ(std::size(kCells), kRealSizeClassCount * kFittingKindCount);
  for (const CellRow& row : kCells) {
    SCOPED_TRACE(::testing::Message() << DiameterOf(row.sizeClass) << " mm, one "
                                      << KindName(row.kind) << ", " << row.published << " m");
    EXPECT_EQ(EquivalentLength(row.sizeClass, row.kind), Parse(row.published));
    const double published = Parse(row.published);
    for (const auto& [probe, direction] : {std::pair{row.higher, 1.0}, {row.lower, -1.0}}) {
      SCOPED_TRACE(probe.count);
      CalculationInput input{
          "0", DiameterOf(row.sizeClass), {"0", "0", "0", "0", "0", "0", "0", "0"}};
      input.CountTexts[static_cast<std::size_t>(row.kind)] = probe.count;
      CalculationState state;
      EXPECT_EQ(Calculate(input, state), probe.result)
          << std::hexfloat << state.EffectiveLength << " != " << probe.result;
      // The row itself must be sharp: the neighbouring binary64 value gives another result.
      const double neighbour = std::nextafter(published, direction * INFINITY);
      EXPECT_NE(static_cast<float>(Parse(probe.count) * neighbour), probe.result);
    }
  }
}

}  // namespace
}  // namespace kolvaran
