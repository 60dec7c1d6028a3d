/*
 * Builds a JS string from a Java string's UTF-16 units, with a literal as the pointer when chars
 * is invalid.
 */
#include "conversion/text.h"

#include "bridge/jni_refs.h"

namespace jsi = facebook::jsi;

namespace jsiConversion::core {

jsi::String jStringToJsString(jsi::Runtime& rt, JNIEnv* env, jstring text) {
  zel::StringChars chars(env, text);
  return jsi::String::createFromUtf16(rt, chars.valid() ? chars.data() : u"", static_cast<size_t>(chars.size()));
}

}  // namespace jsiConversion::core
