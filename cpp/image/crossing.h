#pragma once
// An image crossing the library's borders: in from JS (the intake: an image host object or a plain JS image, see
// ImageDataHostObject::getHOFromObject), into Java as the SDK's ImageData and back, and out to JS as a new image host
// object; and its base64 text, which the Java half makes. Each crossing into or out of Java copies the bytes once.

#include <jni.h>
#include <jsi/jsi.h>

#include <cstddef>

#include "image/ImageDataHostObject.h"
#include "jni/jni_refs.h"
#include "js/js_args.h"

namespace zel::image {

// Argument `index` of a call as an image: an image host object (its bytes shared) or a plain object with the same
// property names (its buffer borrowed for as long as the result lives).
ImageDataHostObject argument(const Args& args, size_t index);

// A new Java ImageData holding a copy of the image's bytes (null bytes when it has none). It makes no local frame
// of its own: the byte array is deleted as soon as the Java image holds it, so it adds one reference, the result, to
// its caller's frame.
LocalRef<jobject> getJImageDataFromHO(JNIEnv* env, const ImageDataHostObject& image);

// Fills `image` (a default-constructed one) from a Java ImageData with a native copy of its bytes; a null Java
// image leaves it empty.
void getHOFromJImageData(JNIEnv* env, jobject jImage, ImageDataHostObject& image);
// The same, as a new native image.
ImageDataHostObject nativeImage(JNIEnv* env, jobject jImage);

// A new JS image host object made from a Java ImageData (an empty image for null).
facebook::jsi::Object jImageDataToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject jImage);

}  // namespace zel::image

// The image's base64 text from the Java half ("" when it gives none). An operation: it opens its own Java
// environment.
facebook::jsi::Value imageDataHOToBase64(ImageDataHostObject& image, facebook::jsi::Runtime& rt);
