// An independent reference for FormatSingle, for tests only: the C library's "%.7g" (in the C
// locale, whatever the global one is) reshaped into the result label's form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kolvaran::testing {

std::string ReferenceFormatSingle(float value);

// What FormatSingle(float(ReadNumber(text))) gives for a text FormatSingle wrote: the text itself,
// except for two powers of ten. Seven digits do not always single out a binary32 value: the one
// nearest to 10^28 (and, among subnormals, to 10^-38) lies more than half a seventh-digit unit of
// the decade below under the power, so it is written with the decade below's digits. Found by
// sweeping all 2^32 patterns; the C library's "%.7g" read back with strtof behaves the same.
std::string ExpectedReadBack(const std::string& text);

float FloatFromBits(std::uint32_t bits);

// Every 65537th bit pattern (65537 is odd, so the walk spreads over all signs and exponents),
// plus 32 neighbours on each side of the binary32 value nearest to every power of ten from
// 10^-45 to 10^38, both signs, where the exponent-form switches and digit counts change.
std::vector<float> SampledFloats();

}  // namespace kolvaran::testing
