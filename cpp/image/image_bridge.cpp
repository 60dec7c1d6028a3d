#include "image/image_bridge.h"

#include <cstdint>
#include <string>

#include "bridge/java_env.h"
#include "bridge/java_names.h"
#include "conversion/text.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

namespace jsiConversion::core {

jobject getJImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image) {
  zel::Jni jni(env);
  return zel::inLocalFrame(env, 8, [&] {
    // The bytes as they are now: nothing between here and the copy runs JS.
    const ByteSpan span = image.bytes();
    if (span.size > static_cast<size_t>(INT32_MAX)) throw zel::Error("An image's bytes are too many for a Java array");
    LocalRef<jbyteArray> bytes;
    if (span.data != nullptr) bytes = jni.newByteArray(span.data, static_cast<jsize>(span.size));
    LocalRef<jclass> cls = jni.findClass(java::kImageData);
    zel::Method constructor = jni.method(cls.get(), "<init>", java::kImageDataConstructor);
    return jni
        .newObject(cls.get(), constructor, bytes.get(), image.width, image.height, image.stride, image.format,
                   image.orientation, nullptr)
        .release();
  });
}

LocalRef<jobject> jImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image) {
  return {env, getJImageDataFromHO(env, image)};
}

void getHOFromJImageData(JNIEnv* env, jobject jImage, ImageDataHostObject& image) {
  if (jImage == nullptr) return;
  zel::Jni jni(env);
  zel::LocalFrame frame(env, 8);
  LocalRef<jclass> cls = jni.findClass(java::kImageData);
  zel::Field bytesField = jni.field(cls.get(), "bytes", java::kBytes);
  zel::Field widthField = jni.field(cls.get(), "width", java::kInt);
  zel::Field heightField = jni.field(cls.get(), "height", java::kInt);
  zel::Field strideField = jni.field(cls.get(), "stride", java::kInt);
  zel::Field orientationField = jni.field(cls.get(), "orientation", java::kInt);
  zel::Field formatField = jni.field(cls.get(), "format", java::kInt);

  LocalRef<jobject> bytes = jni.getObject(jImage, bytesField);
  if (bytes) {
    auto array = static_cast<jbyteArray>(bytes.get());
    jsize length = jni.length(array);
    image.adoptBytes(jni.mallocCopy(array, length), static_cast<size_t>(length));
  }
  image.width = jni.getInt(jImage, widthField);
  image.height = jni.getInt(jImage, heightField);
  image.stride = jni.getInt(jImage, strideField);
  image.format = jni.getInt(jImage, formatField);
  image.orientation = jni.getInt(jImage, orientationField);
}

jsi::Object jImageDataToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject jImage) {
  ImageDataHostObject image;
  getHOFromJImageData(env, jImage, image);
  return image.toJsObject(rt);
}

}  // namespace jsiConversion::core

jsi::Value imageDataHOToBase64(ImageDataHostObject& image, jsi::Runtime& rt) {
  zel::JavaEnv scope;
  const zel::Jni& jni = scope.jni();
  LocalRef<jclass> util = jni.findClass(java::module::kImageUtil);
  zel::Method toBase64 = jni.staticMethod(util.get(), "imageData2base64", java::kImageDataToString);
  LocalRef<jobject> jImage = jsiConversion::core::jImageDataFromHO(scope.env(), image);
  LocalRef<jobject> text = jni.callStaticObject(util.get(), toBase64, jImage.get());
  return jsiConversion::core::jStringToJsString(rt, scope.env(), text.get());
}
