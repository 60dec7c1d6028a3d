#pragma once
// One image shared between JS and native code: pixel bytes plus the five numbers that describe them.
// JS sees the numbers as properties, the bytes as an ArrayBuffer view ("buffer"), and frees them with "release".

#include <jsi/jsi.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ImageDataHostObject : public facebook::jsi::HostObject, public std::enable_shared_from_this<ImageDataHostObject> {
 public:
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;
  std::int32_t format = 0;
  std::int32_t orientation = 0;
  unsigned char* buffer = nullptr;
  std::int32_t bufferSize = 0;

  ImageDataHostObject() = default;
  // Stores the fields as given; the bytes are borrowed, not copied.
  ImageDataHostObject(int width, int height, int stride, int format, int orientation, unsigned char* buffer,
                      int bufferSize);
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

  // A JS image (an image host object or a plain object with the same property names) as a borrowing image.
  static ImageDataHostObject getHOFromObject(facebook::jsi::Runtime& rt, facebook::jsi::Object object);

  // Takes ownership of a malloc'd block of `size` bytes (null with size 0 for none).
  void adoptBytes(unsigned char* bytes, std::int32_t size);
  // Ends this image's hold on its bytes: owned bytes are freed once no ArrayBuffer view holds them any more;
  // borrowed bytes are left to their owner.
  void release();

  // A new JS object for this image; JS holds a shared copy of it.
  facebook::jsi::Object toJsObject(facebook::jsi::Runtime& rt) const;

 private:
  // Keeps `buffer` valid: the owned byte block, the JS ArrayBuffer the bytes are borrowed from, or nothing. The owned
  // block is freed when the last holder (this image, its copies, the ArrayBuffer views read from "buffer") lets go.
  // A borrowed ArrayBuffer is held from native code, so JS that makes it refer back to the image (`ab.owner = image`)
  // keeps both alive until release().
  std::shared_ptr<void> holder_;
};
