// Checks FormatSingle against the reference, and the read-back, for all 2^32 binary32 bit
// patterns on every core. Opt-in: it takes minutes, not seconds.
#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "calc/number_text.h"
#include "calc/tests/reference_format.h"
#include "calc/tests/sweep_shares.h"

namespace {

using kolvaran::FormatSingle;
using kolvaran::ReadNumber;
using kolvaran::testing::ExpectedReadBack;
using kolvaran::testing::FloatFromBits;
using kolvaran::testing::ReferenceFormatSingle;

struct Tally {
  std::atomic<std::uint64_t> formatMismatches{0};
  std::atomic<std::uint64_t> readBackMismatches{0};
  std::mutex reportMutex;
};

void Report(Tally& tally, std::uint32_t bits, const std::string& what) {
  const std::lock_guard lock(tally.reportMutex);
  std::printf("0x%08" PRIx32 ": %s\n", bits, what.c_str());
}

void SweepRange(std::uint64_t first, std::uint64_t last, Tally& tally) {
  for (std::uint64_t i = first; i < last; ++i) {
    const auto bits = static_cast<std::uint32_t>(i);
    const float value = FloatFromBits(bits);
    const std::string text = FormatSingle(value);
    if (text != ReferenceFormatSingle(value) && tally.formatMismatches++ < 20) {
      Report(tally, bits, "\"" + text + "\" != \"" + ReferenceFormatSingle(value) + "\"");
    }
    if (std::isfinite(value)) {
      const std::string again = FormatSingle(static_cast<float>(ReadNumber(text)));
      if (again != ExpectedReadBack(text) && tally.readBackMismatches++ < 20) {
        Report(tally, bits, "\"" + text + "\" reads back as \"" + again + "\"");
      }
    }
  }
}

}  // namespace

int main() {
  constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  Tally tally;
  const double seconds = kolvaran::testing::RunInShares(
      kPatterns, threads, [&tally](unsigned, std::uint64_t first, std::uint64_t last) {
        SweepRange(first, last, tally);
      });
  std::printf("%" PRIu64 " bit patterns on %u threads in %.1f s: %" PRIu64
              " format mismatches, %" PRIu64 " read-back mismatches\n",
              kPatterns, threads, seconds, tally.formatMismatches.load(),
              tally.readBackMismatches.load());
  return tally.formatMismatches == 0 && tally.readBackMismatches == 0 ? 0 : 1;
}
