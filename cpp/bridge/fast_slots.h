#pragma once
// Lookups already made, readable without a lock (see FastSlots).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace zel {

// Lookups already made, readable without a lock: a fixed table of slots filled once each
// and never changed again. A key is up to three addresses (a class, a name, a descriptor: the names are constants,
// so an address names one text) and a loader generation.
class FastSlots {
 public:
  void* find(const void* a, const void* b, const void* c, std::uint64_t generation) const {
    for (size_t i = start(a, b, c, generation), n = 0; n < kProbes; ++n, i = (i + 1) % kSlots) {
      const Slot& slot = slots_[i];
      if (!slot.ready.load(std::memory_order_acquire)) return nullptr;
      if (slot.a == a && slot.b == b && slot.c == c && slot.generation == generation) return slot.value;
    }
    return nullptr;
  }
  // Fills a slot (writers take turns; readers never wait). A full neighbourhood keeps nothing: the caller's own
  // locked path must still answer.
  void keep(const void* a, const void* b, const void* c, std::uint64_t generation, void* value) {
    std::lock_guard lock(mutex_);
    for (size_t i = start(a, b, c, generation), n = 0; n < kProbes; ++n, i = (i + 1) % kSlots) {
      Slot& slot = slots_[i];
      if (slot.ready.load(std::memory_order_relaxed)) {
        if (slot.a == a && slot.b == b && slot.c == c && slot.generation == generation) return;
        continue;
      }
      slot.a = a;
      slot.b = b;
      slot.c = c;
      slot.generation = generation;
      slot.value = value;
      slot.ready.store(true, std::memory_order_release);
      return;
    }
  }

 private:
  static constexpr size_t kSlots = 4096;
  static constexpr size_t kProbes = 16;
  struct Slot {
    std::atomic<bool> ready{false};
    const void* a = nullptr;
    const void* b = nullptr;
    const void* c = nullptr;
    std::uint64_t generation = 0;
    void* value = nullptr;
  };
  static size_t start(const void* a, const void* b, const void* c, std::uint64_t generation) {
    const auto h = std::hash<const void*>();
    return (h(a) * 31 ^ h(b) * 131 ^ h(c) * 1031 ^ static_cast<size_t>(generation) * 7919) % kSlots;
  }

  std::mutex mutex_;
  Slot slots_[kSlots];
};

// The process's table of lookups made: JNI classes and member IDs, and the converters' member tables.
FastSlots& fastSlots();

}  // namespace zel
