/*
 * Acquires the JNI resource behind each guard and turns a failed acquisition into a C++ error.
 */
#include "jni/jni_refs.h"

#include "jni/jni_calls.h"

namespace zel {

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
  if (env_->PushLocalFrame(capacity) != JNI_OK) checkJava(env_, "PushLocalFrame");
  pushed_ = true;
}

MonitorLock::MonitorLock(JNIEnv* env, jobject object) : env_(env), object_(object) {
  if (env_->MonitorEnter(object_) != JNI_OK) {
    // Either throw leaves the constructor unfinished, so the destructor never runs and cannot exit
    // a monitor that was not entered.
    checkJava(env_, "MonitorEnter");
    throw Error("Cannot enter the monitor of a Java object");
  }
}

StringChars::StringChars(JNIEnv* env, jstring string) : env_(env), string_(string) {
  if (string_ == nullptr) return;
  length_ = env_->GetStringLength(string_);
  chars_ = env_->GetStringChars(string_, nullptr);
  if (chars_ == nullptr) {
    length_ = 0;
    checkJava(env_, "GetStringChars");
  }
}

}  // namespace zel
