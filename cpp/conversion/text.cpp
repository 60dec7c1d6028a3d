#include "conversion/text.h"

#include "bridge/jni_refs.h"

namespace jsi = facebook::jsi;

namespace jsiConversion::core {

jsi::String jStringToJsString(jsi::Runtime& rt, JNIEnv* env, jstring text) {
  zel::StringChars chars(env, text);
  return jsi::String::createFromUtf16(rt, chars.valid() ? chars.data() : u"", static_cast<size_t>(chars.size()));
}

jsi::String jCharToJsString(jsi::Runtime& rt, jchar c) {
  const char16_t unit = c;
  return jsi::String::createFromUtf16(rt, &unit, 1);
}

}  // namespace jsiConversion::core
