/*
 * Moves images between JS, native memory and Java, with the native image in the middle of each
 * path. On the way in from JS the bytes are shared or borrowed, and they are first copied when the
 * Java array is made; from Java they are copied into a malloc'd block that the image adopts. The
 * kImageNumbers table drives both the JS intake and the reading of the Java fields, so the two
 * cover the same numbers. The base64 function reuses the crossing into Java and brings text back
 * to JS.
 */
#include "image/crossing.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "image/plain_image_reader.h"
#include "jni/java_env.h"
#include "jni/java_names.h"
#include "jni/text.h"
#include "js/numbers.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

// The intake.

ImageDataHostObject ImageDataHostObject::getHOFromObject(const zel::ArgPlace& place, const jsi::Value& value) {
  jsi::Runtime& rt = place.rt();
  const jsi::Object object = place.object(value);
  if (object.isHostObject(rt)) {
    // Another class's host object is never read as an image.
    auto image = std::dynamic_pointer_cast<ImageDataHostObject>(object.getHostObject<jsi::HostObject>(rt));
    if (!image) place.fail("an image", "a host object of another kind");
    return ImageDataHostObject(*image);
  }
  const zel::image::PlainImage read = zel::image::PlainImageReader::of(rt).read(rt, object);
  // `wrong` is an index into kImageNumbers, negative when no number was rejected: 1 makes the
  // error name "height".
  if (read.wrong >= 0) place.property(zel::image::kImageNumbers[read.wrong].name).number(read.value);  // raises
  ImageDataHostObject image;
  for (size_t i = 0; i < zel::image::kNumberCount; ++i) {
    // With only the bits for indexes 0 and 1 set, width and height are converted and the other
    // numbers keep their defaults.
    if (read.present & zel::image::presentBit(i))
      image.*zel::image::kImageNumbers[i].field = zel::toInt32(read.numbers[i]);
  }
  // Held for as long as the image: a getter may return an ArrayBuffer that nothing else references.
  if (read.present & zel::image::PlainImage::kBuffer)
    image.borrowBytes(rt, place.property("buffer").arrayBuffer(read.value));
  return image;
}

namespace zel::image {

using java::ImageData;

ImageDataHostObject argument(const Args& args, size_t index) {
  return ImageDataHostObject::getHOFromObject(args.place(index, "image"), args.value(index, "image"));
}

LocalRef<jobject> getJImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image) {
  Jni jni(env);
  const ClassRef<ImageData> cls = jni.lookUp<ImageData>();
  // The bytes as they are now: nothing between here and the copy runs JS.
  const ByteSpan span = image.bytes();
  LocalRef<jbyteArray> bytes;
  // The test is on the pointer, not the size: an empty buffer with a non-null pointer becomes a
  // Java array of length 0, while null data leaves the reference empty and passes null.
  if (span.data != nullptr) bytes = jni.newByteArray(span.data, span.size);
  // These arguments are positional and don't follow kImageNumbers, so a number added to the table
  // must also be added here and to the constructor's signature.
  return jni.newObject(cls.get(), cls.method(ImageData::kConstructor), bytes.get(), image.width, image.height,
                       image.stride, image.format, image.orientation, nullptr);
}

void getHOFromJImageData(JNIEnv* env, jobject jImage, ImageDataHostObject& image) {
  if (jImage == nullptr) return;
  Jni jni(env);
  const ClassRef<ImageData> cls = jni.lookUp<ImageData>();
  LocalRef<jobject> bytes = jni.getObject(jImage, cls.field(ImageData::kBytes));
  // A Java image without a byte array still gets its numbers below.
  if (bytes) {
    auto array = static_cast<jbyteArray>(bytes.get());
    jsize length = jni.length(array);
    image.adoptBytes(jni.mallocCopy(array, length), static_cast<size_t>(length));
  }
  for (const ImageNumber& number : kImageNumbers) image.*number.field = jni.getInt(jImage, cls.field(number.javaField));
}

ImageDataHostObject nativeImage(JNIEnv* env, jobject jImage) {
  ImageDataHostObject image;
  getHOFromJImageData(env, jImage, image);
  return image;
}

jsi::Object jImageDataToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject jImage) {
  return nativeImage(env, jImage).toJsObject(rt);
}

}  // namespace zel::image

jsi::Value imageDataHOToBase64(ImageDataHostObject& image, jsi::Runtime& rt) {
  using java::ImageUtil;
  // Declared first, so it is destroyed last, after the local references made through it.
  zel::JavaEnv scope;
  const zel::Jni& jni = scope.jni();
  const zel::ClassRef<ImageUtil> util = jni.lookUp<ImageUtil>();
  LocalRef<jobject> jImage = zel::image::getJImageDataFromHO(scope.env(), image);
  LocalRef<jobject> text = jni.callStatic(util.get(), util.method(ImageUtil::kImageData2base64), jImage.get());
  return zel::jStringToJsString(rt, scope.env(), static_cast<jstring>(text.get()));
}
