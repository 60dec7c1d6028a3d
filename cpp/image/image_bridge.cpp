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
namespace {

using ImageDataMembers = zel::ClassMembers<7>;
enum ImageDataMember {
  kConstructor,
  kBytesField,
  kWidthField,
  kHeightField,
  kStrideField,
  kFormatField,
  kOrientationField
};

const ImageDataMembers::Resolved& imageData(const zel::Jni& jni) {
  namespace m = java::members;
  static const ImageDataMembers members(java::kImageData, {
                                                              {m::kImageDataConstructor, ImageDataMembers::kMethod},
                                                              {m::kImageBytes, ImageDataMembers::kField},
                                                              {m::kImageWidth, ImageDataMembers::kField},
                                                              {m::kImageHeight, ImageDataMembers::kField},
                                                              {m::kImageStride, ImageDataMembers::kField},
                                                              {m::kImageFormat, ImageDataMembers::kField},
                                                              {m::kImageOrientation, ImageDataMembers::kField},
                                                          });
  return members.get(jni);
}

}  // namespace

// No local frame of its own: the byte array is deleted as soon as the image holds it, so the call adds one
// reference, the result, to its caller's.
jobject getJImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image) {
  zel::Jni jni(env);
  const ImageDataMembers::Resolved& members = imageData(jni);
  // The bytes as they are now: nothing between here and the copy runs JS.
  const ByteSpan span = image.bytes();
  if (span.size > static_cast<size_t>(INT32_MAX)) throw zel::Error("An image's bytes are too many for a Java array");
  LocalRef<jbyteArray> bytes;
  if (span.data != nullptr) bytes = jni.newByteArray(span.data, static_cast<jsize>(span.size));
  return jni
      .newObject(members.cls, members.method(kConstructor), bytes.get(), image.width, image.height, image.stride,
                 image.format, image.orientation, nullptr)
      .release();
}

LocalRef<jobject> jImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image) {
  return {env, getJImageDataFromHO(env, image)};
}

void getHOFromJImageData(JNIEnv* env, jobject jImage, ImageDataHostObject& image) {
  if (jImage == nullptr) return;
  zel::Jni jni(env);
  const ImageDataMembers::Resolved& members = imageData(jni);
  const auto field = [&](ImageDataMember m) { return members.field(m); };
  LocalRef<jobject> bytes = jni.getObject(jImage, field(kBytesField));
  if (bytes) {
    auto array = static_cast<jbyteArray>(bytes.get());
    jsize length = jni.length(array);
    image.adoptBytes(jni.mallocCopy(array, length), static_cast<size_t>(length));
  }
  image.width = jni.getInt(jImage, field(kWidthField));
  image.height = jni.getInt(jImage, field(kHeightField));
  image.stride = jni.getInt(jImage, field(kStrideField));
  image.format = jni.getInt(jImage, field(kFormatField));
  image.orientation = jni.getInt(jImage, field(kOrientationField));
}

jsi::Object jImageDataToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject jImage) {
  ImageDataHostObject image;
  getHOFromJImageData(env, jImage, image);
  return image.toJsObject(rt);
}

}  // namespace jsiConversion::core

jsi::Value imageDataHOToBase64(ImageDataHostObject& image, jsi::Runtime& rt) {
  using UtilMembers = zel::ClassMembers<1>;
  static const UtilMembers kImageUtil(java::module::kImageUtil,
                                      {{java::members::kImageData2base64, UtilMembers::kStaticMethod}});
  zel::JavaEnv scope;
  const zel::Jni& jni = scope.jni();
  const UtilMembers::Resolved& util = kImageUtil.get(jni);
  LocalRef<jobject> jImage = jsiConversion::core::jImageDataFromHO(scope.env(), image);
  LocalRef<jobject> text = jni.callStatic(util.cls, util.method(0), jImage.get());
  return jsiConversion::core::jStringToJsString(rt, scope.env(), static_cast<jstring>(text.get()));
}
