#include "jni/text.h"

#include "jni/jni_refs.h"

namespace jsi = facebook::jsi;

namespace zel {

jsi::String jStringToJsString(jsi::Runtime& rt, JNIEnv* env, jstring text) {
  const jsize length = text != nullptr ? env->GetStringLength(text) : 0;
  // Short text is copied out in one call; longer text is read where the VM keeps it.
  constexpr jsize kShort = 256;
  if (length <= kShort) {
    char16_t units[kShort];
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units));
    return jsi::String::createFromUtf16(rt, units, static_cast<size_t>(length));
  }
  StringChars chars(env, text);
  return jsi::String::createFromUtf16(rt, chars.valid() ? chars.data() : u"", static_cast<size_t>(chars.size()));
}

}  // namespace zel
