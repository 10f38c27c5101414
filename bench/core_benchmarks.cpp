// The core's conversions beside the standard and C-library calls they replace, on the same
// inputs, so that one run gives the ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "calc/float_from_chars.h"
#include "calc/number_text.h"

namespace {

// What the window hands the reader: a list entry, typed lengths, the counts' initial text.
constexpr std::array<std::string_view, 5> kTexts = {
    "27.2  (1\", DN 25)", "10", "0", "25.5", "155.4  (6\", DN 150)",
};
constexpr std::array<float, 6> kValues = {26.9f, 441.0f, 0.0f, 53.6f, -18.0f, 12345678.0f};

void BM_ReadNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string_view text : kTexts) benchmark::DoNotOptimize(kolvaran::ReadNumber(text));
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(kTexts.size()));
}
BENCHMARK(BM_ReadNumber);

// Texts the one-pass path leaves to the general scan and from_chars (fast_float with libc++):
// more than 19 digits, a power of ten beyond 10^22, blanks inside.
constexpr std::array<std::string_view, 4> kLongTexts = {
    "3.14159265358979323846",
    "6.02214076e40",
    "1 234.5",
    "0.000000000000000000000000000000000000001",
};

void BM_ReadNumberLongTexts(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string_view text : kLongTexts) {
      benchmark::DoNotOptimize(kolvaran::ReadNumber(text));
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(kLongTexts.size()));
}
BENCHMARK(BM_ReadNumberLongTexts);

void BM_FromChars(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string_view text : kTexts) {
      double value = 0;
      kolvaran::FloatFromChars(text.data(), text.data() + text.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(kTexts.size()));
}
BENCHMARK(BM_FromChars);

void BM_Strtod(benchmark::State& state) {
  // strtod needs terminated strings; the copies are made once, outside the loop.
  std::array<std::string, kTexts.size()> texts;
  for (std::size_t i = 0; i < kTexts.size(); ++i) texts[i] = kTexts[i];
  for (auto _ : state) {
    for (const std::string& text : texts)
      benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(kTexts.size()));
}
BENCHMARK(BM_Strtod);

void BM_FormatSingle(benchmark::State& state) {
  for (auto _ : state) {
    for (const float value : kValues) benchmark::DoNotOptimize(kolvaran::FormatSingle(value));
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(kValues.size()));
}
BENCHMARK(BM_FormatSingle);

void BM_ToChars(benchmark::State& state) {
  for (auto _ : state) {
    for (const float value : kValues) {
      char text[32];
      // Not const: Google Benchmark 1.8 deprecates DoNotOptimize on a const value, which the
      // compiler may fold.
      auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
      benchmark::DoNotOptimize(text);
      benchmark::DoNotOptimize(result.ptr);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(kValues.size()));
}
BENCHMARK(BM_ToChars);

void BM_Snprintf(benchmark::State& state) {
  for (auto _ : state) {
    for (const float value : kValues) {
      char text[32];
      benchmark::DoNotOptimize(
          std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value)));
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(kValues.size()));
}
BENCHMARK(BM_Snprintf);

void BM_Calculate(benchmark::State& state) {
  const std::array<kolvaran::CalculationInput, 3> inputs = {{
      {"10", "27.2  (1\", DN 25)", {"2", "0", "0", "0", "3", "0", "0", "0"}},
      {"25.5", "53.0  (2\", DN 50)", {"1", "1", "1", "1", "1", "1", "1", "1"}},
      {"100", "155.4  (6\", DN 150)", {"1", "2", "3", "4", "5", "6", "7", "8"}},
  }};
  kolvaran::CalculationState calculation;
  for (auto _ : state) {
    for (const kolvaran::CalculationInput& input : inputs) {
      benchmark::DoNotOptimize(kolvaran::Calculate(input, calculation));
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(inputs.size()));
}
BENCHMARK(BM_Calculate);

}  // namespace

BENCHMARK_MAIN();
