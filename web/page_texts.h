// The page's order of a calculation's ten texts, which the WebAssembly core and the native
// reference it is compared with both read: the straight length, the diameter, then the counts
// in the window's row order.
#pragma once

#include <cstddef>
#include <string>

#include "calc/calculation.h"

namespace kolvaran::web {

inline constexpr std::size_t kPageTextCount = 2 + kFittingKindCount;

// The input of texts 0 to kPageTextCount - 1, text(i) giving text i.
template <typename TextAt>
CalculationInput PageInput(TextAt text) {
  CalculationInput input;
  input.StraightLengthText = text(0);
  input.DiameterText = text(1);
  for (std::size_t kind = 0; kind < kFittingKindCount; ++kind) {
    input.CountTexts[kind] = text(2 + kind);
  }
  return input;
}

}  // namespace kolvaran::web
