// The native core over a file of cases, for the web edition's differential test: each case is
// ten texts in the page's order (straight length, diameter, the eight counts), each ended by a
// NUL byte; each result text is written on a line of its own.
// Usage: kolvaran_reference_batch CASES
#include <cstdio>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/number_text.h"

namespace {

constexpr std::size_t kTextsPerCase = 2 + kolvaran::kFittingKindCount;

kolvaran::CalculationInput Input(const std::vector<std::string>& texts) {
  kolvaran::CalculationInput input;
  input.StraightLengthText = texts[0];
  input.DiameterText = texts[1];
  for (std::size_t kind = 0; kind < kolvaran::kFittingKindCount; ++kind) {
    input.CountTexts[kind] = texts[2 + kind];
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kolvaran_reference_batch CASES\n", stderr);
    return 2;
  }
  std::FILE* cases = std::fopen(argv[1], "rb");
  if (cases == nullptr) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> texts(1);
  int c = 0;
  while ((c = std::fgetc(cases)) != EOF) {
    if (c != '\0') {
      texts.back() += static_cast<char>(c);
      continue;
    }
    if (texts.size() < kTextsPerCase) {
      texts.emplace_back();
      continue;
    }
    kolvaran::CalculationState state;
    const std::string result = kolvaran::FormatSingle(kolvaran::Calculate(Input(texts), state));
    std::fputs(result.c_str(), stdout);
    std::fputc('\n', stdout);
    texts.assign(1, std::string());
  }
  const bool whole = texts.size() == 1 && texts.front().empty() && std::ferror(cases) == 0;
  std::fclose(cases);
  if (!whole) {
    std::fputs("the cases end inside a case\n", stderr);
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
