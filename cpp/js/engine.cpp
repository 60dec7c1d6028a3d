/*
 * Detects Hermes by the runtime's description and evaluates source text into a function.
 */
#include "js/engine.h"

#include <memory>
#include <utility>

namespace jsi = facebook::jsi;

namespace zel {

bool jsiCallsBeatCompiledJs(jsi::Runtime& rt) { return rt.description().find("Hermes") != std::string::npos; }

jsi::Function evaluateFunction(jsi::Runtime& rt, std::string source, const char* name) {
  // Source that evaluates to anything but a function throws here.
  return rt.evaluateJavaScript(std::make_shared<jsi::StringBuffer>(std::move(source)), name)
      .asObject(rt)
      .asFunction(rt);
}

}  // namespace zel
