// The effective length of a pipe run: its straight length plus the equivalent length of every
// fitting on it, in the run's size class.
#pragma once

#include <array>
#include <string>

#include "calc/size_classes.h"

namespace kolvaran {

// The texts of one calculation, UTF-8, as the window holds them.
struct CalculationInput {
  std::string StraightLengthText;  // metres
  std::string DiameterText;        // inner diameter, mm: a list text or typed
  std::array<std::string, kFittingKindCount> CountTexts;  // pieces, in FittingKind order
};

// The quantities the window keeps. Every calculation assigns all four before reading any, so
// nothing carries over from one calculation to the next.
struct CalculationState {
  float StraightLength = 0.0f;   // m, as read; 0 when no size class applies
  float EffectiveLength = 0.0f;  // m, the result
  float InnerDiameter = 0.0f;    // mm, as read
  float FittingLength = 0.0f;    // m, running sum of the fittings' equivalent lengths
};

// Reads the ten texts, picks the size class and sums the run; returns EffectiveLength.
// Each addition is done in binary64 and rounded to binary32, fittings in kind order and the
// straight length last; that rounding sequence is part of the result. A diameter outside every
// band gives 0. A sum beyond the binary32 range becomes an infinity of its sign (IEEE rounding);
// an infinite straight length with an opposite infinite fitting sum gives NaN. Neither can come
// from the window, whose count boxes hold at most three characters.
float Calculate(const CalculationInput& input, CalculationState& state);

// Adds count times equivalent length for each kind, in kind order, to state.FittingLength,
// rounding to binary32 after each addition. Counts are used as read, fractions and negatives
// included. A NoClass argument adds nothing.
void AddFittingLengths(SizeClass sizeClass,
                       const std::array<std::string, kFittingKindCount>& countTexts,
                       CalculationState& state);

}  // namespace kolvaran
