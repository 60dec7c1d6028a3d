/*
 * Carries images between native code and Java's ImageData, and from there to JS or base64 text.
 * Going out, the native bytes are copied into a new Java array that is handed to the constructor;
 * coming in, the Java array is copied into a malloc'd block that the native image then owns.
 * Either side can therefore be dropped without affecting the other's bytes.
 */
#include "image/image_bridge.h"

#include <cstdint>
#include <string>

#include "jni/java_env.h"
#include "jni/java_names.h"
#include "jni/text.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

namespace jsiConversion::core {

using java::ImageData;

// No local frame of its own: the byte array is deleted as soon as the image holds it, so the call adds one
// reference, the result, to its caller's.
jobject getJImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image) {
  zel::Jni jni(env);
  const zel::ClassRef<ImageData> cls = jni.lookUp<ImageData>();
  // The bytes as they are now: nothing between here and the copy runs JS.
  const ByteSpan span = image.bytes();
  if (span.size > static_cast<size_t>(INT32_MAX)) throw zel::Error("An image's bytes are too many for a Java array");
  LocalRef<jbyteArray> bytes;
  // With no bytes the array reference stays null, and the Java image is still built with its five
  // numbers.
  if (span.data != nullptr) bytes = jni.newByteArray(span.data, static_cast<jsize>(span.size));
  // release() takes the result out of its guard, so the reference outlives this function and the
  // caller answers for it.
  return jni
      .newObject(cls.get(), cls.method(ImageData::kConstructor), bytes.get(), image.width, image.height, image.stride,
                 image.format, image.orientation, nullptr)
      .release();
}

LocalRef<jobject> jImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image) {
  return {env, getJImageDataFromHO(env, image)};
}

void getHOFromJImageData(JNIEnv* env, jobject jImage, ImageDataHostObject& image) {
  if (jImage == nullptr) return;
  zel::Jni jni(env);
  const zel::ClassRef<ImageData> cls = jni.lookUp<ImageData>();
  LocalRef<jobject> bytes = jni.getObject(jImage, cls.field(ImageData::kBytes));
  if (bytes) {
    auto array = static_cast<jbyteArray>(bytes.get());
    jsize length = jni.length(array);
    // One length serves both the copy and the recorded size, so the two agree.
    image.adoptBytes(jni.mallocCopy(array, length), static_cast<size_t>(length));
  }
  image.width = jni.getInt(jImage, cls.field(ImageData::kWidth));
  image.height = jni.getInt(jImage, cls.field(ImageData::kHeight));
  image.stride = jni.getInt(jImage, cls.field(ImageData::kStride));
  image.format = jni.getInt(jImage, cls.field(ImageData::kFormat));
  image.orientation = jni.getInt(jImage, cls.field(ImageData::kOrientation));
}

jsi::Object jImageDataToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject jImage) {
  ImageDataHostObject image;
  getHOFromJImageData(env, jImage, image);
  return image.toJsObject(rt);
}

}  // namespace jsiConversion::core

jsi::Value imageDataHOToBase64(ImageDataHostObject& image, jsi::Runtime& rt) {
  using java::ImageUtil;
  zel::JavaEnv scope;
  const zel::Jni& jni = scope.jni();
  const zel::ClassRef<ImageUtil> util = jni.lookUp<ImageUtil>();
  LocalRef<jobject> jImage = jsiConversion::core::jImageDataFromHO(scope.env(), image);
  LocalRef<jobject> text = jni.callStatic(util.get(), util.method(ImageUtil::kImageData2base64), jImage.get());
  // The JS string is made while the guard still holds the Java text and the environment is still
  // open.
  return jsiConversion::core::jStringToJsString(rt, scope.env(), static_cast<jstring>(text.get()));
}
