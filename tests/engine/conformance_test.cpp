// Runs React Native's JSI conformance suite (testlib.cpp) against the JavaScriptCore runtime.
#include <jsi/test/testlib.h>

#include "zel/engine.h"

namespace facebook::jsi {

std::vector<RuntimeFactory> runtimeGenerators() {
  return {[] { return std::shared_ptr<Runtime>(zel::engine::makeRuntime()); }};
}

}  // namespace facebook::jsi
