// The release queue alone: JS values let go of on any thread are each released once, on the JS thread, or at once
// when the runtime is being torn down. Every value here is a host object that counts its own finalization, so a
// collection shows which were released (a value still held keeps its object alive; one lost would keep it for good).
#include <jsi/jsi.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "js/runtime_state.h"

namespace zel::pieces {
namespace {

namespace jsi = facebook::jsi;
using engine::collectGarbage;

class Counted final : public jsi::HostObject {
 public:
  explicit Counted(std::atomic<int>& finalized) : finalized_(finalized) {}
  ~Counted() override { ++finalized_; }

 private:
  std::atomic<int>& finalized_;
};

// A native object the engine finalizes, holding a JS value as the library's host objects do.
class Holder final : public jsi::HostObject {
 public:
  Holder(jsi::Runtime& rt, jsi::Object held) : held_(rt, std::move(held)) {}

 private:
  HeldValue<jsi::Object> held_;
};

// Made in frames of their own, so that no reference stays on the test's stack, where JavaScriptCore's conservative
// scan would keep the object alive.
[[gnu::noinline]] jsi::Object counted(jsi::Runtime& rt, std::atomic<int>& finalized) {
  return jsi::Object::createFromHostObject(rt, std::make_shared<Counted>(finalized));
}

// Values to defer: every other one a weak reference, whose object nothing else holds.
[[gnu::noinline]] std::vector<ReleaseQueue::Pending> pendingValues(jsi::Runtime& rt, int count,
                                                                   std::atomic<int>& finalized) {
  std::vector<ReleaseQueue::Pending> values;
  for (int i = 0; i < count; ++i) {
    jsi::Object object = counted(rt, finalized);
    if (i % 2 == 0) {
      values.emplace_back(jsi::Value(rt, object));
    } else {
      values.emplace_back(jsi::WeakObject(rt, object));
    }
  }
  return values;
}

[[gnu::noinline]] std::unique_ptr<HeldValue<jsi::Object>> held(jsi::Runtime& rt, std::atomic<int>& finalized) {
  return std::make_unique<HeldValue<jsi::Object>>(rt, counted(rt, finalized));
}

[[gnu::noinline]] void keepHolders(jsi::Runtime& rt, int count, std::atomic<int>& finalized) {
  jsi::Array holders(rt, static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    holders.setValueAtIndex(
        rt, static_cast<size_t>(i),
        jsi::Object::createFromHostObject(rt, std::make_shared<Holder>(rt, counted(rt, finalized))));
  }
  rt.global().setProperty(rt, "holders", holders);
}

class ReleaseQueueTest : public engine::testing::EngineTest {
 protected:
  std::atomic<int> finalized{0};
};

TEST_F(ReleaseQueueTest, ValuesDeferredFromManyThreadsWhileTheJsThreadDrainsAreEachReleasedOnce) {
  constexpr int kThreads = 8;
  constexpr int kEach = 400;
  ReleaseQueue& queue = *RuntimeState::of(rt).releases();
  std::vector<std::vector<ReleaseQueue::Pending>> values;
  for (int t = 0; t < kThreads; ++t) values.push_back(pendingValues(rt, kEach, finalized));
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (auto& own : values) {
    threads.emplace_back([&queue, &running, &own] {
      for (auto& value : own) queue.defer(std::move(value));
      --running;
    });
  }
  while (running.load() > 0) {
    queue.drain();
    std::this_thread::yield();
  }
  for (std::thread& thread : threads) thread.join();
  values.clear();  // moved from: nothing of the engine's left in them
  queue.drain();
  collectGarbage(rt);
  EXPECT_EQ(finalized.load(), kThreads * kEach);
}

TEST_F(ReleaseQueueTest, AHeldValueDestroyedOffTheJsThreadWaitsForTheJsThread) {
  std::unique_ptr<HeldValue<jsi::Object>> value = held(rt, finalized);
  std::thread([&] { value.reset(); }).join();
  collectGarbage(rt);
  EXPECT_EQ(finalized.load(), 0);
  releaseDeferredValues(rt);
  collectGarbage(rt);
  EXPECT_EQ(finalized.load(), 1);
}

TEST_F(ReleaseQueueTest, ClosingReleasesWhatIsPendingAndEveryValueDeferredAfterAtOnce) {
  ReleaseQueue queue;
  for (ReleaseQueue::Pending& value : pendingValues(rt, 4, finalized)) queue.defer(std::move(value));
  queue.close();
  collectGarbage(rt);
  EXPECT_EQ(finalized.load(), 4);
  for (ReleaseQueue::Pending& value : pendingValues(rt, 4, finalized)) queue.defer(std::move(value));
  collectGarbage(rt);
  EXPECT_EQ(finalized.load(), 8);
  queue.drain();  // nothing left: nothing released twice
  queue.close();
  collectGarbage(rt);
  EXPECT_EQ(finalized.load(), 8);
}

// The runtime's teardown with values waiting in its queue and native objects still holding values: the engine
// finalizes the holders while it tears the runtime down, after the queue closed.
TEST_F(ReleaseQueueTest, ARuntimeDestroyedWithValuesPendingReleasesEachOnce) {
  for (int round = 0; round < 3; ++round) {
    std::atomic<int> gone{0};
    std::unique_ptr<jsi::Runtime> other = engine::makeRuntime();
    jsi::Runtime& otherRt = *other;
    {
      std::vector<std::unique_ptr<HeldValue<jsi::Object>>> values;
      for (int i = 0; i < 50; ++i) values.push_back(held(otherRt, gone));
      std::thread([&] { values.clear(); }).join();
    }
    keepHolders(otherRt, 50, gone);
    other.reset();
    EXPECT_EQ(gone.load(), 100) << "round " << round;
  }
}

}  // namespace
}  // namespace zel::pieces
