// Library entry: the load hook and the four module exports through which the Java modules register themselves
// and have their JS functions installed into the runtime whose address they pass.

#include <jni.h>
#include <jsi/jsi.h>

#include <cstdint>
#include <exception>

#include "bridge/install.h"
#include "bridge/registry.h"

namespace {

using InstallFunction = void (*)(facebook::jsi::Runtime&);

// Installs into the runtime at `address` (none for 0). No C++ exception may reach the VM: a failure is raised in
// the calling Java code as an exception.
void installInto(JNIEnv* env, jlong address, InstallFunction install) {
  if (address == 0 || env->ExceptionCheck()) return;
  auto* runtime = reinterpret_cast<facebook::jsi::Runtime*>(static_cast<std::uintptr_t>(address));
  try {
    install(*runtime);
  } catch (const std::exception& e) {
    jclass error = env->FindClass("java/lang/IllegalStateException");
    if (error != nullptr) env->ThrowNew(error, e.what());
  } catch (...) {
    jclass error = env->FindClass("java/lang/IllegalStateException");
    if (error != nullptr) env->ThrowNew(error, "Installing the JS functions failed");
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
