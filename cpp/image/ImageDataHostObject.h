#pragma once
// The JS face of one image (image/image.h), and the image's crossings of the library's borders: in from JS (the
// intake, getHOFromObject), out to JS as a new host object (toJsObject), into Java as the SDK's ImageData and back
// (getJImageDataFromHO, getHOFromJImageData). JS sees an image's five numbers as properties, its bytes as an
// ArrayBuffer ("buffer"), and ends the image's hold on them with "release". Each crossing into or out of Java copies
// the bytes once.

#include <jni.h>
#include <jsi/jsi.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "image/image.h"
#include "jni/jni_refs.h"
#include "js/js_args.h"
#include "js/runtime_state.h"

class ImageDataHostObject : public facebook::jsi::HostObject, public std::enable_shared_from_this<ImageDataHostObject> {
 public:
  explicit ImageDataHostObject(zel::image::Image image) : image_(std::move(image)) {}
  ImageDataHostObject(const ImageDataHostObject&) = delete;
  ImageDataHostObject& operator=(const ImageDataHostObject&) = delete;
  ~ImageDataHostObject() override;

  // A new JS object holding `image`; the engine is told of the bytes of its own it holds.
  static facebook::jsi::Object toJsObject(facebook::jsi::Runtime& rt, zel::image::Image image);

  // The intake: a JS image (an image host object or a plain object with the same property names) as an image that
  // shares or borrows its bytes. A borrowed ArrayBuffer stays held until the result and its copies are gone. `place`
  // says where the value came from, for errors; anything but an object raises one.
  static zel::image::Image getHOFromObject(const zel::ArgPlace& place, const facebook::jsi::Value& value);

  facebook::jsi::Value get(facebook::jsi::Runtime& rt, const facebook::jsi::PropNameID& name) override;
  void set(facebook::jsi::Runtime& rt, const facebook::jsi::PropNameID& name,
           const facebook::jsi::Value& value) override;
  std::vector<facebook::jsi::PropNameID> getPropertyNames(facebook::jsi::Runtime& rt) override;

  // Writes one diagnostic line with the image's numbers and bytes to the Android log.
  void logString(const char* prefix) const;

 private:
  // The buffer JS reads: the one view handed out while JS keeps it, or a new one.
  facebook::jsi::Value buffer(facebook::jsi::Runtime& rt);
  // The "release" function, made at its first read.
  facebook::jsi::Value releaseFunction(facebook::jsi::Runtime& rt);
  // Ends the image's hold on its bytes and lets go of the view and the "release" function.
  void release();
  // release() called on the JS thread with `thisValue`: takes back what the engine was told of this image's bytes.
  void releaseFrom(facebook::jsi::Runtime& rt, const facebook::jsi::Value& thisValue);
  // Tells the engine that `object` holds `size` bytes outside its heap (0: none any more).
  static void reportBytes(facebook::jsi::Runtime& rt, const facebook::jsi::Object& object, size_t size);

  zel::image::Image image_;
  // The ArrayBuffer "buffer" gave, handed back on every read while JS keeps it and until the image lets go of its
  // bytes: a new one over large bytes would cost the engine a collection. Held weakly, so that an image and its view
  // that JS dropped go at one collection, the bytes with them.
  std::unique_ptr<zel::HeldValue<facebook::jsi::WeakObject>> view_;
  bool reported_ = false;  // the engine was told of this image's bytes
  // The function "release" gives, made at its first read and the same on every read until release(). It refers to
  // this image weakly. (JS that makes it refer back to the image keeps both alive until release().)
  std::unique_ptr<zel::HeldValue<facebook::jsi::Function>> release_;
};

namespace zel::image {

// Argument `index` of a call as an image, through the intake: an image host object (its bytes shared) or a plain
// object with the same property names (its buffer borrowed for as long as the result lives).
Image argument(const Args& args, size_t index);

// A new Java ImageData holding a copy of the image's bytes (null bytes when it has none). It makes no local frame
// of its own: the byte array is deleted as soon as the Java image holds it, so it adds one reference, the result, to
// its caller's frame.
LocalRef<jobject> getJImageDataFromHO(JNIEnv* env, const Image& image);

// The image of a Java ImageData, with a native copy of its bytes; an empty image for null.
Image getHOFromJImageData(JNIEnv* env, jobject jImage);

// A new JS image host object made from a Java ImageData (an empty image for null).
facebook::jsi::Object jImageDataToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject jImage);

}  // namespace zel::image
