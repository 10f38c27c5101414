// The opt-in sweeps split their work into one contiguous share per thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace kolvaran::testing {

// Runs work(thread, first, last) for the shares of [0, total) on `threads` threads and returns
// the wall time in seconds. The shares differ in size by at most one.
template <typename Work>
double RunInShares(std::uint64_t total, unsigned threads, Work work) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back(work, t, total * t / threads, total * (t + 1) / threads);
  }
  for (std::thread& worker : workers) worker.join();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

}  // namespace kolvaran::testing
