#include "jni/registry.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "jni/java_names.h"
#include "jni/jni_calls.h"

JavaVM* gJvm = nullptr;
jobject jLmrModule = nullptr;
jobject jImageEditorViewModule = nullptr;
jobject jImageManagerModule = nullptr;
jclass jclzQuad = nullptr;
jclass jclzPoint = nullptr;
jclass jclzNVRect = nullptr;

namespace zel::registry {
namespace {

// What the exports keep besides the slots above. Never destroyed: a Java thread may register a module while the
// process exits.
struct Registry {
  // Guards every reference above (but gJvm, written once at load) and everything here. Held only around reference
  // operations, never across a call into Java.
  std::mutex mutex;
  jobject classLoader = nullptr;
  // Every module class registered: global references, never deleted (a call may be using one while a module of
  // another class registers), one per distinct class whatever the order of registrations.
  std::vector<jclass> classes;
  // The class of each module slot's object, one of `classes`.
  std::map<const jobject*, jclass> slotClasses;

  // The kept reference to `cls`, kept now if it is new (null when no reference can be made).
  jclass keptClass(JNIEnv* env, jclass cls) {
    for (jclass kept : classes) {
      if (env->IsSameObject(kept, cls)) return kept;
    }
    auto kept = static_cast<jclass>(env->NewGlobalRef(cls));
    if (kept == nullptr) return nullptr;
    classes.push_back(kept);
    return kept;
  }
};

Registry& registry() {
  static auto* kept = new Registry();
  return *kept;
}

std::atomic<std::uint64_t> gClassLoaderGeneration{0};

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
  std::lock_guard lock(registry().mutex);
  recorded = slot != nullptr;
  return {env, recorded ? static_cast<T>(env->NewLocalRef(slot)) : nullptr};
}

}  // namespace

void recordModule(JNIEnv* env, jobject& slot, jobject module) {
  std::lock_guard lock(registry().mutex);
  // A reference whose object was collected no longer compares equal to a live module, so it is replaced too.
  if (slot != nullptr && env->IsSameObject(slot, module)) return;
  if (slot != nullptr) env->DeleteWeakGlobalRef(slot);
  slot = env->NewWeakGlobalRef(module);
  LocalRef<jclass> cls(env, env->GetObjectClass(module));
  jclass& kept = registry().slotClasses[&slot];
  if (kept == nullptr || !env->IsSameObject(kept, cls.get())) kept = registry().keptClass(env, cls.get());
}

void recordGeometryClasses(JNIEnv* env) {
  for (auto [slot, name] : {std::pair{&jclzQuad, java::Quadrilateral::kName}, std::pair{&jclzPoint, java::Point::kName},
                            std::pair{&jclzNVRect, java::NVRect::kName}}) {
    {
      std::lock_guard lock(registry().mutex);
      if (*slot != nullptr) continue;
    }
    // Looked up outside the lock (FindClass may run Java code); only the first lookup is kept.
    jclass found = weakClass(env, name);
    std::lock_guard lock(registry().mutex);
    if (*slot == nullptr) {
      *slot = found;
    } else if (found != nullptr) {
      env->DeleteWeakGlobalRef(found);
    }
  }
}

void recordClassLoader(JNIEnv* env, jobject module) {
  LocalRef<jclass> moduleClass(env, env->GetObjectClass(module));
  using java::Class;
  const UncheckedMethod getClassLoader =
      findMethodUnchecked(env, Class::kName, Class::kMembers[Class::kGetClassLoader]);
  LocalRef<jobject> loader;
  if (getClassLoader.id != nullptr) loader = {env, env->CallObjectMethod(moduleClass.get(), getClassLoader.id)};
  if (env->ExceptionCheck()) {
    env->ExceptionClear();  // without a loader, lookups fall back to FindClass
    return;
  }
  if (!loader) return;
  std::lock_guard lock(registry().mutex);
  jobject& kept = registry().classLoader;
  if (kept != nullptr && env->IsSameObject(kept, loader.get())) return;
  if (kept != nullptr) env->DeleteGlobalRef(kept);
  kept = env->NewGlobalRef(loader.get());
  ++gClassLoaderGeneration;
}

LocalRef<jobject> read(JNIEnv* env, const jobject& slot, bool& recorded) { return readLocked(env, slot, recorded); }

LocalRef<jclass> read(JNIEnv* env, const jclass& slot, bool& recorded) { return readLocked(env, slot, recorded); }

std::uint64_t classLoaderGeneration() { return gClassLoaderGeneration.load(std::memory_order_acquire); }

ModuleObject readModule(JNIEnv* env, const jobject& slot, bool& recorded) {
  std::lock_guard lock(registry().mutex);
  recorded = slot != nullptr;
  if (!recorded) return {};
  auto it = registry().slotClasses.find(&slot);
  return {LocalRef<jobject>(env, env->NewLocalRef(slot)), it != registry().slotClasses.end() ? it->second : nullptr};
}

LocalRef<jobject> classLoader(JNIEnv* env) {
  bool recorded = false;
  return read(env, registry().classLoader, recorded);
}

}  // namespace zel::registry
