#include "ui/large_blocks.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kolvaran::ui {

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  constexpr int kLargeBlock = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
  mallopt(M_TRIM_THRESHOLD, kLargeBlock);
#endif
}

}  // namespace kolvaran::ui
