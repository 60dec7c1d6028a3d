// An exception thrown by a Proxy trap during hasProperty reaches the caller as a JSError, and nothing stays pending
// for the next call.
#include "engine_fixture.h"

namespace zel::engine::testing {
namespace {

using ProxyTrapTest = EngineTest;

TEST_F(ProxyTrapTest, HasTrapExceptionIsRaisedByHasProperty) {
  jsi::Object proxy = eval("new Proxy({}, {has(target, key) { throw new Error('has ' + String(key)); }})").asObject(rt);
  for (int round = 0; round < 2; ++round) {
    try {
      proxy.hasProperty(rt, "width");
      FAIL() << "hasProperty(name) did not raise";
    } catch (const jsi::JSError& e) {
      EXPECT_EQ(e.getMessage(), "has width");
    }
    try {
      proxy.hasProperty(rt, jsi::String::createFromAscii(rt, "height"));
      FAIL() << "hasProperty(String) did not raise";
    } catch (const jsi::JSError& e) {
      EXPECT_EQ(e.getMessage(), "has height");
    }
  }
  // Nothing is left pending: plain calls go through.
  EXPECT_EQ(eval("1 + 1").getNumber(), 2);
  EXPECT_TRUE(rt.global().hasProperty(rt, "Proxy"));
}

}  // namespace
}  // namespace zel::engine::testing
