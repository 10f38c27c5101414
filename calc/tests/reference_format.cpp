#include "calc/tests/reference_format.h"

#include <locale.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "calc/float_from_chars.h"

namespace kolvaran::testing {
namespace {

// "%.7g" in the C locale, whatever the global one is.
std::string FormatInCLocale(double value) {
  char text[64];
#ifdef _WIN32
  // Windows has no uselocale(): the C setting is made this thread's own for the call.
  _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "C");
  std::snprintf(text, sizeof text, "%.7g", value);
  std::setlocale(LC_NUMERIC, previous.c_str());
#else
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const locale_t previous = uselocale(cLocale);
  std::snprintf(text, sizeof text, "%.7g", value);
  uselocale(previous);
#endif
  return text;
}

}  // namespace

std::string ReferenceFormatSingle(float value) {
  std::string digits = FormatInCLocale(static_cast<double>(value));
  if (digits.find("nan") != std::string::npos) return " NaN";
  const bool negative = digits[0] == '-';
  if (negative) digits.erase(0, 1);
  const std::string sign = negative && value != 0 ? "-" : " ";
  if (digits == "inf") return sign + "Infinity";
  if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
  if (const auto e = digits.find('e'); e != std::string::npos) digits[e] = 'E';
  return sign + digits;
}

std::string ExpectedReadBack(const std::string& text) {
  static const std::pair<std::string_view, std::string_view> kPowersOfTenReadBelow[] = {
      {" 1E+28", " 9.999999E+27"},
      {"-1E+28", "-9.999999E+27"},
      {" 1E-38", " 9.999999E-39"},
      {"-1E-38", "-9.999999E-39"},
  };
  for (const auto& [written, readBack] : kPowersOfTenReadBelow) {
    if (text == written) return std::string(readBack);
  }
  return text;
}

float FloatFromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::vector<float> SampledFloats() {
  std::vector<float> samples;
  for (std::uint64_t i = 0; i < (std::uint64_t{1} << 32); i += 65537) {
    samples.push_back(FloatFromBits(static_cast<std::uint32_t>(i)));
  }
  for (int power = -45; power <= 38; ++power) {
    const std::string text = "1e" + std::to_string(power);
    float nearest = 0;
    FloatFromChars(text.data(), text.data() + text.size(), nearest);
    for (const float sign : {1.0f, -1.0f}) {
      float below = sign * nearest;
      float above = sign * nearest;
      samples.push_back(above);
      for (int step = 0; step < 32; ++step) {
        below = std::nextafter(below, 0.0f);
        above = std::nextafter(above, sign * std::numeric_limits<float>::infinity());
        samples.push_back(below);
        samples.push_back(above);
      }
    }
  }
  return samples;
}

}  // namespace kolvaran::testing
