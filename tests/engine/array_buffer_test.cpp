// ArrayBuffers over native memory: no copy, writes visible both ways, and the buffer object lives exactly as long as
// something can reach it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine_fixture.h"

namespace zel::engine::testing {
namespace {

class CountedBuffer final : public jsi::MutableBuffer {
 public:
  CountedBuffer(size_t size, int& destroyed) : bytes_(size), destroyed_(destroyed) {}
  ~CountedBuffer() override { ++destroyed_; }
  size_t size() const override { return bytes_.size(); }
  uint8_t* data() override { return bytes_.data(); }

 private:
  std::vector<uint8_t> bytes_;
  int& destroyed_;
};

class ArrayBufferTest : public EngineTest {
 protected:
  // The engine frees buffers still reachable at teardown; count those while the counter is alive.
  ~ArrayBufferTest() override { runtime.reset(); }

  int destroyed = 0;
};

// Makes the ArrayBuffer in its own frame so no stale reference to it stays on the test's stack, where JSC's
// conservative stack scan would keep it alive.
[[gnu::noinline]] uint8_t* exposeAsGlobal(jsi::Runtime& rt, const char* name, std::shared_ptr<CountedBuffer> buffer) {
  uint8_t* bytes = buffer->data();
  rt.global().setProperty(rt, name, jsi::ArrayBuffer(rt, std::move(buffer)));
  return bytes;
}

TEST_F(ArrayBufferTest, SharesBytesWithoutCopy) {
  auto buffer = std::make_shared<CountedBuffer>(16, destroyed);
  CountedBuffer& native = *buffer;
  uint8_t* bytes = exposeAsGlobal(rt, "ab", std::move(buffer));

  jsi::ArrayBuffer ab = rt.global().getPropertyAsObject(rt, "ab").getArrayBuffer(rt);
  EXPECT_EQ(ab.data(rt), bytes);
  EXPECT_EQ(ab.size(rt), 16u);
  EXPECT_EQ(eval("ab.byteLength").getNumber(), 16);

  native.data()[3] = 42;
  EXPECT_EQ(eval("new Uint8Array(ab)[3]").getNumber(), 42);
  eval("new Uint8Array(ab)[15] = 7");
  EXPECT_EQ(native.data()[15], 7);
}

TEST_F(ArrayBufferTest, BufferDestroyedOnceUnreachable) {
  exposeAsGlobal(rt, "ab", std::make_shared<CountedBuffer>(64, destroyed));

  collectGarbage(rt);
  EXPECT_EQ(destroyed, 0) << "destroyed while still reachable from JS";

  eval("delete globalThis.ab");
  collectGarbage(rt);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ArrayBufferTest, NativeOwnerKeepsBufferAfterCollection) {
  auto buffer = std::make_shared<CountedBuffer>(8, destroyed);
  exposeAsGlobal(rt, "ab", buffer);
  eval("delete globalThis.ab");
  collectGarbage(rt);
  EXPECT_EQ(destroyed, 0);
  buffer.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ArrayBufferTest, RuntimeTeardownReleasesReachableBuffers) {
  exposeAsGlobal(rt, "ab", std::make_shared<CountedBuffer>(8, destroyed));
  runtime.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ArrayBufferTest, EmptyBuffer) {
  exposeAsGlobal(rt, "ab", std::make_shared<CountedBuffer>(0, destroyed));
  EXPECT_EQ(eval("ab instanceof ArrayBuffer && ab.byteLength === 0 && new Uint8Array(ab).length === 0").getBool(),
            true);
  EXPECT_EQ(rt.global().getPropertyAsObject(rt, "ab").getArrayBuffer(rt).size(rt), 0u);
}

}  // namespace
}  // namespace zel::engine::testing
