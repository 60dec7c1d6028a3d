#include "bridge/runtime_state.h"

namespace jsi = facebook::jsi;

namespace zel {
namespace {

// The key of the library's state among a runtime's data.
constexpr jsi::UUID kRuntimeStateKey{0x5a656c31, 0x7274, 0x1e51, 0x8d2c, 0x3f6b1e07a9d4};

}  // namespace

ReleaseQueue::~ReleaseQueue() = default;

void ReleaseQueue::defer(jsi::Value value) noexcept {
  std::unique_lock lock(mutex_);
  if (closed_) {
    lock.unlock();
    return;  // `value` is released here: the runtime is in its teardown
  }
  pending_.push_back(std::move(value));
}

std::vector<jsi::Value> ReleaseQueue::takePending() noexcept {
  std::lock_guard lock(mutex_);
  return std::exchange(pending_, {});
}

void ReleaseQueue::drain() noexcept {
  // Released outside the lock: releasing a value may release a native object that defers another.
  while (true) {
    std::vector<jsi::Value> values = takePending();
    if (values.empty()) return;
  }
}

void ReleaseQueue::close() noexcept {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  drain();
}

RuntimeState& RuntimeState::of(jsi::Runtime& rt) {
  std::shared_ptr<void> data = rt.getRuntimeData(kRuntimeStateKey);
  if (!data) {
    data = std::make_shared<RuntimeState>();
    rt.setRuntimeData(kRuntimeStateKey, data);
  }
  // The runtime keeps its own reference until its teardown.
  return *static_cast<RuntimeState*>(data.get());
}

}  // namespace zel
