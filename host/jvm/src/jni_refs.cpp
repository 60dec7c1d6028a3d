/*
 * Converts strings between Java's UTF-16 and UTF-8 by hand, and turns a pending Java exception
 * into a C++ string or exception. JNI's own UTF functions use a modified UTF-8, which encodes
 * U+0000 and characters above U+FFFF differently, so the code works on raw UTF-16 units instead.
 * The exception text goes through the same conversion.
 */
#include "zel/jni_refs.h"

#include <stdexcept>
#include <vector>

namespace zel::jvm {

std::string takeJavaException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return {};
  // The throwable has to be fetched before the clear, and the clear has to come before the lookups
  // below, which JNI does not allow while an exception is pending.
  LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
  env->ExceptionClear();
  LocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
  jmethodID toString = objectClass ? env->GetMethodID(objectClass.get(), "toString", "()Ljava/lang/String;") : nullptr;
  if (toString == nullptr) {
    env->ExceptionClear();
    return "(a Java exception)";
  }
  LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
  // toString() is Java code and may itself throw or return null; either way nothing stays pending.
  if (env->ExceptionCheck() || !text) {
    env->ExceptionClear();
    return "(a Java exception whose toString() failed)";
  }
  return toUtf8(env, text.get());
}

void throwIfJavaException(JNIEnv* env, const std::string& what) {
  if (!env->ExceptionCheck()) return;
  throw std::runtime_error(what + ": " + takeJavaException(env));
}

namespace {

// Puts the high bits in the lead byte and six bits in each following byte: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string toUtf8(JNIEnv* env, jstring s) {
  if (s == nullptr) return {};
  const jsize length = env->GetStringLength(s);
  std::vector<jchar> units(static_cast<size_t>(length));
  env->GetStringRegion(s, 0, length, units.data());
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
  std::vector<jchar> units;
  units.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    char32_t c = *p;
    // The lead byte's top bits tell how many bytes follow; -1 marks a byte that cannot start a
    // sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A sequence cut off by the end of the text is caught here, so the loop below never reads past
    // it.
    if (extra < 0 || end - p <= extra) {
      units.push_back(0xFFFD);
      ++p;
      continue;
    }
    c &= extra == 0 ? 0x7Fu : extra == 1 ? 0x1Fu : extra == 2 ? 0x0Fu : 0x07u;
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if ((p[k] & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (p[k] & 0x3Fu);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes require. Only
    // one byte is skipped, so decoding resumes at the very next one and C0 80 yields two U+FFFD.
    if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      units.push_back(0xFFFD);
      ++p;
      continue;
    }
    p += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      units.push_back(static_cast<jchar>(0xD800 + (c >> 10)));
      units.push_back(static_cast<jchar>(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(static_cast<jchar>(c));
    }
  }
  jstring s = env->NewString(units.data(), static_cast<jsize>(units.size()));
  throwIfJavaException(env, "NewString");
  if (s == nullptr) throw std::runtime_error("NewString failed");
  return s;
}

}  // namespace zel::jvm
