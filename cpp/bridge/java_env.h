#pragma once
// The Java environment of one operation: the calling thread's JNIEnv (attached for the duration of the call when
// it had none) and, optionally, a local frame that bounds every local reference the operation makes.

#include <jni.h>

#include "bridge/jni_calls.h"
#include "bridge/registry.h"

namespace zel {

class JavaEnv {
 public:
  // `frameCapacity` 0 opens no frame: the operation then deletes its references itself.
  explicit JavaEnv(jint frameCapacity = 0);
  JavaEnv(const JavaEnv&) = delete;
  JavaEnv& operator=(const JavaEnv&) = delete;
  // Pops the frame, then detaches the thread if this scope attached it.
  ~JavaEnv();

  JNIEnv* env() const { return env_; }
  const Jni& jni() const { return jni_; }

  // A local reference to a registered module object (`slot` is its registry entry). Raises an error when the module
  // has not registered, or when its object has been collected.
  LocalRef<jobject> module(const jobject& slot, const char* moduleName) const {
    return moduleObject(slot, moduleName).object;
  }
  // The same, with the module object's class (a kept global reference, so its member IDs are kept too).
  registry::ModuleObject moduleObject(const jobject& slot, const char* moduleName) const;

  // True while the calling thread runs inside a scope that attached it to the VM.
  static bool threadAttachedByLibrary();

 private:
  void release() noexcept;

  JNIEnv* env_ = nullptr;
  Jni jni_{nullptr};
  bool attached_ = false;
  bool framePushed_ = false;
  bool outerAttachedByLibrary_ = false;
};

}  // namespace zel
