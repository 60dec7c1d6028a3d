#pragma once
// A fresh runtime per test, and shortcuts for evaluating JS in it.

#include <gtest/gtest.h>
#include <jsi/jsi.h>

#include <memory>
#include <string>

#include "zel/engine.h"

namespace zel::engine::testing {

namespace jsi = facebook::jsi;

class EngineTest : public ::testing::Test {
 protected:
  jsi::Value eval(const std::string& code) {
    return rt.evaluateJavaScript(std::make_shared<jsi::StringBuffer>(code), "test.js");
  }

  // A JS function from its source, e.g. function("(a, b) => a === b").
  jsi::Function function(const std::string& source) { return eval("(" + source + ")").asObject(rt).asFunction(rt); }

  std::unique_ptr<jsi::Runtime> runtime = makeRuntime();
  jsi::Runtime& rt = *runtime;
};

}  // namespace zel::engine::testing
