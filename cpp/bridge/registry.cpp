#include "bridge/registry.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "bridge/java_names.h"
#include "bridge/jni_calls.h"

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
std::atomic<std::uint64_t> gClassLoaderGeneration{0};
// The class of each module slot's object: global references, never deleted (a call may be using one while a module
// of another class registers), so at most one per module class ever registered.
std::map<const jobject*, jclass> gModuleClasses;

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
  LocalRef<jclass> cls(env, env->GetObjectClass(module));
  jclass& kept = gModuleClasses[&slot];
  if (kept == nullptr || !env->IsSameObject(kept, cls.get())) {
    kept = static_cast<jclass>(env->NewGlobalRef(cls.get()));
    if (kept != nullptr) keepMembersOf(kept);
  }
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
  ++gClassLoaderGeneration;
}

LocalRef<jobject> read(JNIEnv* env, const jobject& slot, bool& recorded) { return readLocked(env, slot, recorded); }

LocalRef<jclass> read(JNIEnv* env, const jclass& slot, bool& recorded) { return readLocked(env, slot, recorded); }

std::uint64_t classLoaderGeneration() { return gClassLoaderGeneration.load(std::memory_order_acquire); }

ModuleObject readModule(JNIEnv* env, const jobject& slot, bool& recorded) {
  std::lock_guard lock(gMutex);
  recorded = slot != nullptr;
  if (!recorded) return {};
  auto it = gModuleClasses.find(&slot);
  return {LocalRef<jobject>(env, env->NewLocalRef(slot)), it != gModuleClasses.end() ? it->second : nullptr};
}

LocalRef<jobject> classLoader(JNIEnv* env) {
  bool recorded = false;
  return read(env, gClassLoader, recorded);
}

}  // namespace zel::registry
