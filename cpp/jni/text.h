#pragma once
// Text between Java and JS, code unit for code unit (UTF-16 on both sides).

#include <jni.h>
#include <jsi/jsi.h>

#include <string>

#include "jni/jni_calls.h"

namespace zel {

// The Java string's exact text; "" for null.
facebook::jsi::String jStringToJsString(facebook::jsi::Runtime& rt, JNIEnv* env, jstring text);

// A Java string of `text`, a new local reference to one kept for text met again and again (the texts of the last
// eight calls are kept): a name an app passes on every frame would otherwise cost a new Java string per call, as
// much as the rest of the call. Java strings are immutable, so one serves any number of calls.
LocalRef<jstring> keptString(const Jni& jni, const std::u16string& text);

}  // namespace zel
