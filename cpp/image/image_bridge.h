#pragma once
// Images crossing the Java boundary as the SDK's ImageData, each crossing copying the bytes once.

#include <jni.h>
#include <jsi/jsi.h>

#include "image/ImageDataHostObject.h"
#include "jni/jni_refs.h"

namespace jsiConversion::core {

// A new Java ImageData holding a copy of the image's bytes (null bytes when it has none): a local reference in the
// caller's frame.
jobject getJImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image);
// The same, owned by a guard.
zel::LocalRef<jobject> jImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image);

// Fills `image` (a default-constructed one) from a Java ImageData with a native copy of its bytes; a null Java
// image leaves it empty.
void getHOFromJImageData(JNIEnv* env, jobject jImage, ImageDataHostObject& image);

// A new JS image host object made from a Java ImageData (an empty image for null).
facebook::jsi::Object jImageDataToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject jImage);

}  // namespace jsiConversion::core

// The image's base64 text from the Java half ("" when it gives none).
facebook::jsi::Value imageDataHOToBase64(ImageDataHostObject& image, facebook::jsi::Runtime& rt);
