// Widgets made at a chosen place in memory. The heap decides where Qt's widgets lie, and a fault
// that tells two objects apart by their addresses instead of their identity shows only when they
// lie the way round it gets wrong: a test makes its own widgets where it needs them to lie.
#pragma once

#include <sys/mman.h>

#include <QtGlobal>
#include <array>
#include <cstddef>

namespace kolvaran::ui::testing {

// The program's static storage lies below the heap, a mapping of its own above it. Each place
// has two slots, the first below the second.
enum class Place { BelowTheHeap, AboveTheHeap };

inline constexpr std::size_t kSlotSize = 1024;

class Slots {
 public:
  static void* Take(Place place, int slot, std::size_t size) {
    if (slot < 0 || slot > 1 || size > kSlotSize) qFatal("no slot %d for %zu bytes", slot, size);
    bool& taken = Instance().taken_[Index(place, slot)];
    if (taken) qFatal("slot %d is taken", slot);
    taken = true;
    return Instance().At(place, slot);
  }
  static void Give(void* room) {
    for (const Place place : {Place::BelowTheHeap, Place::AboveTheHeap}) {
      for (int slot = 0; slot < 2; ++slot) {
        if (Instance().At(place, slot) == room) Instance().taken_[Index(place, slot)] = false;
      }
    }
  }

 private:
  Slots() {
    void* pages =
        mmap(nullptr, sizeof(storage_), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) qFatal("no memory to place widgets in");
    mapped_ = static_cast<std::byte*>(pages);
  }
  static Slots& Instance() {
    static Slots instance;  // static storage; the mapping is never given back
    return instance;
  }
  static std::size_t Index(Place place, int slot) {
    return static_cast<std::size_t>(place) * 2 + static_cast<std::size_t>(slot);
  }
  std::byte* At(Place place, int slot) {
    std::byte* base = place == Place::BelowTheHeap ? storage_ : mapped_;
    return base + static_cast<std::size_t>(slot) * kSlotSize;
  }

  alignas(std::max_align_t) std::byte storage_[2 * kSlotSize];
  std::byte* mapped_ = nullptr;
  std::array<bool, 4> taken_{};
};

// `new (place, slot) Placed<QLineEdit>(...)`: deleted as any widget, by its parent or by hand,
// it leaves its slot to the next one. One widget to a slot at a time.
template <typename Widget>
class Placed final : public Widget {
 public:
  using Widget::Widget;
  static void* operator new(std::size_t size, Place place, int slot) {
    return Slots::Take(place, slot, size);
  }
  // For a constructor that throws.
  static void operator delete(void* room, Place, int) { Slots::Give(room); }
  static void operator delete(void* room) { Slots::Give(room); }
};

}  // namespace kolvaran::ui::testing
