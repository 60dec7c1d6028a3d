#pragma once
// One image shared between JS and native code: pixel bytes plus the five numbers that describe them.
// JS sees the numbers as properties, the bytes as an ArrayBuffer ("buffer"), and ends the image's hold on them with
// "release".

#include <jsi/jsi.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "jni/jni_calls.h"
#include "js/js_args.h"
#include "js/runtime_state.h"

// An image's bytes as they are at one moment: valid until JS runs again (a borrowed ArrayBuffer may then be resized,
// transferred or detached) or the image lets go of them.
struct ByteSpan {
  std::uint8_t* data = nullptr;  // null: no bytes
  size_t size = 0;
};

// Where an image's bytes are: a block of its own, or a JS ArrayBuffer it borrows. Shared by an image, its copies and
// the ArrayBuffer views read from it; the engine may destroy it on its collector thread.
class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  // The bytes now. A borrowed ArrayBuffer is read as it is at this moment, on the JS thread.
  virtual ByteSpan span() const = 0;
  // The bytes as a JS ArrayBuffer: a view of a block of its own (which keeps `self` alive), or the borrowed
  // ArrayBuffer itself.
  virtual facebook::jsi::Value arrayBuffer(facebook::jsi::Runtime& rt, const std::shared_ptr<ImageBytes>& self) = 0;
};

class ImageDataHostObject : public facebook::jsi::HostObject, public std::enable_shared_from_this<ImageDataHostObject> {
 public:
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;
  std::int32_t format = 0;
  std::int32_t orientation = 0;

  ImageDataHostObject() = default;
  // Copies share the bytes (and the hold on them); a move leaves its source unchanged.
  ImageDataHostObject(const ImageDataHostObject& other);
  ImageDataHostObject(ImageDataHostObject&& other) noexcept : ImageDataHostObject(std::as_const(other)) {}
  ImageDataHostObject& operator=(const ImageDataHostObject&) = delete;
  ~ImageDataHostObject() override;

  facebook::jsi::Value get(facebook::jsi::Runtime& rt, const facebook::jsi::PropNameID& name) override;
  void set(facebook::jsi::Runtime& rt, const facebook::jsi::PropNameID& name,
           const facebook::jsi::Value& value) override;
  std::vector<facebook::jsi::PropNameID> getPropertyNames(facebook::jsi::Runtime& rt) override;

  // Writes one diagnostic line with the fields to the Android log.
  void logString(const char* prefix) const;

  // A JS image (an image host object or a plain object with the same property names) as an image that shares or
  // borrows its bytes. A borrowed ArrayBuffer stays held until the result and its copies are gone. `place` says
  // where the value came from, for errors; anything but an object raises one. The intake, defined with the image's
  // other crossings (image/crossing.cpp).
  static ImageDataHostObject getHOFromObject(const zel::ArgPlace& place, const facebook::jsi::Value& value);

  // The bytes now (no bytes: null data). For a borrowed ArrayBuffer: on the JS thread, read afresh at each use.
  ByteSpan bytes() const { return bytes_ ? bytes_->span() : ByteSpan{}; }
  bool hasBytes() const { return bytes().data != nullptr; }
  // Takes ownership of a malloc'd block of `size` bytes (none for a null block).
  void adoptBytes(zel::MallocBlock block, size_t size);
  // Borrows the bytes of a JS ArrayBuffer, which stays held until the image lets go of it.
  void borrowBytes(facebook::jsi::Runtime& rt, facebook::jsi::ArrayBuffer arrayBuffer);
  // Ends this image's hold on its bytes: an own block is freed once no ArrayBuffer view holds it any more; a
  // borrowed ArrayBuffer is let go.
  void release();

  // A new JS object for this image; JS holds a shared copy of it, whose own bytes the engine is told of.
  facebook::jsi::Object toJsObject(facebook::jsi::Runtime& rt) const;

 private:
  bool ownsBytes() const;
  // release() called on the JS thread with `thisValue`: takes back what the engine was told of this image's bytes.
  void releaseFrom(facebook::jsi::Runtime& rt, const facebook::jsi::Value& thisValue);
  // Tells the engine that `object` holds `size` bytes outside its heap (0: none any more).
  static void reportBytes(facebook::jsi::Runtime& rt, const facebook::jsi::Object& object, size_t size);

  std::shared_ptr<ImageBytes> bytes_;
  // The ArrayBuffer "buffer" gave, handed back on every read while JS keeps it and until the image lets go of its
  // bytes: a new one over large bytes would cost the engine a collection. Held weakly, so that an image and its view
  // that JS dropped go at one collection, the bytes with them. Never copied to another image.
  std::unique_ptr<zel::HeldValue<facebook::jsi::WeakObject>> view_;
  bool reported_ = false;  // the engine was told of this image's bytes
  // The function "release" gives, made at its first read and the same on every read until release(). It refers to
  // this image weakly. Never copied to another image. (JS that makes it refer back to the image keeps both alive
  // until release().)
  std::unique_ptr<zel::HeldValue<facebook::jsi::Function>> release_;
};

namespace zel::image {

// One of an image's five numbers: its JS property, its field here and its field in the Java ImageData.
struct ImageNumber {
  const char* name;
  std::int32_t ImageDataHostObject::*field;
  std::size_t javaField;  // in java::ImageData's members
};

// The five numbers, in the order a plain JS image's are read.
inline constexpr ImageNumber kImageNumbers[] = {
    {"width", &ImageDataHostObject::width, java::ImageData::kWidth},
    {"height", &ImageDataHostObject::height, java::ImageData::kHeight},
    {"stride", &ImageDataHostObject::stride, java::ImageData::kStride},
    {"format", &ImageDataHostObject::format, java::ImageData::kFormat},
    {"orientation", &ImageDataHostObject::orientation, java::ImageData::kOrientation},
};

}  // namespace zel::image
