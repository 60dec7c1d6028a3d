// Library entry: the load hook and the four module exports through which the Java modules register themselves
// and have their JS functions installed into the runtime whose address they pass.

#include <jni.h>
#include <jsi/jsi.h>

#include <cstdint>
#include <exception>
#include <string>

#include "install/isa.h"
#include "install/lmr.h"
#include "install/utility.h"
#include "install/vwr.h"
#include "jni/java_names.h"
#include "jni/jni_calls.h"
#include "jni/jni_refs.h"
#include "jni/registry.h"
#include "jni/utf.h"

namespace {

using InstallFunction = void (*)(facebook::jsi::Runtime&);

// Raises an IllegalStateException carrying `message` (UTF-8) in the calling Java code. The message travels as UTF-16:
// ThrowNew would read it as modified UTF-8, which differs for U+0000 and characters beyond U+FFFF.
void throwIllegalState(JNIEnv* env, const char* message) noexcept {
  std::u16string text;
  try {
    text = zel::utf8ToUtf16(message);
  } catch (...) {
    text = u"Installing the JS functions failed";
  }
  using zel::java::IllegalStateException;
  const zel::UncheckedMethod constructor = zel::findMethodUnchecked(
      env, IllegalStateException::kName, IllegalStateException::kMembers[IllegalStateException::kConstructor]);
  if (constructor.id == nullptr) return;  // the lookup's own exception is pending
  zel::LocalRef<jstring> javaText(
      env, env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size())));
  if (!javaText) return;
  zel::LocalRef<jobject> error(env, env->NewObject(constructor.cls.get(), constructor.id, javaText.get()));
  if (error) env->Throw(static_cast<jthrowable>(error.get()));
}

// Installs into the runtime at `address` (none for 0). No C++ exception may reach the VM: a failure is raised in
// the calling Java code as an exception.
void installInto(JNIEnv* env, jlong address, InstallFunction install) {
  if (address == 0 || env->ExceptionCheck()) return;
  auto* runtime = reinterpret_cast<facebook::jsi::Runtime*>(static_cast<std::uintptr_t>(address));
  try {
    install(*runtime);
  } catch (const std::exception& e) {
    throwIllegalState(env, e.what());
  } catch (...) {
    throwIllegalState(env, "Installing the JS functions failed");
  }
}

void registerModule(JNIEnv* env, jobject thiz, jobject* slot) {
  zel::registry::recordClassLoader(env, thiz);
  if (slot != nullptr) zel::registry::recordModule(env, *slot, thiz);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  gJvm = vm;
  void* env = nullptr;
  if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_norvantic_reactnativelib_core_ImageSourceAdapterModuleImpl_nativeInstall(
    JNIEnv* env, jobject thiz, jlong runtime) {
  registerModule(env, thiz, nullptr);
  installInto(env, runtime, install_coreMethods);
}

JNIEXPORT void JNICALL Java_com_norvantic_reactnativelib_lmr_LumoraRouterModuleImpl_nativeInstall(JNIEnv* env,
                                                                                                  jobject thiz,
                                                                                                  jlong runtime) {
  registerModule(env, thiz, &jLmrModule);
  installInto(env, runtime, install_lmrMethods);
}

JNIEXPORT void JNICALL Java_com_norvantic_reactnativelib_vwr_ImageEditorViewModuleImpl_nativeInstall(JNIEnv* env,
                                                                                                     jobject thiz,
                                                                                                     jlong runtime) {
  registerModule(env, thiz, &jImageEditorViewModule);
  installInto(env, runtime, install_editorView_methods);
}

JNIEXPORT void JNICALL Java_com_norvantic_reactnativelib_utility_ImageManagerModuleImpl_nativeInstall(JNIEnv* env,
                                                                                                      jobject thiz,
                                                                                                      jlong runtime) {
  registerModule(env, thiz, &jImageManagerModule);
  zel::registry::recordGeometryClasses(env);
  installInto(env, runtime, install_imageManager_methods);
}

}  // extern "C"
