#include "calc/size_classes.h"

namespace kolvaran {
namespace {

// The row of a real class; NoClass has none.
constexpr const SizeClassRow* RowOf(SizeClass sizeClass) {
  const auto index = static_cast<std::size_t>(sizeClass);
  if (index == 0 || index > SizeClassTable.size()) return nullptr;
  return &SizeClassTable[index - 1];
}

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
  const SizeClassRow* row = RowOf(sizeClass);
  return row == nullptr ? 0.0 : row->equivalentLengths[kind];
}

std::string ListText(SizeClass sizeClass) {
  const SizeClassRow* row = RowOf(sizeClass);
  return row == nullptr ? std::string() : std::string(row->listText);
}

}  // namespace kolvaran
