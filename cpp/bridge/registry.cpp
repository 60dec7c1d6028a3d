#include "bridge/registry.h"

#include <mutex>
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

// Guards every reference above (but gJvm, written once at load) and the class loader. Held only around reference
// operations, never across a call into Java.
std::mutex gMutex;
jobject gClassLoader = nullptr;

// A weak global reference to the class `name`, or null when it cannot be found (the lookup's exception is cleared:
// only JS-to-Java geometry needs these classes, and it raises its own error when one is missing).
jclass weakClass(JNIEnv* env, const char* name) {
  LocalRef<jclass> local(env, env->FindClass(name));
  if (!local) {
    env->ExceptionClear();
    return nullptr;
  }
  return static_cast<jclass>(env->NewWeakGlobalRef(local.get()));
}

template <typename T>
LocalRef<T> readLocked(JNIEnv* env, const T& slot, bool& recorded) {
  std::lock_guard lock(gMutex);
  recorded = slot != nullptr;
  return {env, recorded ? static_cast<T>(env->NewLocalRef(slot)) : nullptr};
}

}  // namespace

void recordModule(JNIEnv* env, jobject& slot, jobject module) {
  std::lock_guard lock(gMutex);
  // A reference whose object was collected no longer compares equal to a live module, so it is replaced too.
  if (slot != nullptr && env->IsSameObject(slot, module)) return;
  if (slot != nullptr) env->DeleteWeakGlobalRef(slot);
  slot = env->NewWeakGlobalRef(module);
}

void recordGeometryClasses(JNIEnv* env) {
  for (auto [slot, name] : {std::pair{&jclzQuad, zel::java::kQuadrilateral}, std::pair{&jclzPoint, zel::java::kPoint},
                            std::pair{&jclzNVRect, zel::java::kNVRect}}) {
    {
      std::lock_guard lock(gMutex);
      if (*slot != nullptr) continue;
    }
    // Looked up outside the lock (FindClass may run Java code); only the first lookup is kept.
    jclass found = weakClass(env, name);
    std::lock_guard lock(gMutex);
    if (*slot == nullptr) {
      *slot = found;
    } else if (found != nullptr) {
      env->DeleteWeakGlobalRef(found);
    }
  }
}

void recordClassLoader(JNIEnv* env, jobject module) {
  LocalRef<jclass> moduleClass(env, env->GetObjectClass(module));
  LocalRef<jclass> classClass(env, env->FindClass("java/lang/Class"));
  jmethodID getClassLoader =
      classClass ? env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
  LocalRef<jobject> loader;
  if (getClassLoader != nullptr) loader = {env, env->CallObjectMethod(moduleClass.get(), getClassLoader)};
  if (env->ExceptionCheck()) {
    env->ExceptionClear();  // without a loader, lookups fall back to FindClass
    return;
  }
  if (!loader) return;
  std::lock_guard lock(gMutex);
  if (gClassLoader != nullptr && env->IsSameObject(gClassLoader, loader.get())) return;
  if (gClassLoader != nullptr) env->DeleteGlobalRef(gClassLoader);
  gClassLoader = env->NewGlobalRef(loader.get());
}

LocalRef<jobject> read(JNIEnv* env, const jobject& slot, bool& recorded) { return readLocked(env, slot, recorded); }

LocalRef<jclass> read(JNIEnv* env, const jclass& slot, bool& recorded) { return readLocked(env, slot, recorded); }

LocalRef<jobject> classLoader(JNIEnv* env) {
  bool recorded = false;
  return read(env, gClassLoader, recorded);
}

}  // namespace zel::registry
