#pragma once
// What the library keeps per JS runtime, and how native objects hold JS values safely.
//
// The engine may destroy a host object or an ArrayBuffer's native storage on its collector thread, and destroying a
// jsi:: value there calls into the engine, which waits for the JS lock the JS thread holds (a deadlock), or runs
// inside a finalizer, where the engine may not be called. So a native object never destroys a jsi:: value itself:
// it holds the value as a HeldValue, whose destruction hands the value to its runtime's release queue. The JS
// thread empties the queue at the start of every library call and host object access; the runtime's teardown
// empties it last, and from then on (the engine is finishing its last collection) a value is released at once.

#include <jsi/jsi.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace zel {

class ReleaseQueue {
 public:
  ReleaseQueue() = default;
  ReleaseQueue(const ReleaseQueue&) = delete;
  ReleaseQueue& operator=(const ReleaseQueue&) = delete;
  ~ReleaseQueue();

  // A value, or a weak reference (whose release needs the engine too).
  using Pending = std::variant<facebook::jsi::Value, facebook::jsi::WeakObject>;

  // From any thread: keeps `value` for release on the JS thread (at once after close()).
  void defer(Pending value) noexcept;
  // On the JS thread, outside any finalizer: releases every value deferred so far.
  void drain() noexcept;
  // At the runtime's teardown: releases what is pending, and every value deferred from now on at once.
  void close() noexcept;

 private:
  std::vector<Pending> takePending() noexcept;

  std::mutex mutex_;
  std::vector<Pending> pending_;
  std::atomic<bool> hasPending_{false};  // lets drain() skip the lock when nothing waits
  bool closed_ = false;
};

template <typename T>
class RuntimeData;

// The library's state for one runtime. It lives as long as the runtime: the runtime owns it and destroys it at
// teardown, so a new runtime (after a reload, possibly at the same address) starts with a fresh one.
class RuntimeState {
 public:
  explicit RuntimeState(facebook::jsi::Runtime& rt);
  RuntimeState(const RuntimeState&) = delete;
  RuntimeState& operator=(const RuntimeState&) = delete;
  ~RuntimeState();

  // The state of `rt`, made on first use. JS thread only.
  static RuntimeState& of(facebook::jsi::Runtime& rt);

  const std::shared_ptr<ReleaseQueue>& releases() const { return releases_; }

 private:
  template <typename T>
  friend class RuntimeData;

  // One module's data, in its slot.
  struct Data {
    virtual ~Data() = default;
  };
  template <typename T>
  struct DataOf final : Data {
    explicit DataOf(facebook::jsi::Runtime& rt) : value(rt) {}
    T value;
  };
  using MakeData = std::unique_ptr<Data> (*)(facebook::jsi::Runtime& rt);
  // Adds a slot whose data every state makes with `make`; returns its index. Called while the library loads.
  static size_t addSlot(MakeData make);
  // The makers of the data of every slot, in the order the slots were added. Written while the library loads,
  // read-only once it has loaded; never destroyed.
  static std::vector<MakeData>& slotMakers();
  // The data in slot `index`, of type T.
  template <typename T>
  T& data(size_t index) {
    return static_cast<DataOf<T>&>(*slots_.data[index]).value;
  }

  // The data of every slot, made in the order of the slots and destroyed in the reverse order.
  struct Slots {
    Slots() = default;
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    ~Slots();
    std::vector<std::unique_ptr<Data>> data;
  };

  class Anchor;
  // Makes `self` (this state) live until the runtime's teardown without the runtime's data.
  void anchor(facebook::jsi::Runtime& rt, const std::shared_ptr<RuntimeState>& self);

  std::shared_ptr<ReleaseQueue> releases_ = std::make_shared<ReleaseQueue>();
  Slots slots_;
  facebook::jsi::Runtime* runtime_ = nullptr;    // set with anchor_
  std::optional<facebook::jsi::Object> anchor_;  // the JS object of the Anchor that owns this state, if any
};

// Data that a module keeps for each runtime (the result builder, the plain-image reader): a slot in every runtime's
// state, declared once as a constant at namespace scope, which adds itself while the library loads. Every state
// makes the data of each slot, as `T(rt)`, when it is made itself (at the runtime's first use of the library, so
// that what the data takes from the runtime is taken then), in the order the slots were added; the data lives as
// long as the runtime and goes at its teardown, once the release queue is closed, in the reverse order. Making it
// may not use the runtime's state (it is not made yet).
template <typename T>
class RuntimeData {
 public:
  RuntimeData() : index_(RuntimeState::addSlot(&make)) {}
  RuntimeData(const RuntimeData&) = delete;
  RuntimeData& operator=(const RuntimeData&) = delete;

  // The data of `rt`. JS thread only.
  T& of(facebook::jsi::Runtime& rt) const { return RuntimeState::of(rt).template data<T>(index_); }

 private:
  static std::unique_ptr<RuntimeState::Data> make(facebook::jsi::Runtime& rt) {
    return std::make_unique<RuntimeState::DataOf<T>>(rt);
  }

  size_t index_;
};

// Releases what native objects let go of since the last call. Every entry point from JS calls it first.
inline void releaseDeferredValues(facebook::jsi::Runtime& rt) { RuntimeState::of(rt).releases()->drain(); }

// A JS value (an Object or a kind derived from it, or a WeakObject) held by a native object that the engine may
// destroy on any thread. Made and used on the JS thread only; its destruction defers the release to the JS thread.
template <typename T>
class HeldValue {
 public:
  HeldValue(facebook::jsi::Runtime& rt, T value) : queue_(RuntimeState::of(rt).releases()), value_(std::move(value)) {}
  HeldValue(const HeldValue&) = delete;
  HeldValue& operator=(const HeldValue&) = delete;
  ~HeldValue() { queue_->defer(ReleaseQueue::Pending(std::move(value_))); }

  const T& get() const { return value_; }

 private:
  std::shared_ptr<ReleaseQueue> queue_;
  T value_;
};

}  // namespace zel
