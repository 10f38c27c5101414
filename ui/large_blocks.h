// Large blocks of memory handed back to the system as soon as they are freed.
#pragma once

namespace kolvaran::ui {

// glibc's malloc raises its threshold for mapping a block to the size of every mapped block
// freed, and the one for giving back the heap's free top to twice that. After one long text the
// megabytes that its copies and layout went through stay with the process, in the box or not.
// Fixed thresholds (glibc's starting ones) map each large block and unmap it when freed. Other
// C libraries are left as they are.
void ReturnLargeBlocksWhenFreed();

}  // namespace kolvaran::ui
