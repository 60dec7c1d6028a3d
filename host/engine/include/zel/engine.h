#pragma once
// The desktop JS engines behind JSI: Hermes (what React Native apps run), built from its pinned source, and
// JavaScriptCore through the patched community adapter. A process picks one by ZEL_ENGINE, or per runtime.

#include <jsi/jsi.h>

#include <memory>
#include <optional>
#include <string_view>

namespace zel::engine {

enum class Kind { hermes, jsc };

// "hermes" or "jsc".
std::string_view name(Kind kind);
std::optional<Kind> parse(std::string_view name);

// The process's engine: ZEL_ENGINE ("hermes" or "jsc") when set, otherwise Hermes. Throws std::invalid_argument on
// any other value, naming it.
Kind processEngine();

// A fresh JS runtime. Hermes is configured as React Native configures it: a heap limit and the microtask queue on
// (promise jobs run only when the host calls drainMicrotasks).
std::unique_ptr<facebook::jsi::Runtime> makeRuntime(Kind kind);
std::unique_ptr<facebook::jsi::Runtime> makeRuntime();  // of processEngine()

// What some scripts need that not every engine has.
enum class Feature {
  resizableArrayBuffers,  // ArrayBuffer maxByteLength, resize(), transfer() and detached
};

// Why `kind` cannot run what needs `feature`, or nothing when it can.
std::optional<std::string_view> lacks(Kind kind, Feature feature);

// The engine of a runtime from makeRuntime.
Kind kindOf(facebook::jsi::Runtime& rt);

// Collects and sweeps before returning: afterwards every unreachable host object has been finalized and every
// unreachable no-copy ArrayBuffer's deallocator has run. `rt` must come from makeRuntime().
void collectGarbage(facebook::jsi::Runtime& rt);

// Runs the queued promise jobs, and those they queue, until none is left. A job's uncaught error propagates
// (facebook::jsi::JSError); the jobs after it stay queued.
void drainMicrotasks(facebook::jsi::Runtime& rt);

}  // namespace zel::engine
