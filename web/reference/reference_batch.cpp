// The native core over a file of cases, for the web edition's differential test and benchmark:
// each case is ten texts in the page's order (straight length, diameter, the eight counts), each
// ended by a NUL byte. Writes each result text on a line of its own; with --repeat N, calculates
// every case N times instead and writes the nanoseconds one calculation took, on average.
// Usage: kolvaran_reference_batch [--repeat N] CASES
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation.h"
#include "calc/number_text.h"
#include "web/page_texts.h"

namespace {

// The page's work for one case: the texts become an input, and the result a text.
std::string Result(const std::vector<std::string>& texts) {
  kolvaran::CalculationState state;
  const kolvaran::CalculationInput input = kolvaran::web::PageInput(
      [&texts](std::size_t at) -> const std::string& { return texts[at]; });
  return kolvaran::FormatSingle(kolvaran::Calculate(input, state));
}

bool ReadCases(const char* path, std::vector<std::vector<std::string>>& cases) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::vector<std::string> texts(1);
  int c = 0;
  while ((c = std::fgetc(file)) != EOF) {
    if (c != '\0') {
      texts.back() += static_cast<char>(c);
    } else if (texts.size() < kolvaran::web::kPageTextCount) {
      texts.emplace_back();
    } else {
      cases.push_back(std::move(texts));
      texts.assign(1, std::string());
    }
  }
  const bool whole = texts.size() == 1 && texts.front().empty() && std::ferror(file) == 0;
  std::fclose(file);
  return whole;
}

int Time(const std::vector<std::vector<std::string>>& cases, long repeat) {
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long round = 0; round < repeat; ++round) {
    for (const auto& texts : cases) bytes += Result(texts).size();
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  const double each =
      took.count() / (static_cast<double>(repeat) * static_cast<double>(cases.size()));
  std::array<char, 64> text{};
  char* end =
      std::to_chars(text.data(), text.data() + text.size(), each, std::chars_format::fixed, 1).ptr;
  std::string line(text.data(), end);
  end = std::to_chars(text.data(), text.data() + text.size(), bytes).ptr;
  // The lengths' sum keeps the calculations from being optimised away.
  line += " ns per calculation (" + std::string(text.data(), end) + " result bytes)\n";
  std::fputs(line.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long repeat = 0;
  const char* path = argc == 2 ? argv[1] : nullptr;
  if (argc == 4 && std::string_view(argv[1]) == "--repeat") {
    const std::string_view count = argv[2];
    const auto parsed = std::from_chars(count.data(), count.data() + count.size(), repeat);
    if (parsed.ec == std::errc() && parsed.ptr == count.data() + count.size() && repeat > 0) {
      path = argv[3];
    }
  }
  if (path == nullptr) {
    std::fputs("usage: kolvaran_reference_batch [--repeat N] CASES\n", stderr);
    return 2;
  }
  std::vector<std::vector<std::string>> cases;
  if (!ReadCases(path, cases)) {
    std::fprintf(stderr, "cannot read %s, or it ends inside a case\n", path);
    return 1;
  }
  if (repeat > 0) return Time(cases, repeat);
  for (const auto& texts : cases) {
    std::fputs(Result(texts).c_str(), stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
