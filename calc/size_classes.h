// The engineering data: pipe size classes, the diameter band of each, the text under which each
// is offered, and the equivalent length of one fitting of each kind in each class.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kolvaran {

enum class SizeClass { NoClass, DN25, DN40, DN50, DN80, DN100, DN125, DN150 };

// The order is the order of the window's rows and of the additions of a calculation.
enum class FittingKind {
  CheckValve,
  DiaphragmValve,
  BallValve,
  SharpElbow90,     // mitred, sharp-cornered
  Elbow90RadiusD,   // bend radius equal to the pipe diameter d
  Elbow90Radius2D,  // bend radius 2d
  Tee,
  Reducer2D,  // larger diameter D = 2d
};

inline constexpr std::size_t kFittingKindCount = 8;
inline constexpr std::size_t kRealSizeClassCount = 7;

inline constexpr std::array<FittingKind, kFittingKindCount> kFittingKinds = {
    FittingKind::CheckValve,   FittingKind::DiaphragmValve, FittingKind::BallValve,
    FittingKind::SharpElbow90, FittingKind::Elbow90RadiusD, FittingKind::Elbow90Radius2D,
    FittingKind::Tee,          FittingKind::Reducer2D,
};

struct SizeClassRow {
  SizeClass sizeClass;
  // Inner diameter in mm; the bound of the class below is this class's exclusive lower bound.
  // The bounds are binary32 because they are compared with the binary32 diameter: a list
  // entry's diameter, rounded to binary32, is then exactly its own class's bound. Compared in
  // binary64, 27.2, 80.8 and 105.3 (whose binary32 values lie above the decimals) would fall
  // into the next class up.
  float upperBoundInclusive;
  std::string_view listTextBeforeInchMark;
  std::string_view listTextAfterInchMark;
};

// The exclusive lower bound of the smallest class, in mm.
inline constexpr float kSmallestLowerBound = 21.6f;

// In ascending order of size; two blanks stand between the diameter and the parenthesis.
inline constexpr std::array<SizeClassRow, kRealSizeClassCount> SizeClassTable = {{
    {SizeClass::DN25, 27.2f, "27.2  (1", ", DN 25)"},
    {SizeClass::DN40, 41.8f, "41.8  (1 1/2", ", DN 40)"},
    {SizeClass::DN50, 53.0f, "53.0  (2", ", DN 50)"},
    {SizeClass::DN80, 80.8f, "80.8  (3", ", DN 80)"},
    {SizeClass::DN100, 105.3f, "105.3  (4", ", DN 100)"},
    {SizeClass::DN125, 130.0f, "130.0  (5", ", DN 125)"},
    {SizeClass::DN150, 155.4f, "155.4  (6", ", DN 150)"},
}};

// Equivalent length in metres of one fitting, rows in SizeClassTable order, columns in
// FittingKind order. Each entry is the binary64 value nearest to the decimal.
inline constexpr std::array<std::array<double, kFittingKindCount>, kRealSizeClassCount>
    EquivalentLengthTable = {{
        //  Check Diaphr  Ball  Sharp  R=d  R=2d   Tee  Reducer
        {{8.0, 1.2, 0.3, 1.5, 0.3, 0.15, 2.0, 0.5}},     // DN25
        {{10.0, 2.0, 0.5, 2.5, 0.5, 0.25, 3.0, 0.7}},    // DN40
        {{15.0, 3.0, 0.7, 3.5, 0.6, 0.3, 4.0, 1.0}},     // DN50
        {{25.0, 4.5, 1.0, 5.0, 1.0, 0.5, 7.0, 2.0}},     // DN80
        {{30.0, 6.0, 1.5, 7.0, 1.5, 0.8, 10.0, 2.5}},    // DN100
        {{50.0, 8.0, 2.0, 10.0, 2.0, 1.0, 15.0, 3.5}},   // DN125
        {{60.0, 10.0, 2.5, 15.0, 2.5, 1.5, 20.0, 4.0}},  // DN150
    }};

// The class whose band holds the diameter; a diameter equal to a bound belongs to the class
// below it. NoClass at or below 21.6 mm, above 155.4 mm, and for NaN.
SizeClass SelectSizeClass(float innerDiameterMm);

// The seven real classes in ascending order, as the diameter list offers them.
std::array<SizeClass, kRealSizeClassCount> RealSizeClasses();

// Equivalent length in metres of one fitting of the kind in a real class; 0 for NoClass.
double EquivalentLength(SizeClass sizeClass, FittingKind kind);

// The diameter list's text of a real class (UTF-8, with the inch mark); empty for NoClass.
std::string ListText(SizeClass sizeClass);

}  // namespace kolvaran
