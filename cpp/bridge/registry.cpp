#include "bridge/registry.h"

#include <utility>

#include "bridge/java_names.h"

JavaVM* gJvm = nullptr;
jobject jLmrModule = nullptr;
jobject jImageEditorViewModule = nullptr;
jobject jImageManagerModule = nullptr;
jclass jclzQuad = nullptr;
jclass jclzPoint = nullptr;
jclass jclzNVRect = nullptr;

namespace zel::registry {
namespace {

jobject gClassLoader = nullptr;

// A weak global reference to the class `name`, or null when it cannot be found (the lookup's exception is cleared:
// only JS-to-Java geometry needs these classes, and it raises its own error when one is missing).
jclass weakClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (local == nullptr) {
    env->ExceptionClear();
    return nullptr;
  }
  auto weak = static_cast<jclass>(env->NewWeakGlobalRef(local));
  env->DeleteLocalRef(local);
  return weak;
}

}  // namespace

void recordModule(JNIEnv* env, jobject& slot, jobject module) {
  // A reference whose object was collected no longer compares equal to a live module, so it is replaced too.
  if (slot != nullptr && env->IsSameObject(slot, module)) return;
  if (slot != nullptr) env->DeleteWeakGlobalRef(slot);
  slot = env->NewWeakGlobalRef(module);
}

void recordGeometryClasses(JNIEnv* env) {
  for (auto [slot, name] : {std::pair{&jclzQuad, zel::java::kQuadrilateral}, std::pair{&jclzPoint, zel::java::kPoint},
                            std::pair{&jclzNVRect, zel::java::kNVRect}}) {
    if (*slot == nullptr) *slot = weakClass(env, name);
  }
}

void recordClassLoader(JNIEnv* env, jobject module) {
  jclass moduleClass = env->GetObjectClass(module);
  jclass classClass = env->FindClass("java/lang/Class");
  jmethodID getClassLoader =
      classClass != nullptr ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
  jobject loader = getClassLoader != nullptr ? env->CallObjectMethod(moduleClass, getClassLoader) : nullptr;
  if (env->ExceptionCheck()) loader = nullptr;  // the exception is cleared below
  if (loader != nullptr && (gClassLoader == nullptr || !env->IsSameObject(gClassLoader, loader))) {
    if (gClassLoader != nullptr) env->DeleteGlobalRef(gClassLoader);
    gClassLoader = env->NewGlobalRef(loader);
  }
  if (env->ExceptionCheck()) env->ExceptionClear();  // without a loader, lookups fall back to FindClass
  env->DeleteLocalRef(loader);
  env->DeleteLocalRef(classClass);
  env->DeleteLocalRef(moduleClass);
}

jobject classLoader() { return gClassLoader; }

}  // namespace zel::registry
