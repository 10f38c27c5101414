// Compares ReadNumber with from_chars on the blank-free form over many random grammar texts, on
// every core. Opt-in: a billion texts take minutes. Arguments: millions of texts (1000) and
// threads (all cores).
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "calc/tests/reference_read.h"
#include "calc/tests/sweep_shares.h"

namespace {

using kolvaran::testing::CompareWithReference;
using kolvaran::testing::RandomNumberTexts;

struct Tally {
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex reportMutex;
};

void SweepTexts(std::uint64_t seed, std::uint64_t count, Tally& tally) {
  RandomNumberTexts texts(seed);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string difference = CompareWithReference(texts.Next());
    if (!difference.empty() && tally.mismatches++ < 20) {
      const std::lock_guard lock(tally.reportMutex);
      std::printf("%s\n", difference.c_str());
    }
  }
}

std::uint64_t Argument(int argc, char** argv, int index, std::uint64_t fallback) {
  if (argc <= index) return fallback;
  std::uint64_t value = fallback;
  std::from_chars(argv[index], argv[index] + std::strlen(argv[index]), value);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t texts = Argument(argc, argv, 1, 1000) * 1'000'000;
  const auto threads = static_cast<unsigned>(
      Argument(argc, argv, 2, std::max(1u, std::thread::hardware_concurrency())));
  Tally tally;
  const double seconds = kolvaran::testing::RunInShares(
      texts, threads, [&tally](unsigned thread, std::uint64_t first, std::uint64_t last) {
        SweepTexts(0x6b6f6c76u + thread, last - first, tally);
      });
  std::printf("%" PRIu64 " random texts on %u threads in %.1f s: %" PRIu64 " mismatches\n", texts,
              threads, seconds, tally.mismatches.load());
  return tally.mismatches == 0 ? 0 : 1;
}
