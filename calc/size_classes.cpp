#include "calc/size_classes.h"

namespace kolvaran {
namespace {

// The row of a real class in both tables; NoClass has none.
constexpr std::size_t RowOf(SizeClass sizeClass) {
  return static_cast<std::size_t>(sizeClass) - static_cast<std::size_t>(SizeClass::DN25);
}

constexpr bool IsReal(SizeClass sizeClass) {
  return sizeClass != SizeClass::NoClass && RowOf(sizeClass) < kRealSizeClassCount;
}

constexpr bool TablesAgree() {
  for (std::size_t row = 0; row < kRealSizeClassCount; ++row) {
    if (RowOf(SizeClassTable[row].sizeClass) != row) return false;
    const float below =
        row == 0 ? kSmallestLowerBound : SizeClassTable[row - 1].upperBoundInclusive;
    if (!(below < SizeClassTable[row].upperBoundInclusive)) return false;
  }
  return true;
}
static_assert(TablesAgree(), "size classes must be listed in ascending order, one row each");

}  // namespace

SizeClass SelectSizeClass(float innerDiameterMm) {
  if (innerDiameterMm <= kSmallestLowerBound) return SizeClass::NoClass;
  for (const SizeClassRow& row : SizeClassTable) {
    if (innerDiameterMm <= row.upperBoundInclusive) return row.sizeClass;
  }
  return SizeClass::NoClass;
}

std::array<SizeClass, kRealSizeClassCount> RealSizeClasses() {
  std::array<SizeClass, kRealSizeClassCount> classes{};
  for (std::size_t row = 0; row < kRealSizeClassCount; ++row) {
    classes[row] = SizeClassTable[row].sizeClass;
  }
  return classes;
}

double EquivalentLength(SizeClass sizeClass, FittingKind kind) {
  if (!IsReal(sizeClass)) return 0.0;
  return EquivalentLengthTable[RowOf(sizeClass)][static_cast<std::size_t>(kind)];
}

std::string ListText(SizeClass sizeClass) {
  if (!IsReal(sizeClass)) return {};
  const SizeClassRow& row = SizeClassTable[RowOf(sizeClass)];
  std::string text(row.listTextBeforeInchMark);
  text.push_back('"');
  text.append(row.listTextAfterInchMark);
  return text;
}

}  // namespace kolvaran
