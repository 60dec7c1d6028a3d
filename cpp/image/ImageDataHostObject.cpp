#include "image/ImageDataHostObject.h"

#include <android/log.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "bridge/js_args.h"
#include "bridge/numbers.h"
#include "image/MutableRawBuffer.h"

namespace jsi = facebook::jsi;

namespace {

constexpr const char* kLogTag = "Norvantic RN JNI";

// The properties JS lists for an image, in order. "bufferSize" reads but is not listed.
constexpr const char* kListedNames[] = {"width", "height", "stride", "format", "orientation", "buffer", "release"};

std::int32_t* numberField(ImageDataHostObject& image, const std::string& name) {
  if (name == "width") return &image.width;
  if (name == "height") return &image.height;
  if (name == "stride") return &image.stride;
  if (name == "format") return &image.format;
  if (name == "orientation") return &image.orientation;
  return nullptr;
}

std::int32_t byteCount(jsi::Runtime& rt, size_t size) {
  if (size > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw jsi::JSError(rt, "An image buffer must be smaller than 2 GiB");
  }
  return static_cast<std::int32_t>(size);
}

}  // namespace

ImageDataHostObject::ImageDataHostObject(int width_, int height_, int stride_, int format_, int orientation_,
                                         unsigned char* buffer_, int bufferSize_)
    : width(width_),
      height(height_),
      stride(stride_),
      format(format_),
      orientation(orientation_),
      buffer(buffer_),
      bufferSize(bufferSize_) {}

ImageDataHostObject::ImageDataHostObject(const ImageDataHostObject& other)
    : HostObject(),
      enable_shared_from_this(),
      width(other.width),
      height(other.height),
      stride(other.stride),
      format(other.format),
      orientation(other.orientation),
      buffer(other.buffer),
      bufferSize(other.bufferSize),
      holder_(other.holder_) {}

ImageDataHostObject::~ImageDataHostObject() = default;

jsi::Value ImageDataHostObject::get(jsi::Runtime& rt, const jsi::PropNameID& propName) {
  std::string name = propName.utf8(rt);
  if (std::int32_t* field = numberField(*this, name)) return *field;
  if (name == "bufferSize") return bufferSize;
  if (name == "buffer") {
    // A view of the bytes; it shares the hold on them, so it stays valid after release().
    return MutableRawBuffer::makeArrayBuffer(rt, buffer, static_cast<unsigned int>(bufferSize), false, holder_);
  }
  if (name == "release") {
    std::weak_ptr<ImageDataHostObject> self = weak_from_this();
    return jsi::Function::createFromHostFunction(
        rt, jsi::PropNameID::forUtf8(rt, "release"), 0,
        [self](jsi::Runtime&, const jsi::Value&, const jsi::Value*, size_t) -> jsi::Value {
          if (auto image = self.lock()) image->release();
          return jsi::Value::undefined();
        });
  }
  return jsi::Value::undefined();
}

void ImageDataHostObject::set(jsi::Runtime& rt, const jsi::PropNameID& propName, const jsi::Value& value) {
  std::string name = propName.utf8(rt);
  if (std::int32_t* field = numberField(*this, name)) {
    *field = zel::toInt32(value.asNumber());
    return;
  }
  if (name == "buffer") {
    auto arrayBuffer = std::make_shared<jsi::ArrayBuffer>(zel::asArrayBuffer(rt, value, "An image's buffer"));
    std::int32_t size = byteCount(rt, arrayBuffer->size(rt));
    // Borrowed: the image keeps the ArrayBuffer reachable and never frees its bytes.
    buffer = arrayBuffer->data(rt);
    bufferSize = size;
    holder_ = std::move(arrayBuffer);
  }
}

std::vector<jsi::PropNameID> ImageDataHostObject::getPropertyNames(jsi::Runtime& rt) {
  std::vector<jsi::PropNameID> names;
  names.reserve(std::size(kListedNames));
  for (const char* name : kListedNames) names.push_back(jsi::PropNameID::forAscii(rt, name));
  return names;
}

void ImageDataHostObject::logString(const char* prefix) const {
  __android_log_print(ANDROID_LOG_INFO, kLogTag,
                      "%s wid:%d, hgt:%d, stride:%d, format:%d, orientation:%d, bufferSize:%d, buffer:%p, this:%p",
                      prefix, width, height, stride, format, orientation, bufferSize, static_cast<void*>(buffer),
                      static_cast<const void*>(this));
}

ImageDataHostObject ImageDataHostObject::getHOFromObject(jsi::Runtime& rt, jsi::Object object) {
  if (object.isHostObject(rt)) {
    if (!object.isHostObject<ImageDataHostObject>(rt)) {
      throw jsi::JSError(rt, "The host object is not an image");
    }
    return ImageDataHostObject(*object.getHostObject<ImageDataHostObject>(rt));
  }
  ImageDataHostObject image;
  for (const char* name : {"width", "height", "stride", "format", "orientation"}) {
    if (object.hasProperty(rt, name)) *numberField(image, name) = zel::toInt32(object.getProperty(rt, name).asNumber());
  }
  if (object.hasProperty(rt, "buffer")) {
    jsi::ArrayBuffer bytes = zel::asArrayBuffer(rt, object.getProperty(rt, "buffer"), "An image's buffer");
    // Borrowed for the call: the caller's argument keeps the ArrayBuffer reachable.
    image.bufferSize = byteCount(rt, bytes.size(rt));
    image.buffer = bytes.data(rt);
  }
  return image;
}

void ImageDataHostObject::adoptBytes(unsigned char* bytes, std::int32_t size) {
  holder_ = bytes != nullptr ? std::shared_ptr<void>(bytes, std::free) : nullptr;
  buffer = bytes;
  bufferSize = bytes != nullptr ? size : 0;
}

void ImageDataHostObject::release() {
  holder_.reset();
  buffer = nullptr;
  bufferSize = 0;
}

jsi::Object ImageDataHostObject::toJsObject(jsi::Runtime& rt) const {
  return jsi::Object::createFromHostObject(rt, std::make_shared<ImageDataHostObject>(*this));
}
