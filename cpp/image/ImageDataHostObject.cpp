#include "image/ImageDataHostObject.h"

#include <android/log.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "image/MutableRawBuffer.h"
#include "js/js_args.h"
#include "js/numbers.h"
#include "js/runtime_state.h"

namespace jsi = facebook::jsi;

namespace {

constexpr const char* kLogTag = "Norvantic RN JNI";

// The properties JS lists for an image after its numbers, in order. "bufferSize" reads but is not listed.
constexpr const char* kListedAfterNumbers[] = {"buffer", "release"};

std::int32_t* numberField(ImageDataHostObject& image, const std::string& name) {
  for (const zel::image::ImageNumber& number : zel::image::kImageNumbers) {
    if (name == number.name) return &(image.*number.field);
  }
  return nullptr;
}

std::int32_t byteCount(jsi::Runtime& rt, size_t size) {
  if (size > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw jsi::JSError(rt, "An image buffer must be smaller than 2 GiB");
  }
  return static_cast<std::int32_t>(size);
}

// A malloc'd block that belongs to the image (and to the views read from it).
class OwnedBytes final : public ImageBytes {
 public:
  OwnedBytes(zel::MallocBlock block, size_t size) : block_(std::move(block)), size_(size) {}
  ByteSpan span() const override { return {block_.get(), size_}; }
  jsi::Value arrayBuffer(jsi::Runtime& rt, const std::shared_ptr<ImageBytes>& self) override {
    // A view of the block; it shares the hold on it, so it stays valid after release().
    return MutableRawBuffer::makeArrayBuffer(rt, block_.get(), static_cast<unsigned int>(size_), false, self);
  }

 private:
  zel::MallocBlock block_;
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
    const jsi::Value descriptor = rt.global()
                                      .getPropertyAsObject(rt, "Object")
                                      .getPropertyAsFunction(rt, "getOwnPropertyDescriptor")
                                      .call(rt, prototype, "detached");
    if (!descriptor.isObject()) return;
    jsi::Value getter = descriptor.getObject(rt).getProperty(rt, "get");
    if (getter.isObject() && getter.getObject(rt).isFunction(rt)) getter_ = getter.getObject(rt).getFunction(rt);
  }
  bool operator()(jsi::Runtime& rt, const jsi::ArrayBuffer& buffer) const {
    return getter_ && getter_->callWithThis(rt, buffer).getBool();
  }

 private:
  std::optional<jsi::Function> getter_;
};

const zel::RuntimeData<DetachedTest> kDetachedTests;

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
  jsi::Value arrayBuffer(jsi::Runtime& rt, const std::shared_ptr<ImageBytes>&) override {
    return jsi::Value(rt, arrayBuffer_.get());
  }

 private:
  jsi::Runtime& rt_;
  zel::HeldValue<jsi::ArrayBuffer> arrayBuffer_;
};

}  // namespace

ImageDataHostObject::ImageDataHostObject(const ImageDataHostObject& other)
    : HostObject(),
      enable_shared_from_this(),
      width(other.width),
      height(other.height),
      stride(other.stride),
      format(other.format),
      orientation(other.orientation),
      bytes_(other.bytes_) {}

ImageDataHostObject::~ImageDataHostObject() = default;

jsi::Value ImageDataHostObject::get(jsi::Runtime& rt, const jsi::PropNameID& propName) {
  zel::releaseDeferredValues(rt);
  std::string name = propName.utf8(rt);
  if (std::int32_t* field = numberField(*this, name)) return *field;
  if (name == "bufferSize") return byteCount(rt, bytes().size);
  if (name == "buffer") {
    if (!bytes_) return MutableRawBuffer::makeArrayBuffer(rt, nullptr, 0, false);
    if (view_) {
      jsi::Value view = view_->get().lock(rt);
      if (view.isObject()) return view;
    }
    jsi::Value view = bytes_->arrayBuffer(rt, bytes_);
    view_ = std::make_unique<zel::HeldValue<jsi::WeakObject>>(rt, jsi::WeakObject(rt, view.getObject(rt)));
    return view;
  }
  if (name == "release") {
    if (!release_) {
      std::weak_ptr<ImageDataHostObject> self = weak_from_this();
      release_ = std::make_unique<zel::HeldValue<jsi::Function>>(
          rt, jsi::Function::createFromHostFunction(
                  rt, jsi::PropNameID::forUtf8(rt, "release"), 0,
                  [self](jsi::Runtime& r, const jsi::Value& thisValue, const jsi::Value*, size_t) -> jsi::Value {
                    zel::releaseDeferredValues(r);
                    if (auto image = self.lock()) image->releaseFrom(r, thisValue);
                    return jsi::Value::undefined();
                  }));
    }
    return jsi::Value(rt, release_->get());
  }
  return jsi::Value::undefined();
}

void ImageDataHostObject::set(jsi::Runtime& rt, const jsi::PropNameID& propName, const jsi::Value& value) {
  zel::releaseDeferredValues(rt);
  std::string name = propName.utf8(rt);
  if (std::int32_t* field = numberField(*this, name)) {
    if (!value.isNumber()) {
      throw jsi::JSError(rt, "An image's \"" + name + "\" must be a number, got " + zel::ArgPlace::kindOf(rt, value));
    }
    *field = zel::toInt32(value.getNumber());
    return;
  }
  if (name == "buffer") borrowBytes(rt, zel::asArrayBuffer(rt, value, "An image's buffer"));
}

std::vector<jsi::PropNameID> ImageDataHostObject::getPropertyNames(jsi::Runtime& rt) {
  std::vector<jsi::PropNameID> names;
  names.reserve(std::size(zel::image::kImageNumbers) + std::size(kListedAfterNumbers));
  for (const zel::image::ImageNumber& number : zel::image::kImageNumbers) {
    names.push_back(jsi::PropNameID::forAscii(rt, number.name));
  }
  for (const char* name : kListedAfterNumbers) names.push_back(jsi::PropNameID::forAscii(rt, name));
  return names;
}

void ImageDataHostObject::logString(const char* prefix) const {
  // Own bytes only: a borrowed ArrayBuffer can be read on the JS thread alone.
  ByteSpan span = ownsBytes() ? bytes() : ByteSpan{};
  __android_log_print(ANDROID_LOG_INFO, kLogTag,
                      "%s wid:%d, hgt:%d, stride:%d, format:%d, orientation:%d, bufferSize:%zu, buffer:%p, this:%p",
                      prefix, width, height, stride, format, orientation, span.size, static_cast<void*>(span.data),
                      static_cast<const void*>(this));
}

void ImageDataHostObject::adoptBytes(zel::MallocBlock block, size_t size) {
  bytes_ = block ? std::make_shared<OwnedBytes>(std::move(block), size) : nullptr;
  view_.reset();
}

void ImageDataHostObject::borrowBytes(jsi::Runtime& rt, jsi::ArrayBuffer arrayBuffer) {
  bytes_ = std::make_shared<BorrowedArrayBuffer>(rt, std::move(arrayBuffer));
  view_.reset();
}

void ImageDataHostObject::release() {
  bytes_.reset();
  view_.reset();
  release_.reset();
}

bool ImageDataHostObject::ownsBytes() const { return dynamic_cast<const OwnedBytes*>(bytes_.get()) != nullptr; }

void ImageDataHostObject::releaseFrom(jsi::Runtime& rt, const jsi::Value& thisValue) {
  const bool reported = reported_;
  release();
  reported_ = false;
  // The engine is told that the bytes are gone when the image is released as a method of its own JS object: no other
  // way of calling release() names that object.
  if (!reported || !thisValue.isObject()) return;
  const jsi::Object object = thisValue.getObject(rt);
  if (object.isHostObject(rt) && object.getHostObject(rt).get() == this) reportBytes(rt, object, 0);
}

void ImageDataHostObject::reportBytes(jsi::Runtime& rt, const jsi::Object& object, size_t size) {
  try {
    object.setExternalMemoryPressure(rt, size);
  } catch (const jsi::JSINativeException&) {
    // The engine refused the amount (more than its heap may ever hold): the image works all the same, and the
    // allocation that comes next meets the limit.
  }
}

jsi::Object ImageDataHostObject::toJsObject(jsi::Runtime& rt) const {
  auto image = std::make_shared<ImageDataHostObject>(*this);
  jsi::Object object = jsi::Object::createFromHostObject(rt, image);
  // Bytes of its own, which the engine's collector would not see otherwise: a script that drops images without
  // releasing them would grow the process until a collection came for another reason.
  if (image->ownsBytes() && image->bytes().size > 0) {
    reportBytes(rt, object, image->bytes().size);
    image->reported_ = true;
  }
  return object;
}
