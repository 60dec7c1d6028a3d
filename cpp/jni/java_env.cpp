#include "jni/java_env.h"

#include <string>

#include "jni/registry.h"
#include "js/thread_local.h"

namespace zel {
namespace {

ZEL_THREAD_LOCAL bool tAttachedByLibrary = false;

JNIEnv* environmentOf(JavaVM* vm, bool& attached) {
  if (vm == nullptr) throw Error("The Java VM is not available: the library was not loaded by a Java VM");
  void* env = nullptr;
  jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (status == JNI_OK && env != nullptr) return static_cast<JNIEnv*>(env);
  if (status != JNI_EDETACHED && status != JNI_OK) throw Error("The Java VM does not support JNI 1.6");
  JNIEnv* attachedEnv = nullptr;
  if (vm->AttachCurrentThread(attachedEnvSlot(&attachedEnv), nullptr) != JNI_OK || attachedEnv == nullptr) {
    throw Error("Cannot attach the current thread to the Java VM");
  }
  attached = true;
  return attachedEnv;
}

}  // namespace

JavaEnv::JavaEnv(jint frameCapacity) {
  // Set in the body: a member initializer would run before attached_'s own default initializer reset it.
  env_ = environmentOf(gJvm, attached_);
  jni_ = Jni(env_);
  outerAttachedByLibrary_ = tAttachedByLibrary;
  if (attached_) tAttachedByLibrary = true;
  if (frameCapacity > 0) {
    if (env_->PushLocalFrame(frameCapacity) != JNI_OK) {
      std::string reason = takeJavaException(env_);
      release();  // detach before the error leaves the constructor
      throw JavaError("Cannot push a JNI local frame: " + reason);
    }
    framePushed_ = true;
  }
}

JavaEnv::~JavaEnv() { release(); }

void JavaEnv::release() noexcept {
  if (framePushed_) {
    env_->PopLocalFrame(nullptr);
    framePushed_ = false;
  }
  if (attached_) {
    attached_ = false;
    tAttachedByLibrary = outerAttachedByLibrary_;
    gJvm->DetachCurrentThread();
  }
}

registry::ModuleObject JavaEnv::moduleObject(const jobject& slot, const char* moduleName) const {
  bool recorded = false;
  registry::ModuleObject module = registry::readModule(env_, slot, recorded);
  if (!module.object) {
    throw Error(std::string("The Java module ") + moduleName +
                (recorded ? " is no longer available (it was collected)" : " has not been registered"));
  }
  return module;
}

bool JavaEnv::threadAttachedByLibrary() { return tAttachedByLibrary; }

void JavaEnv::markThreadOfLibrary() { tAttachedByLibrary = true; }

}  // namespace zel
