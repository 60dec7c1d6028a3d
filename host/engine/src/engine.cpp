/*
 * Creates a JS runtime of either engine and hides their differences behind one set of functions.
 * The engine is chosen when the runtime is made; later calls work it out again from the runtime
 * itself, so no record of runtimes is kept. Garbage collection takes a separate path for each
 * engine, while draining promise jobs goes through plain JSI.
 */
#include "zel/engine.h"

#include <JavaScriptCore/JavaScript.h>
#include <hermes/hermes.h>
#include <jsi/instrumentation.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "JSCRuntime.h"

// Exported by JavaScriptCore but absent from its public headers: a full collection followed by a sweep, so every
// finalizer and ArrayBuffer deallocator of unreachable cells has run when it returns.
extern "C" void JSSynchronousGarbageCollectForDebugging(JSContextRef ctx);

namespace zel::engine {
namespace {

// React Native's limit for the JS heap of an app's runtime.
constexpr unsigned kHermesMaxHeapBytes = 1024u << 20;

std::unique_ptr<facebook::jsi::Runtime> makeHermes() {
  // The heap limit comes to 1024 * 1048576 = 1073741824 bytes, or 1 GiB.
  const auto gc = ::hermes::vm::GCConfig::Builder().withMaxHeapSize(kHermesMaxHeapBytes).withName("zel").build();
  const auto config = ::hermes::vm::RuntimeConfig::Builder().withGCConfig(gc).withMicrotaskQueue(true).build();
  return facebook::hermes::makeHermesRuntime(config);
}

}  // namespace

// Whatever is not Hermes counts as JavaScriptCore here, in makeRuntime and in kindOf, so another
// Kind would need its own branch in each.
std::string_view name(Kind kind) { return kind == Kind::hermes ? "hermes" : "jsc"; }

std::optional<Kind> parse(std::string_view text) {
  if (text == "hermes") return Kind::hermes;
  if (text == "jsc") return Kind::jsc;
  return std::nullopt;
}

Kind processEngine() {
  const char* value = std::getenv("ZEL_ENGINE");
  // An empty variable counts as unset. Matching is exact otherwise, so "Hermes" with a capital
  // throws.
  if (value == nullptr || *value == '\0') return Kind::hermes;
  if (std::optional<Kind> kind = parse(value)) return *kind;
  throw std::invalid_argument(std::string("ZEL_ENGINE is \"") + value + "\": it names an engine, hermes or jsc");
}

std::unique_ptr<facebook::jsi::Runtime> makeRuntime(Kind kind) {
  return kind == Kind::hermes ? makeHermes() : facebook::jsc::makeJSCRuntime();
}

std::unique_ptr<facebook::jsi::Runtime> makeRuntime() { return makeRuntime(processEngine()); }

std::optional<std::string_view> lacks(Kind kind, Feature feature) {
  switch (feature) {
    case Feature::resizableArrayBuffers:
      // The reason is a string literal, so the returned view stays valid for the whole run.
      if (kind == Kind::hermes)
        return "Hermes has no resizable or transferable ArrayBuffers (maxByteLength is ignored; no resize, transfer or "
               "detached)";
      break;
  }
  return std::nullopt;
}

Kind kindOf(facebook::jsi::Runtime& rt) {
  // This relies on the adapter returning null for a runtime that is not its own.
  return facebook::jsc::getJSCGlobalContext(rt) != nullptr ? Kind::jsc : Kind::hermes;
}

void collectGarbage(facebook::jsi::Runtime& rt) {
  if (JSGlobalContextRef ctx = facebook::jsc::getJSCGlobalContext(rt)) {
    JSSynchronousGarbageCollectForDebugging(ctx);
    return;
  }
  rt.instrumentation().collectGarbage("zel::engine::collectGarbage");
}

void drainMicrotasks(facebook::jsi::Runtime& rt) {
  // JSI returns false while work may remain, hence the loop; an exception from a job leaves it at
  // once.
  while (!rt.drainMicrotasks()) {
  }
}

}  // namespace zel::engine
