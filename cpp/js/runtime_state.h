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
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "results/result_builder.h"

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

// The number properties of a plain JS image, in the order they are read.
inline constexpr const char* kImageNumberNames[] = {"width", "height", "stride", "format", "orientation"};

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

  // Reads a plain JS image's properties in the order and the way the library always has: each of
  // kImageNumberNames tested with `in`, then read, stopping at the first that holds no number; then "buffer".
  struct PlainImage {
    double numbers[std::size(kImageNumberNames)] = {};
    unsigned present = 0;        // the mask of the properties present, in kImageNumberNames' order ("buffer" is 32)
    int wrong = -1;              // the index of the first that was not a number (-1 for none)
    facebook::jsi::Value value;  // that property's value, or else "buffer"'s
  };
  PlainImage readImage(facebook::jsi::Runtime& rt, const facebook::jsi::Object& object) const;

  // Makes the large values the library returns (see result_builder.h).
  ResultBuilder& results() { return results_; }

 private:
  class Anchor;
  // Makes `self` (this state) live until the runtime's teardown without the runtime's data.
  void anchor(facebook::jsi::Runtime& rt, const std::shared_ptr<RuntimeState>& self);

  std::shared_ptr<ReleaseQueue> releases_ = std::make_shared<ReleaseQueue>();
  // Engines that compile JS read an image by one call of a function compiled once, which leaves the numbers in
  // memory of the library's own; on the others JSI calls by names made once are faster.
  std::shared_ptr<facebook::jsi::MutableBuffer> imageNumbers_;
  std::optional<facebook::jsi::Function> imageReader_;
  std::vector<facebook::jsi::PropNameID> imageNames_;  // kImageNumberNames, then "buffer"
  ResultBuilder results_;
  facebook::jsi::Runtime* runtime_ = nullptr;    // set with anchor_
  std::optional<facebook::jsi::Object> anchor_;  // the JS object of the Anchor that owns this state, if any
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
