#pragma once
// The desktop JS engine: JavaScriptCore behind JSI.

#include <jsi/jsi.h>

#include <memory>

namespace zel::engine {

// A fresh JS runtime on its own JavaScriptCore context.
std::unique_ptr<facebook::jsi::Runtime> makeRuntime();

// Collects and sweeps before returning: afterwards every unreachable host object has been finalized and every
// unreachable no-copy ArrayBuffer's deallocator has run. `rt` must come from makeRuntime().
void collectGarbage(facebook::jsi::Runtime& rt);

}  // namespace zel::engine
