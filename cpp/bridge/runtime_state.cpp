#include "bridge/runtime_state.h"

#include <atomic>

namespace jsi = facebook::jsi;

namespace zel {
namespace {

// The key of the library's state among a runtime's data.
constexpr jsi::UUID kRuntimeStateKey{0x5a656c31, 0x7274, 0x1e51, 0x8d2c, 0x3f6b1e07a9d4};

// Counts the states destroyed, so that a thread's remembered state is known to be stale once any runtime has gone
// (a new runtime may be made at the address of a destroyed one).
std::atomic<std::uint64_t> gStatesDestroyed{0};

struct RememberedState {
  jsi::Runtime* runtime = nullptr;
  RuntimeState* state = nullptr;
  std::uint64_t destroyed = 0;
};
#ifdef __ANDROID__
thread_local RememberedState tLastState;
#else
// Static TLS on glibc hosts, as for the attach flag (see java_env.cpp).
[[gnu::tls_model("initial-exec")]] thread_local RememberedState tLastState;
#endif

}  // namespace

ReleaseQueue::~ReleaseQueue() = default;

void ReleaseQueue::defer(Pending value) noexcept {
  std::unique_lock lock(mutex_);
  if (closed_) {
    lock.unlock();
    return;  // `value` is released here: the runtime is in its teardown
  }
  pending_.push_back(std::move(value));
}

std::vector<ReleaseQueue::Pending> ReleaseQueue::takePending() noexcept {
  std::lock_guard lock(mutex_);
  return std::exchange(pending_, {});
}

void ReleaseQueue::drain() noexcept {
  // Released outside the lock: releasing a value may release a native object that defers another.
  while (true) {
    std::vector<Pending> values = takePending();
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

RuntimeState::Names::Names(jsi::Runtime& rt)
    : width(jsi::PropNameID::forAscii(rt, "width")),
      height(jsi::PropNameID::forAscii(rt, "height")),
      stride(jsi::PropNameID::forAscii(rt, "stride")),
      format(jsi::PropNameID::forAscii(rt, "format")),
      orientation(jsi::PropNameID::forAscii(rt, "orientation")),
      buffer(jsi::PropNameID::forAscii(rt, "buffer")) {}

RuntimeState::RuntimeState(jsi::Runtime& rt)
    : names_(rt), jsonParse_(rt.global().getPropertyAsObject(rt, "JSON").getPropertyAsFunction(rt, "parse")) {}

RuntimeState::~RuntimeState() {
  releases_->close();
  gStatesDestroyed.fetch_add(1, std::memory_order_release);
}

RuntimeState& RuntimeState::of(jsi::Runtime& rt) {
  RememberedState& last = tLastState;
  const std::uint64_t destroyed = gStatesDestroyed.load(std::memory_order_acquire);
  if (last.runtime == &rt && last.destroyed == destroyed) return *last.state;
  std::shared_ptr<void> data = rt.getRuntimeData(kRuntimeStateKey);
  if (!data) {
    data = std::make_shared<RuntimeState>(rt);
    rt.setRuntimeData(kRuntimeStateKey, data);
  }
  // The runtime keeps its own reference until its teardown.
  last = {&rt, static_cast<RuntimeState*>(data.get()), destroyed};
  return *last.state;
}

}  // namespace zel
