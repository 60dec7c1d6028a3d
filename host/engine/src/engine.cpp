#include "zel/engine.h"

#include <JavaScriptCore/JavaScript.h>

#include <stdexcept>

#include "JSCRuntime.h"

// Exported by JavaScriptCore but absent from its public headers: a full collection followed by a sweep, so every
// finalizer and ArrayBuffer deallocator of unreachable cells has run when it returns.
extern "C" void JSSynchronousGarbageCollectForDebugging(JSContextRef ctx);

namespace zel::engine {

std::unique_ptr<facebook::jsi::Runtime> makeRuntime() { return facebook::jsc::makeJSCRuntime(); }

void collectGarbage(facebook::jsi::Runtime& rt) {
  JSGlobalContextRef ctx = facebook::jsc::getJSCGlobalContext(rt);
  if (ctx == nullptr) {
    throw std::invalid_argument("zel::engine::collectGarbage: not a runtime from zel::engine::makeRuntime()");
  }
  JSSynchronousGarbageCollectForDebugging(ctx);
}

}  // namespace zel::engine
