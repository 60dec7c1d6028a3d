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

// Parses a result (JSON text) and sets the values JSON cannot carry, from a second JSON text of entries
// [kind, value, ...path]: kind 0 a BigInt from its decimal text, 1 undefined, 2 a number from its text ("NaN",
// "Infinity", "-Infinity"), 3 the image at index `value` of `images`. Every step of a path names an own property of
// the parsed value, so plain assignment writes it in place. The built-ins are taken once, when the runtime's state is
// made, so that a script replacing them later does not change results.
constexpr const char* kResultBuilder = R"js(
(function (parse, toBigInt, toNumber) {
  'use strict';
  return function buildResult(json, late, images) {
    const root = parse(json);
    const entries = parse(late);
    for (let e = 0; e < entries.length; e++) {
      const entry = entries[e];
      const last = entry.length - 1;
      let target = root;
      for (let i = 2; i < last; i++) target = target[entry[i]];
      const kind = entry[0];
      target[entry[last]] = kind === 0 ? toBigInt(entry[1]) : kind === 1 ? undefined
                          : kind === 2 ? toNumber(entry[1]) : images[entry[1]];
    }
    return root;
  };
})
)js";

jsi::Function makeResultBuilder(jsi::Runtime& rt) {
  jsi::Object global = rt.global();
  jsi::Function make = rt.evaluateJavaScript(std::make_shared<jsi::StringBuffer>(kResultBuilder), "zel-results.js")
                           .asObject(rt)
                           .asFunction(rt);
  return make
      .call(rt, global.getPropertyAsObject(rt, "JSON").getProperty(rt, "parse"), global.getProperty(rt, "BigInt"),
            global.getProperty(rt, "Number"))
      .asObject(rt)
      .asFunction(rt);
}

}  // namespace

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

RuntimeState::Names::Names(jsi::Runtime& rt)
    : width(jsi::PropNameID::forAscii(rt, "width")),
      height(jsi::PropNameID::forAscii(rt, "height")),
      stride(jsi::PropNameID::forAscii(rt, "stride")),
      format(jsi::PropNameID::forAscii(rt, "format")),
      orientation(jsi::PropNameID::forAscii(rt, "orientation")),
      buffer(jsi::PropNameID::forAscii(rt, "buffer")) {}

RuntimeState::RuntimeState(jsi::Runtime& rt)
    : names_(rt),
      jsonParse_(rt.global().getPropertyAsObject(rt, "JSON").getPropertyAsFunction(rt, "parse")),
      resultBuilder_(makeResultBuilder(rt)) {}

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
