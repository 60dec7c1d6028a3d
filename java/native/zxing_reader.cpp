// The Java half's native reader of linear codes: zxing-cpp (Debian's libzxing-dev) over a luminance plane, for
// com.norvantic.sym.ZxingCpp. Host-only, like the rest of the Java half; the library never links it.

#include <ZXing/ReadBarcode.h>
#include <jni.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace {

// One local reference, deleted when it goes.
template <typename T>
class Local {
 public:
  Local(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;
  ~Local() {
    if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
  }
  T get() const { return ref_; }

 private:
  JNIEnv* env_;
  T ref_;
};

// zxing-cpp's UTF-8 text as UTF-16 (it writes well-formed UTF-8; a stray byte stands for itself).
std::u16string utf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t u = extra == 0 ? b : b & (0x3F >> extra);
    size_t end = std::min(text.size(), i + 1 + static_cast<size_t>(extra));
    for (++i; i < end; ++i) u = (u << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    if (u >= 0x10000) {
      u -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (u >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (u & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(u));
    }
  }
  return out;
}

void throwJava(JNIEnv* env, const char* what) {
  Local<jclass> type(env, env->FindClass("java/lang/IllegalStateException"));
  if (type.get() != nullptr) env->ThrowNew(type.get(), what);
}

}  // namespace

// {text, int[] {format, x0, y0, x1, y1, x2, y2, x3, y3, lineCount}} for each code, in one array.
extern "C" JNIEXPORT jobjectArray JNICALL Java_com_norvantic_sym_ZxingCpp_read(JNIEnv* env, jclass, jbyteArray plane,
                                                                               jint width, jint height, jint formats,
                                                                               jboolean single) {
  jsize length = env->GetArrayLength(plane);
  if (width <= 0 || height <= 0 || static_cast<long>(width) * height > length) {
    throwJava(env, "plane smaller than width x height");
    return nullptr;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  env->GetByteArrayRegion(plane, 0, static_cast<jsize>(pixels.size()), reinterpret_cast<jbyte*>(pixels.data()));
  ZXing::Results results;
  try {
    // Not downscaled: zxing-cpp 1.4 compares the results of the scales with an assertion that fails for codes
    // found on several lines (and aborts); a linear code's narrow bars gain nothing from a smaller picture.
    ZXing::DecodeHints hints;
    hints.setFormats(static_cast<ZXing::BarcodeFormat>(formats))
        .setTryHarder(true)
        .setTryRotate(true)
        .setTryDownscale(false)
        .setMaxNumberOfSymbols(single ? 1 : 255);
    results = ZXing::ReadBarcodes(ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum), hints);
  } catch (const std::exception& e) {
    throwJava(env, e.what());
    return nullptr;
  }
  Local<jclass> objectClass(env, env->FindClass("java/lang/Object"));
  if (objectClass.get() == nullptr) return nullptr;
  auto out = env->NewObjectArray(static_cast<jsize>(2 * results.size()), objectClass.get(), nullptr);
  if (out == nullptr) return nullptr;
  jsize at = 0;
  for (const ZXing::Result& r : results) {
    std::u16string text = utf16(r.text());
    Local<jstring> s(env, env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size())));
    if (s.get() == nullptr) return nullptr;
    const ZXing::Position& p = r.position();
    jint info[] = {
        static_cast<jint>(r.format()), p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, r.lineCount()};
    Local<jintArray> numbers(env, env->NewIntArray(static_cast<jsize>(std::size(info))));
    if (numbers.get() == nullptr) return nullptr;
    env->SetIntArrayRegion(numbers.get(), 0, static_cast<jsize>(std::size(info)), info);
    env->SetObjectArrayElement(out, at++, s.get());
    env->SetObjectArrayElement(out, at++, numbers.get());
  }
  return out;
}
