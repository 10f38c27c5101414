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

inline constexpr std::array<FittingKind, kFittingKindCount> kFittingKinds = {
    FittingKind::CheckValve,   FittingKind::DiaphragmValve, FittingKind::BallValve,
    FittingKind::SharpElbow90, FittingKind::Elbow90RadiusD, FittingKind::Elbow90Radius2D,
    FittingKind::Tee,          FittingKind::Reducer2D,
};

// The largest class. The table below has one row per class up to it, so a class added at the
// top moves this and then cannot compile without its row.
inline constexpr SizeClass kLargestSizeClass = SizeClass::DN150;
inline constexpr std::size_t kRealSizeClassCount = static_cast<std::size_t>(kLargestSizeClass);

// Equivalent length in metres of one fitting of each kind in one class, each the binary64 value
// nearest to the decimal. One parameter per kind and no default, so a row that leaves a kind out
// does not compile (an array would fill the gap with 0).
class FittingLengths {
 public:
  constexpr FittingLengths(double checkValve, double diaphragmValve, double ballValve,
                           double sharpElbow90, double elbow90RadiusD, double elbow90Radius2D,
                           double tee, double reducer2D)
      : metres_{checkValve,     diaphragmValve,  ballValve, sharpElbow90,
                elbow90RadiusD, elbow90Radius2D, tee,       reducer2D} {}
  static_assert(kFittingKindCount == 8, "one constructor parameter per fitting kind");

  constexpr double operator[](FittingKind kind) const {
    return metres_[static_cast<std::size_t>(kind)];
  }

 private:
  std::array<double, kFittingKindCount> metres_;
};

struct SizeClassRow {
  SizeClass sizeClass;
  // Inner diameter in mm; the bound of the class below is this class's exclusive lower bound.
  // The bounds are binary32 because they are compared with the binary32 diameter: a list
  // entry's diameter, rounded to binary32, is then exactly its own class's bound. Compared in
  // binary64, 27.2, 80.8 and 105.3 (whose binary32 values lie above the decimals) would fall
  // into the next class up.
  float upperBoundInclusive;
  std::string_view listText;  // UTF-8
  FittingLengths equivalentLengths;
};

// The exclusive lower bound of the smallest class, in mm.
inline constexpr float kSmallestLowerBound = 21.6f;

// Whether rows are one per class in enum order from DN25, with ascending bounds above
// kSmallestLowerBound, a list text and a positive length for every kind.
template <std::size_t N>
constexpr bool SizeClassRowsAreWhole(const std::array<SizeClassRow, N>& rows) {
  float below = kSmallestLowerBound;
  for (std::size_t row = 0; row < N; ++row) {
    const SizeClassRow& r = rows[row];
    if (static_cast<std::size_t>(r.sizeClass) != row + 1) return false;
    if (!(below < r.upperBoundInclusive)) return false;
    if (r.listText.empty()) return false;
    for (const FittingKind kind : kFittingKinds) {
      if (!(r.equivalentLengths[kind] > 0.0)) return false;
    }
    below = r.upperBoundInclusive;
  }
  return true;
}

// In ascending order of size; two blanks stand between the diameter and the parenthesis. The
// lengths, in m, are the engineering table's decimals in FittingKind order. A missing row does not
// compile: a row has no default.
inline constexpr std::array<SizeClassRow, kRealSizeClassCount> SizeClassTable = {{
    // class, bound, list text; lengths: check valve, diaphragm valve, ball valve, sharp
    // elbow, R=d elbow, R=2d elbow, tee, reducer
    {SizeClass::DN25, 27.2f, "27.2  (1\", DN 25)", {8, 1.2, 0.3, 1.5, 0.3, 0.15, 2, 0.5}},
    {SizeClass::DN40, 41.8f, "41.8  (1 1/2\", DN 40)", {10, 2, 0.5, 2.5, 0.5, 0.25, 3, 0.7}},
    {SizeClass::DN50, 53.0f, "53.0  (2\", DN 50)", {15, 3, 0.7, 3.5, 0.6, 0.3, 4, 1}},
    {SizeClass::DN80, 80.8f, "80.8  (3\", DN 80)", {25, 4.5, 1, 5, 1, 0.5, 7, 2}},
    {SizeClass::DN100, 105.3f, "105.3  (4\", DN 100)", {30, 6, 1.5, 7, 1.5, 0.8, 10, 2.5}},
    {SizeClass::DN125, 130.0f, "130.0  (5\", DN 125)", {50, 8, 2, 10, 2, 1, 15, 3.5}},
    {SizeClass::DN150, 155.4f, "155.4  (6\", DN 150)", {60, 10, 2.5, 15, 2.5, 1.5, 20, 4}},
}};
static_assert(SizeClassRowsAreWhole(SizeClassTable),
              "one size class row per class, in ascending order, each with all its data");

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
