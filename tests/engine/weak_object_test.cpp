// WeakObject does not keep its object alive, and locks to undefined once the object was collected.
#include "engine_fixture.h"

namespace zel::engine::testing {
namespace {

using WeakObjectTest = EngineTest;

// Helpers in their own frames, so that no stale reference to the object stays on the test's stack, where JSC's
// conservative stack scan would keep it alive.
[[gnu::noinline]] jsi::WeakObject weakToNewGlobal(jsi::Runtime& rt, const char* name) {
  jsi::Object object(rt);
  rt.global().setProperty(rt, name, object);
  return jsi::WeakObject(rt, object);
}

[[gnu::noinline]] bool locksToGlobal(jsi::Runtime& rt, jsi::WeakObject& weak, const char* name) {
  jsi::Value locked = weak.lock(rt);
  return locked.isObject() &&
         jsi::Object::strictEquals(rt, locked.getObject(rt), rt.global().getPropertyAsObject(rt, name));
}

TEST_F(WeakObjectTest, LocksUntilCollected) {
  jsi::WeakObject weak = weakToNewGlobal(rt, "target");
  collectGarbage(rt);
  EXPECT_TRUE(locksToGlobal(rt, weak, "target"));

  eval("delete globalThis.target");
  collectGarbage(rt);
  EXPECT_TRUE(weak.lock(rt).isUndefined());
}

}  // namespace
}  // namespace zel::engine::testing
