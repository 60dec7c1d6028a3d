#pragma once
// Text between Java and JS, code unit for code unit (UTF-16 on both sides).

#include <jni.h>
#include <jsi/jsi.h>

namespace zel {

// The Java string's exact text; "" for null.
facebook::jsi::String jStringToJsString(facebook::jsi::Runtime& rt, JNIEnv* env, jstring text);

}  // namespace zel
