#include "js/runtime_state.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "js/thread_local.h"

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
ZEL_THREAD_LOCAL RememberedState tLastState;

// The states that their runtime could not keep among its data (see RuntimeState::of), by runtime. Lives as long as
// the process: a runtime may end while another thread looks up its own.
struct AnchoredStates {
  std::mutex mutex;
  std::unordered_map<jsi::Runtime*, std::weak_ptr<RuntimeState>> states;
};

AnchoredStates& anchoredStates() {
  static auto* states = new AnchoredStates();
  return *states;
}

std::shared_ptr<RuntimeState> anchoredState(jsi::Runtime& rt) {
  AnchoredStates& anchored = anchoredStates();
  std::lock_guard lock(anchored.mutex);
  auto it = anchored.states.find(&rt);
  return it != anchored.states.end() ? it->second.lock() : nullptr;
}

}  // namespace

// Owns a state that its runtime could not keep among its data. The state holds the JS object of its anchor, so
// nothing collects the anchor while the runtime lives; the engine finalizes it with everything else at the runtime's
// teardown, and the state goes with it.
class RuntimeState::Anchor final : public jsi::HostObject {
 public:
  explicit Anchor(std::shared_ptr<RuntimeState> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<RuntimeState> state_;
};

ReleaseQueue::~ReleaseQueue() = default;

void ReleaseQueue::defer(Pending value) noexcept {
  std::unique_lock lock(mutex_);
  if (closed_) {
    lock.unlock();
    return;  // `value` is released here: the runtime is in its teardown
  }
  pending_.push_back(std::move(value));
  hasPending_.store(true, std::memory_order_release);
}

std::vector<ReleaseQueue::Pending> ReleaseQueue::takePending() noexcept {
  if (!hasPending_.load(std::memory_order_acquire)) return {};
  std::lock_guard lock(mutex_);
  hasPending_.store(false, std::memory_order_relaxed);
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

std::vector<RuntimeState::MakeData>& RuntimeState::slotMakers() {
  static auto* makers = new std::vector<MakeData>();
  return *makers;
}

RuntimeState::RuntimeState(jsi::Runtime& rt) {
  for (MakeData make : slotMakers()) slots_.data.push_back(make(rt));
}

RuntimeState::Slots::~Slots() {
  while (!data.empty()) data.pop_back();
}

size_t RuntimeState::addSlot(MakeData make) {
  std::vector<MakeData>& makers = slotMakers();
  makers.push_back(make);
  return makers.size() - 1;
}

void RuntimeState::anchor(jsi::Runtime& rt, const std::shared_ptr<RuntimeState>& self) {
  runtime_ = &rt;
  anchor_.emplace(jsi::Object::createFromHostObject(rt, std::make_shared<Anchor>(self)));
  AnchoredStates& anchored = anchoredStates();
  std::lock_guard lock(anchored.mutex);
  anchored.states.insert_or_assign(&rt, self);
}

RuntimeState::~RuntimeState() {
  if (anchor_) {
    AnchoredStates& anchored = anchoredStates();
    std::lock_guard lock(anchored.mutex);
    anchored.states.erase(runtime_);
  }
  releases_->close();
  gStatesDestroyed.fetch_add(1, std::memory_order_release);
}

RuntimeState& RuntimeState::of(jsi::Runtime& rt) {
  RememberedState& last = tLastState;
  const std::uint64_t destroyed = gStatesDestroyed.load(std::memory_order_acquire);
  if (last.runtime == &rt && last.destroyed == destroyed) return *last.state;
  std::shared_ptr<void> data = rt.getRuntimeData(kRuntimeStateKey);
  if (!data) data = anchoredState(rt);
  if (!data) {
    auto state = std::make_shared<RuntimeState>(rt);
    try {
      rt.setRuntimeData(kRuntimeStateKey, state);
    } catch (const jsi::JSError&) {
      // JSI's own runtime data (for engines without theirs) keeps its clean-up object on the global object, which a
      // script may have made non-extensible: the data would go at the next collection, with the runtime still alive.
      state->anchor(rt, state);
    }
    data = std::move(state);
  }
  // The runtime keeps its own reference until its teardown.
  last = {&rt, static_cast<RuntimeState*>(data.get()), destroyed};
  return *last.state;
}

}  // namespace zel
