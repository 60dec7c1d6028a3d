#include "image/image.h"

#include <optional>
#include <utility>

#include "image/MutableRawBuffer.h"
#include "js/runtime_state.h"

namespace jsi = facebook::jsi;

namespace zel::image {
namespace {

// A malloc'd block that belongs to the image (and to the views read from it).
class OwnedBytes final : public ImageBytes {
 public:
  OwnedBytes(MallocBlock block, size_t size) : block_(std::move(block)), size_(size) {}
  ByteSpan span() const override { return {block_.get(), size_}; }
  bool owned() const override { return true; }
  jsi::Value arrayBuffer(jsi::Runtime& rt, const std::shared_ptr<ImageBytes>& self) override {
    // A view of the block; it shares the hold on it, so it stays valid after release().
    return MutableRawBuffer::makeArrayBuffer(rt, block_.get(), static_cast<unsigned int>(size_), false, self);
  }

 private:
  MallocBlock block_;
  size_t size_;
};

// Whether an ArrayBuffer is detached, asked of the built-in "detached" getter the runtime had when it first used the
// library (a script may replace the prototype's later). An engine without that getter cannot detach an ArrayBuffer.
class DetachedTest {
 public:
  explicit DetachedTest(jsi::Runtime& rt) {
    const jsi::Value arrayBuffer = rt.global().getProperty(rt, "ArrayBuffer");
    if (!arrayBuffer.isObject()) return;
    const jsi::Value prototype = arrayBuffer.getObject(rt).getProperty(rt, "prototype");
    if (!prototype.isObject()) return;
    const jsi::Function ownDescriptor =
        rt.global().getPropertyAsObject(rt, "Object").getPropertyAsFunction(rt, "getOwnPropertyDescriptor");
    const jsi::Value descriptor = ownDescriptor.call(rt, prototype, "detached");
    if (!descriptor.isObject()) return;
    // The getter as the descriptor's own "get" (only an accessor's descriptor has one), read through its own
    // descriptor, whose "value" is its own too: read plainly, a missing "get" could come from a script's accessor.
    const jsi::Value get = ownDescriptor.call(rt, descriptor, "get");
    if (!get.isObject()) return;
    jsi::Value getter = get.getObject(rt).getProperty(rt, "value");
    if (getter.isObject() && getter.getObject(rt).isFunction(rt)) getter_ = getter.getObject(rt).getFunction(rt);
  }
  bool operator()(jsi::Runtime& rt, const jsi::ArrayBuffer& buffer) const {
    return getter_ && getter_->callWithThis(rt, buffer).getBool();
  }

 private:
  std::optional<jsi::Function> getter_;
};

const RuntimeData<DetachedTest> kDetachedTests;

// Where a span of 0 bytes points when its ArrayBuffer has no data pointer: "no bytes" is a null pointer.
std::uint8_t noByte;

// A JS ArrayBuffer whose bytes the image borrows. It is read as it is at each use; a detached one has no bytes, an
// empty one 0 bytes, also where the engine gives it no data pointer (Hermes).
class BorrowedArrayBuffer final : public ImageBytes {
 public:
  BorrowedArrayBuffer(jsi::Runtime& rt, jsi::ArrayBuffer arrayBuffer)
      : rt_(rt), arrayBuffer_(rt, std::move(arrayBuffer)) {}
  ByteSpan span() const override {
    const jsi::ArrayBuffer& buffer = arrayBuffer_.get();
    std::uint8_t* data = buffer.data(rt_);
    if (data != nullptr) return ByteSpan{data, buffer.size(rt_)};
    if (buffer.size(rt_) == 0 && !kDetachedTests.of(rt_)(rt_, buffer)) return ByteSpan{&noByte, 0};
    return ByteSpan{};
  }
  bool owned() const override { return false; }
  jsi::Value arrayBuffer(jsi::Runtime& rt, const std::shared_ptr<ImageBytes>&) override {
    return jsi::Value(rt, arrayBuffer_.get());
  }

 private:
  jsi::Runtime& rt_;
  HeldValue<jsi::ArrayBuffer> arrayBuffer_;
};

}  // namespace

void Image::adoptBytes(MallocBlock block, size_t size) {
  bytes_ = block ? std::make_shared<OwnedBytes>(std::move(block), size) : nullptr;
}

void Image::borrowBytes(jsi::Runtime& rt, jsi::ArrayBuffer arrayBuffer) {
  bytes_ = std::make_shared<BorrowedArrayBuffer>(rt, std::move(arrayBuffer));
}

jsi::Value Image::arrayBuffer(jsi::Runtime& rt) const {
  if (!bytes_) return MutableRawBuffer::makeArrayBuffer(rt, nullptr, 0, false);
  return bytes_->arrayBuffer(rt, bytes_);
}

}  // namespace zel::image
