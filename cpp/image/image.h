#pragma once
// An image as the library passes it around: the five numbers that describe its pixels, and its bytes, a block of its
// own or a JS ArrayBuffer it borrows. Operations, the crossings into and out of Java and the result writer take and
// give images; JS sees one through an image host object (image/ImageDataHostObject.h).

#include <jsi/jsi.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "jni/java_names.h"
#include "jni/jni_calls.h"

namespace zel::image {

// An image's bytes as they are at one moment: valid until JS runs again (a borrowed ArrayBuffer may then be resized,
// transferred or detached) or the image lets go of them.
struct ByteSpan {
  std::uint8_t* data = nullptr;  // null: no bytes
  size_t size = 0;
};

// Where an image's bytes are: a block of its own, or a JS ArrayBuffer it borrows. Shared by an image, its copies and
// the ArrayBuffer views read from it; the engine may destroy it on its collector thread, so it destroys no `jsi::`
// value itself (a borrowed ArrayBuffer goes to its runtime's release queue).
class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  // The bytes now. A borrowed ArrayBuffer is read as it is at this moment, on the JS thread.
  virtual ByteSpan span() const = 0;
  // Whether the bytes are a block of the image's own.
  virtual bool owned() const = 0;
  // The bytes as a JS ArrayBuffer: a view of a block of its own (which keeps `self` alive), or the borrowed
  // ArrayBuffer itself.
  virtual facebook::jsi::Value arrayBuffer(facebook::jsi::Runtime& rt, const std::shared_ptr<ImageBytes>& self) = 0;
};

// A value: copies share the bytes, and each copy's hold on them ends on its own.
class Image {
 public:
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;
  std::int32_t format = 0;
  std::int32_t orientation = 0;

  // The bytes now (no bytes: null data). For a borrowed ArrayBuffer: on the JS thread, read afresh at each use.
  ByteSpan bytes() const { return bytes_ ? bytes_->span() : ByteSpan{}; }
  bool hasBytes() const { return bytes().data != nullptr; }
  // Whether the image holds bytes at all (of its own or borrowed), whatever they are now.
  bool holdsBytes() const { return bytes_ != nullptr; }
  bool ownsBytes() const { return bytes_ && bytes_->owned(); }
  // Takes ownership of a malloc'd block of `size` bytes (none for a null block).
  void adoptBytes(MallocBlock block, size_t size);
  // Borrows the bytes of a JS ArrayBuffer, which stays held until every copy of the image has let go of it.
  void borrowBytes(facebook::jsi::Runtime& rt, facebook::jsi::ArrayBuffer arrayBuffer);
  // Ends this image's hold on its bytes: an own block is freed once no copy and no ArrayBuffer view holds it.
  void releaseBytes() { bytes_.reset(); }
  // The bytes as a JS ArrayBuffer (see ImageBytes::arrayBuffer); an empty one when the image holds none.
  facebook::jsi::Value arrayBuffer(facebook::jsi::Runtime& rt) const;

 private:
  std::shared_ptr<ImageBytes> bytes_;
};

// One of an image's five numbers: its JS property, its field here and its field in the Java ImageData.
struct ImageNumber {
  std::string_view name;  // of a literal: NUL-terminated
  std::int32_t Image::*field;
  std::size_t javaField;  // in java::ImageData's members
};

// The five numbers, in the order a plain JS image's are read.
inline constexpr ImageNumber kImageNumbers[] = {
    {"width", &Image::width, java::ImageData::kWidth},
    {"height", &Image::height, java::ImageData::kHeight},
    {"stride", &Image::stride, java::ImageData::kStride},
    {"format", &Image::format, java::ImageData::kFormat},
    {"orientation", &Image::orientation, java::ImageData::kOrientation},
};

}  // namespace zel::image
