#include "calc/calculation.h"

#include <cfloat>
#include <limits>

#include "calc/number_text.h"

// The binary32 rounding after every step is the result users check against hand calculations.
// It holds only where float and double are IEEE types evaluated at their own precision (no x87
// excess precision) and where the compiler fuses no multiply-add (built with -ffp-contract=off).
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
static_assert(FLT_EVAL_METHOD == 0, "each operation must round to its own type");

namespace kolvaran {
namespace {

// Nearest binary32 value; beyond the binary32 range, an infinity of the same sign.
float RoundToSingle(double value) {
  return static_cast<float>(value);
}

}  // namespace

void AddFittingLengths(SizeClass sizeClass,
                       const std::array<std::string, kFittingKindCount>& countTexts,
                       CalculationState& state) {
  if (sizeClass == SizeClass::NoClass) return;
  for (const FittingKind kind : kFittingKinds) {
    const double count = ReadNumber(countTexts[static_cast<std::size_t>(kind)]);
    const double term = count * EquivalentLength(sizeClass, kind);
    state.FittingLength = RoundToSingle(term + state.FittingLength);
  }
}

float Calculate(const CalculationInput& input, CalculationState& state) {
  state.StraightLength = RoundToSingle(ReadNumber(input.StraightLengthText));
  state.FittingLength = 0.0f;
  state.InnerDiameter = RoundToSingle(ReadNumber(input.DiameterText));
  const SizeClass sizeClass = SelectSizeClass(state.InnerDiameter);
  if (sizeClass == SizeClass::NoClass) {
    state.StraightLength = 0.0f;
  } else {
    AddFittingLengths(sizeClass, input.CountTexts, state);
  }
  state.EffectiveLength =
      RoundToSingle(static_cast<double>(state.FittingLength) + state.StraightLength);
  return state.EffectiveLength;
}

}  // namespace kolvaran
