#pragma once
// Text between Java and JS, code unit for code unit (UTF-16 on both sides).

#include <jni.h>
#include <jsi/jsi.h>

namespace jsiConversion::core {

// The Java string's exact text; "" for null.
facebook::jsi::String jStringToJsString(facebook::jsi::Runtime& rt, JNIEnv* env, jstring text);
inline facebook::jsi::String jStringToJsString(facebook::jsi::Runtime& rt, JNIEnv* env, jobject text) {
  return jStringToJsString(rt, env, static_cast<jstring>(text));
}

// The one-code-unit string of a Java char.
facebook::jsi::String jCharToJsString(facebook::jsi::Runtime& rt, jchar c);

}  // namespace jsiConversion::core
