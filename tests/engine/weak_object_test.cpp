// WeakObject does not keep its object alive, and locks to undefined once the object was collected. Copies of an object
// (which the JSC adapter lets share one protection) keep it alive until the last of them goes.
#include <optional>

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

[[gnu::noinline]] jsi::Value newMarkedObject(jsi::Runtime& rt, std::optional<jsi::WeakObject>& weak) {
  jsi::Object object(rt);
  object.setProperty(rt, "mark", 7);
  weak.emplace(rt, object);
  return jsi::Value(rt, object);
}

[[gnu::noinline]] double markOf(jsi::Runtime& rt, const jsi::Value& value) {
  return value.getObject(rt).getProperty(rt, "mark").getNumber();
}

TEST_F(WeakObjectTest, CopiesKeepTheirObjectUntilTheLastGoes) {
  std::optional<jsi::WeakObject> weak;
  std::optional<jsi::Value> original(newMarkedObject(rt, weak));
  std::optional<jsi::Value> copy(std::in_place, rt, *original);
  std::optional<jsi::Value> copyOfCopy(std::in_place, rt, *copy);
  original.reset();
  copy.reset();
  collectGarbage(rt);
  EXPECT_EQ(markOf(rt, *copyOfCopy), 7);

  copyOfCopy.reset();
  collectGarbage(rt);
  EXPECT_TRUE(weak->lock(rt).isUndefined());
}

}  // namespace
}  // namespace zel::engine::testing
