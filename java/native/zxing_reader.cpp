// The Java half's native reader: zxing-cpp (Debian's libzxing-dev) over a luminance plane, for
// com.norvantic.sym.ZxingCpp. Host-only, like the rest of the Java half; the library never links it.

#include <ZXing/ReadBarcode.h>
#include <jni.h>

#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "zel/jni_refs.h"

using zel::jvm::LocalRef;

namespace {

// The options' bits, as ZxingCpp gives them.
constexpr jint kSingle = 1;
constexpr jint kTryHarder = 2;
constexpr jint kTryRotate = 4;
constexpr jint kReturnErrors = 8;

template <typename T>
T checked(JNIEnv* env, T ref, const char* what) {
  zel::jvm::throwIfJavaException(env, what);
  if (ref == nullptr) throw std::runtime_error(std::string(what) + " failed");
  return ref;
}

jobjectArray read(JNIEnv* env, jbyteArray plane, jint width, jint height, jint formats, jint options) {
  if (width <= 0 || height <= 0 || static_cast<long>(width) * height > env->GetArrayLength(plane)) {
    throw std::invalid_argument("plane smaller than width x height");
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  env->GetByteArrayRegion(plane, 0, static_cast<jsize>(pixels.size()), reinterpret_cast<jbyte*>(pixels.data()));
  // Not downscaled: zxing-cpp 1.4 compares the results of the scales with an assertion that fails for codes found on
  // several lines (and aborts).
  ZXing::DecodeHints hints;
  hints.setFormats(static_cast<ZXing::BarcodeFormat>(formats))
      .setTryHarder((options & kTryHarder) != 0)
      .setTryRotate((options & kTryRotate) != 0)
      .setTryDownscale(false)
      .setReturnErrors((options & kReturnErrors) != 0)
      .setMaxNumberOfSymbols((options & kSingle) != 0 ? 1 : 255);
  ZXing::Results results =
      ZXing::ReadBarcodes(ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum), hints);
  LocalRef<jclass> objectClass(env, checked(env, env->FindClass("java/lang/Object"), "FindClass"));
  LocalRef<jobjectArray> out(
      env, checked(env, env->NewObjectArray(static_cast<jsize>(2 * results.size()), objectClass.get(), nullptr),
                   "NewObjectArray"));
  jsize at = 0;
  for (const ZXing::Result& r : results) {
    LocalRef<jstring> text(env, zel::jvm::newJavaString(env, r.error() ? std::string() : r.text()));
    const ZXing::Position& p = r.position();
    jint info[] = {static_cast<jint>(r.format()),      p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y,
                   static_cast<jint>(r.error().type())};
    auto size = static_cast<jsize>(std::size(info));
    LocalRef<jintArray> numbers(env, checked(env, env->NewIntArray(size), "NewIntArray"));
    env->SetIntArrayRegion(numbers.get(), 0, size, info);
    env->SetObjectArrayElement(out.get(), at++, text.get());
    env->SetObjectArrayElement(out.get(), at++, numbers.get());
  }
  return out.release();
}

}  // namespace

// {text, int[] {format, x0, y0, x1, y1, x2, y2, x3, y3, error}} for each code, in one array (error 0 for a code
// decoded; with errors asked for, 1 to 3 for one found but not decoded, its text empty); a failure is an
// IllegalStateException with its reason.
extern "C" JNIEXPORT jobjectArray JNICALL Java_com_norvantic_sym_ZxingCpp_read(JNIEnv* env, jclass, jbyteArray plane,
                                                                               jint width, jint height, jint formats,
                                                                               jint options) {
  try {
    return read(env, plane, width, height, formats, options);
  } catch (const std::exception& e) {
    LocalRef<jclass> type(env, env->FindClass("java/lang/IllegalStateException"));
    if (type) env->ThrowNew(type.get(), e.what());
    return nullptr;
  }
}
