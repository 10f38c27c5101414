// Arbitrary bytes into ReadNumber, FormatSingle and Calculate. Beyond crashes and undefined
// behaviour it checks the properties the window relies on.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "calc/number_text.h"
#include "calc/tests/reference_read.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') kept.push_back(c);
  }
  return kept;
}

bool SameDouble(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

void CheckReadAndFormat(std::string_view text) {
  const double value = kolvaran::ReadNumber(text);
  Require(!std::isnan(value));
  // Blanks never matter, wherever they stand.
  Require(SameDouble(value, kolvaran::ReadNumber(WithoutBlanks(text))));
  // The exact short path and the general scan agree with from_chars on the blank-free form.
  Require(SameDouble(value, kolvaran::testing::ReferenceReadNumber(text)));
  const std::string shown = kolvaran::FormatSingle(static_cast<float>(value));
  Require(!shown.empty() && (shown[0] == ' ' || shown[0] == '-'));
  Require(shown.size() <= 13);  // "-1.234567E+38" is the longest text
  Require(shown.find(',') == std::string::npos);
}

// Ten texts separated by NUL bytes: straight length, diameter, eight counts.
kolvaran::CalculationInput SplitIntoInput(std::string_view data) {
  std::array<std::string, 10> texts;
  std::size_t field = 0;
  for (const char c : data) {
    if (c == '\0' && field + 1 < texts.size()) {
      ++field;
    } else {
      texts[field].push_back(c);
    }
  }
  kolvaran::CalculationInput input{texts[0], texts[1], {}};
  for (std::size_t i = 0; i < input.CountTexts.size(); ++i) input.CountTexts[i] = texts[i + 2];
  return input;
}

void CheckCalculate(std::string_view data) {
  const kolvaran::CalculationInput input = SplitIntoInput(data);
  kolvaran::CalculationState state;
  const float result = kolvaran::Calculate(input, state);
  Require(std::isnan(result) ? std::isnan(state.EffectiveLength) : result == state.EffectiveLength);
  if (kolvaran::SelectSizeClass(state.InnerDiameter) == kolvaran::SizeClass::NoClass) {
    Require(result == 0.0f && state.StraightLength == 0.0f && state.FittingLength == 0.0f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckReadAndFormat(text);
  CheckCalculate(text);
  return 0;
}
