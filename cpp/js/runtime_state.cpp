#include "js/runtime_state.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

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

// Reads a plain image's properties in the order and the way the library always has (each tested with `in`, then
// read), stopping at the first number property that holds no number. One call in place of a dozen into the engine.
// The numbers reach `out` only when the function returns: a getter may call the library, and so this function, again.
// Written out name by name (no loop, no array), so that a call costs the engine a few nanoseconds.
std::string imageReaderSource() {
  std::string body;
  std::string numbers;
  for (size_t i = 0; i < std::size(kImageNumberNames); ++i) {
    const std::string name = std::string("'") + kImageNumberNames[i] + "'";
    const std::string index = std::to_string(i);
    numbers += "let v" + index + " = 0; ";
    body += "    if (" + name + " in o) {\n      const v = o[" + name +
            "];\n      present |= " + std::to_string(1 << i) +
            ";\n      if (typeof v !== 'number') {\n        wrong = " + index +
            ";\n        result = v;\n        break read;\n      }\n      v" + index + " = v;\n    }\n";
  }
  std::string write;
  for (size_t i = 0; i < std::size(kImageNumberNames); ++i) {
    write += "  out[" + std::to_string(i) + "] = v" + std::to_string(i) + ";\n";
  }
  return "(function (out) {\n'use strict';\nreturn function readImage(o) {\n  " + numbers +
         "\n  let present = 0;\n  let wrong = -1;\n  let result;\n  read: {\n" + body +
         "    if ('buffer' in o) {\n      present |= 32;\n      result = o.buffer;\n    }\n  }\n" + write +
         "  out[5] = present;\n  out[6] = wrong;\n  return result;\n};\n})";
}

// The numbers the image reader writes, in memory of the library's own that JS sees as a Float64Array.
class ImageNumbers final : public jsi::MutableBuffer {
 public:
  size_t size() const override { return sizeof values_; }
  uint8_t* data() override { return reinterpret_cast<uint8_t*>(values_); }

 private:
  double values_[8] = {};
};

jsi::Function makeFunction(jsi::Runtime& rt, std::string source, const char* name, const jsi::Value* args,
                           size_t count) {
  jsi::Function make =
      rt.evaluateJavaScript(std::make_shared<jsi::StringBuffer>(std::move(source)), name).asObject(rt).asFunction(rt);
  return make.call(rt, args, count).asObject(rt).asFunction(rt);
}

jsi::Function makeImageReader(jsi::Runtime& rt, const std::shared_ptr<jsi::MutableBuffer>& numbers) {
  jsi::Function float64Array = rt.global().getPropertyAsFunction(rt, "Float64Array");
  const jsi::Value view = float64Array.callAsConstructor(rt, jsi::ArrayBuffer(rt, numbers));
  return makeFunction(rt, imageReaderSource(), "zel-image-reader.js", &view, 1);
}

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

RuntimeState::RuntimeState(jsi::Runtime& rt) : results_(rt) {
  if (jsiCallsBeatCompiledJs(rt)) {
    for (const char* name : kImageNumberNames) imageNames_.push_back(jsi::PropNameID::forAscii(rt, name));
    imageNames_.push_back(jsi::PropNameID::forAscii(rt, "buffer"));
  } else {
    imageNumbers_ = std::make_shared<ImageNumbers>();
    imageReader_.emplace(makeImageReader(rt, imageNumbers_));
  }
}

RuntimeState::PlainImage RuntimeState::readImage(jsi::Runtime& rt, const jsi::Object& object) const {
  PlainImage image;
  if (imageReader_) {
    image.value = imageReader_->call(rt, object);
    // Read once the function has returned: a getter may call the library, and so the function, again.
    const auto* numbers = reinterpret_cast<const double*>(imageNumbers_->data());
    std::copy(numbers, numbers + std::size(image.numbers), image.numbers);
    image.present = static_cast<unsigned>(numbers[5]);
    image.wrong = static_cast<int>(numbers[6]);
    return image;
  }
  for (size_t i = 0; i < std::size(image.numbers); ++i) {
    if (!object.hasProperty(rt, imageNames_[i])) continue;
    jsi::Value value = object.getProperty(rt, imageNames_[i]);
    image.present |= 1u << i;
    if (!value.isNumber()) {
      image.wrong = static_cast<int>(i);
      image.value = std::move(value);
      return image;
    }
    image.numbers[i] = value.getNumber();
  }
  if (object.hasProperty(rt, imageNames_.back())) {
    image.present |= 32u;
    image.value = object.getProperty(rt, imageNames_.back());
  }
  return image;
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
