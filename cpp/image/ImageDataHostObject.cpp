#include "image/ImageDataHostObject.h"

#include <android/log.h>

#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "image/plain_image_reader.h"
#include "jni/java_names.h"
#include "jni/jni_calls.h"
#include "js/js_args.h"
#include "js/numbers.h"
#include "js/runtime_state.h"

namespace jsi = facebook::jsi;
using zel::image::Image;
namespace java = zel::java;

namespace {

constexpr const char* kLogTag = "Norvantic RN JNI";

// The properties JS lists for an image after its numbers, in order. "bufferSize" reads but is not listed.
constexpr const char* kListedAfterNumbers[] = {"buffer", "release"};

std::int32_t* numberField(Image& image, const std::string& name) {
  // Compared as views: a name of another length is passed over without reading it.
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

}  // namespace

ImageDataHostObject::~ImageDataHostObject() = default;

jsi::Object ImageDataHostObject::toJsObject(jsi::Runtime& rt, Image image) {
  auto held = std::make_shared<ImageDataHostObject>(std::move(image));
  jsi::Object object = jsi::Object::createFromHostObject(rt, held);
  // Bytes of its own, which the engine's collector would not see otherwise: a script that drops images without
  // releasing them would grow the process until a collection came for another reason.
  const size_t size = held->image_.bytes().size;
  if (held->image_.ownsBytes() && size > 0) {
    reportBytes(rt, object, size);
    held->reported_ = true;
  }
  return object;
}

Image ImageDataHostObject::getHOFromObject(const zel::ArgPlace& place, const jsi::Value& value) {
  jsi::Runtime& rt = place.rt();
  const jsi::Object object = place.object(value);
  if (object.isHostObject(rt)) {
    // Another class's host object is never read as an image.
    auto held = std::dynamic_pointer_cast<ImageDataHostObject>(object.getHostObject<jsi::HostObject>(rt));
    if (!held) place.fail("an image", "a host object of another kind");
    return held->image_;
  }
  const zel::image::PlainImage read = zel::image::PlainImageReader::of(rt).read(rt, object);
  if (read.wrong >= 0) place.property(zel::image::kImageNumbers[read.wrong].name.data()).number(read.value);  // raises
  Image image;
  for (size_t i = 0; i < zel::image::kNumberCount; ++i) {
    if (read.present & zel::image::presentBit(i)) {
      image.*zel::image::kImageNumbers[i].field = zel::toInt32(read.numbers[i]);
    }
  }
  // Held for as long as the image: a getter may return an ArrayBuffer that nothing else references.
  if (read.present & zel::image::PlainImage::kBuffer) {
    image.borrowBytes(rt, place.property("buffer").arrayBuffer(read.value));
  }
  return image;
}

jsi::Value ImageDataHostObject::get(jsi::Runtime& rt, const jsi::PropNameID& propName) {
  zel::releaseDeferredValues(rt);
  std::string name = propName.utf8(rt);
  if (std::int32_t* field = numberField(image_, name)) return *field;
  if (name == "bufferSize") return byteCount(rt, image_.bytes().size);
  if (name == "buffer") return buffer(rt);
  if (name == "release") return releaseFunction(rt);
  return jsi::Value::undefined();
}

jsi::Value ImageDataHostObject::buffer(jsi::Runtime& rt) {
  if (!image_.holdsBytes()) return image_.arrayBuffer(rt);
  if (view_) {
    jsi::Value view = view_->get().lock(rt);
    if (view.isObject()) return view;
  }
  jsi::Value view = image_.arrayBuffer(rt);
  view_ = std::make_unique<zel::HeldValue<jsi::WeakObject>>(rt, jsi::WeakObject(rt, view.getObject(rt)));
  return view;
}

jsi::Value ImageDataHostObject::releaseFunction(jsi::Runtime& rt) {
  if (!release_) {
    std::weak_ptr<ImageDataHostObject> self = weak_from_this();
    release_ = std::make_unique<zel::HeldValue<jsi::Function>>(
        rt, jsi::Function::createFromHostFunction(
                rt, jsi::PropNameID::forUtf8(rt, "release"), 0,
                [self](jsi::Runtime& r, const jsi::Value& thisValue, const jsi::Value*, size_t) -> jsi::Value {
                  zel::releaseDeferredValues(r);
                  if (auto held = self.lock()) held->releaseFrom(r, thisValue);
                  return jsi::Value::undefined();
                }));
  }
  return jsi::Value(rt, release_->get());
}

void ImageDataHostObject::set(jsi::Runtime& rt, const jsi::PropNameID& propName, const jsi::Value& value) {
  zel::releaseDeferredValues(rt);
  std::string name = propName.utf8(rt);
  if (std::int32_t* field = numberField(image_, name)) {
    if (!value.isNumber()) {
      throw jsi::JSError(rt, "An image's \"" + name + "\" must be a number, got " + zel::ArgPlace::kindOf(rt, value));
    }
    *field = zel::toInt32(value.getNumber());
    return;
  }
  if (name == "buffer") {
    image_.borrowBytes(rt, zel::asArrayBuffer(rt, value, "An image's buffer"));
    view_.reset();
  }
}

std::vector<jsi::PropNameID> ImageDataHostObject::getPropertyNames(jsi::Runtime& rt) {
  std::vector<jsi::PropNameID> names;
  names.reserve(std::size(zel::image::kImageNumbers) + std::size(kListedAfterNumbers));
  for (const zel::image::ImageNumber& number : zel::image::kImageNumbers) {
    names.push_back(jsi::PropNameID::forAscii(rt, number.name.data(), number.name.size()));
  }
  for (const char* name : kListedAfterNumbers) names.push_back(jsi::PropNameID::forAscii(rt, name));
  return names;
}

void ImageDataHostObject::logString(const char* prefix) const {
  // Own bytes only: a borrowed ArrayBuffer can be read on the JS thread alone.
  const zel::image::ByteSpan span = image_.ownsBytes() ? image_.bytes() : zel::image::ByteSpan{};
  __android_log_print(ANDROID_LOG_INFO, kLogTag,
                      "%s wid:%d, hgt:%d, stride:%d, format:%d, orientation:%d, bufferSize:%zu, buffer:%p, this:%p",
                      prefix, image_.width, image_.height, image_.stride, image_.format, image_.orientation, span.size,
                      static_cast<void*>(span.data), static_cast<const void*>(this));
}

void ImageDataHostObject::release() {
  image_.releaseBytes();
  view_.reset();
  release_.reset();
}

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

namespace zel::image {

using java::ImageData;

Image argument(const Args& args, size_t index) {
  return ImageDataHostObject::getHOFromObject(args.place(index, "image"), args.value(index, "image"));
}

LocalRef<jobject> getJImageDataFromHO(JNIEnv* env, const Image& image) {
  Jni jni(env);
  const ClassRef<ImageData> cls = jni.lookUp<ImageData>();
  // The bytes as they are now: nothing between here and the copy runs JS.
  const ByteSpan span = image.bytes();
  LocalRef<jbyteArray> bytes;
  if (span.data != nullptr) bytes = jni.newByteArray(span.data, span.size);
  return jni.newObject(cls.get(), cls.method(ImageData::kConstructor), bytes.get(), image.width, image.height,
                       image.stride, image.format, image.orientation, nullptr);
}

Image getHOFromJImageData(JNIEnv* env, jobject jImage) {
  Image image;
  if (jImage == nullptr) return image;
  Jni jni(env);
  const ClassRef<ImageData> cls = jni.lookUp<ImageData>();
  LocalRef<jobject> bytes = jni.getObject(jImage, cls.field(ImageData::kBytes));
  if (bytes) {
    auto array = static_cast<jbyteArray>(bytes.get());
    jsize length = jni.length(array);
    image.adoptBytes(jni.mallocCopy(array, length), static_cast<size_t>(length));
  }
  for (const ImageNumber& number : kImageNumbers) image.*number.field = jni.getInt(jImage, cls.field(number.javaField));
  return image;
}

jsi::Object jImageDataToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject jImage) {
  return ImageDataHostObject::toJsObject(rt, getHOFromJImageData(env, jImage));
}

}  // namespace zel::image
