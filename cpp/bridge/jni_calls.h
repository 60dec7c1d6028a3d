#pragma once
// Checked JNI calls. Every call that can raise a Java exception is followed by a check that clears the exception
// and raises it as a zel::JavaError, so no JNI call is ever made with an exception pending.

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bridge/errors.h"
#include "bridge/java_names.h"
#include "bridge/jni_refs.h"

namespace zel {

// Raises the pending Java exception, if any, as a JavaError naming `what` (the Java member that was called).
void checkJava(JNIEnv* env, const char* what);

// Clears the pending Java exception and describes it as "class: message" ("" when none is pending).
std::string takeJavaException(JNIEnv* env);

// A block of bytes from malloc, freed with free unless released.
struct FreeDeleter {
  void operator()(std::uint8_t* block) const noexcept { std::free(block); }
};
using MallocBlock = std::unique_ptr<std::uint8_t[], FreeDeleter>;

// A method or field identifier together with its name, for error messages.
struct Method {
  jmethodID id;
  const char* name;
};
struct Field {
  jfieldID id;
  const char* name;
};

class Jni {
 public:
  explicit Jni(JNIEnv* env) : env_(env) {}
  JNIEnv* env() const { return env_; }

  // A class by its JNI name ("com/example/Foo"), looked up once per loader of the module classes and kept (the
  // reference returned is the kept one, borrowed). On a thread that the library attached itself the lookup goes
  // through the class loader of the module classes, as FindClass there would only see the system class loader;
  // elsewhere FindClass comes first and that loader is the fallback.
  LocalRef<jclass> findClass(const char* name) const;
  // Member IDs, kept once looked up on a class from findClass (or another kept class reference). Names and
  // descriptors are strings with static storage (the constants of java_names.h): their addresses key the cache.
  Method method(jclass cls, const char* name, const char* signature) const;
  Method staticMethod(jclass cls, const char* name, const char* signature) const;
  Field field(jclass cls, const char* name, const char* signature) const;
  Method method(jclass cls, const java::Member& m) const { return method(cls, m.name, m.descriptor); }
  Field field(jclass cls, const java::Member& f) const { return field(cls, f.name, f.descriptor); }
  Method staticMethod(jclass cls, const java::Member& m) const { return staticMethod(cls, m.name, m.descriptor); }

  // Calls an instance method whose result is an R: void, bool, jbyte, jint, jlong, jfloat, or a Java object as a
  // LocalRef<jobject>. A Java exception raised by the call is raised as a JavaError naming the method.
  template <typename R, typename... A>
  R call(jobject receiver, Method m, A... args) const {
    if constexpr (std::is_void_v<R>) {
      env_->CallVoidMethod(receiver, m.id, args...);
      checkJava(env_, m.name);
    } else if constexpr (std::is_same_v<R, LocalRef<jobject>>) {
      return checked(LocalRef<jobject>(env_, env_->CallObjectMethod(receiver, m.id, args...)), m.name);
    } else if constexpr (std::is_same_v<R, bool>) {
      return checked(env_->CallBooleanMethod(receiver, m.id, args...), m.name) != JNI_FALSE;
    } else if constexpr (std::is_same_v<R, jbyte>) {
      return checked(env_->CallByteMethod(receiver, m.id, args...), m.name);
    } else if constexpr (std::is_same_v<R, jint>) {
      return checked(env_->CallIntMethod(receiver, m.id, args...), m.name);
    } else if constexpr (std::is_same_v<R, jlong>) {
      return checked(env_->CallLongMethod(receiver, m.id, args...), m.name);
    } else {
      static_assert(std::is_same_v<R, jfloat>, "no JNI call for this result type");
      return checked(env_->CallFloatMethod(receiver, m.id, args...), m.name);
    }
  }
  // The same for a static method whose result is a Java object (the only kind the library calls).
  template <typename... A>
  LocalRef<jobject> callStatic(jclass cls, Method m, A... args) const {
    return checked(LocalRef<jobject>(env_, env_->CallStaticObjectMethod(cls, m.id, args...)), m.name);
  }
  template <typename... A>
  LocalRef<jobject> newObject(jclass cls, Method constructor, A... args) const {
    jobject result = env_->NewObject(cls, constructor.id, args...);
    return checked(LocalRef<jobject>(env_, result), constructor.name);
  }

  // Field reads and writes raise no Java exception on a non-null receiver.
  LocalRef<jobject> getObject(jobject receiver, Field f) const { return {env_, env_->GetObjectField(receiver, f.id)}; }
  jint getInt(jobject receiver, Field f) const { return env_->GetIntField(receiver, f.id); }
  jchar getChar(jobject receiver, Field f) const { return env_->GetCharField(receiver, f.id); }
  void setObject(jobject receiver, Field f, jobject value) const { env_->SetObjectField(receiver, f.id, value); }

  jsize length(jarray array) const { return env_->GetArrayLength(array); }
  LocalRef<jobject> element(jobjectArray array, jsize index) const;
  LocalRef<jobjectArray> newObjectArray(jsize length, jclass elementClass) const;
  void setElement(jobjectArray array, jsize index, jobject value) const;
  // A new Java byte array holding a copy of `size` bytes (null `data` only with size 0).
  LocalRef<jbyteArray> newByteArray(const std::uint8_t* data, jsize size) const;
  LocalRef<jfloatArray> newFloatArray(jsize length) const;
  LocalRef<jstring> newString(std::u16string_view text) const;
  bool isInstanceOf(jobject object, jclass cls) const { return env_->IsInstanceOf(object, cls) != JNI_FALSE; }
  // A copy of a Java array's elements.
  std::vector<jbyte> bytes(jbyteArray array) const;
  std::vector<jint> ints(jintArray array) const;
  std::vector<jfloat> floats(jfloatArray array) const;
  // A malloc'd copy of the first `length` elements of a Java byte array: null for a null array, a block of its own
  // (one byte, unused) for an empty one. Raises when malloc fails.
  MallocBlock mallocCopy(jbyteArray array, jsize length) const;

 private:
  LocalRef<jclass> lookUpClass(const char* name) const;
  LocalRef<jclass> loadClass(jobject loader, const char* name) const;

  template <typename T>
  T checked(T value, const char* what) const {
    checkJava(env_, what);
    return value;
  }

  JNIEnv* env_;
};

// A class and the members the library calls on it at every use, found once per generation of the module classes'
// loader and then read without a lock: a call that needs one ImageData conversion would otherwise spend as much
// time finding members as calling them. Declare one as a function-local static per class.
template <size_t N>
class ClassMembers {
 public:
  enum Kind { kMethod, kStaticMethod, kField };
  struct Member {
    const java::Member& member;
    Kind kind;
  };
  struct Resolved {
    std::uint64_t generation;
    jclass cls;  // a kept class reference
    void* ids[N];
    const java::Member* members[N];
    // Member `i` as the checked calls take it (its name for their errors).
    Method method(size_t i) const { return {static_cast<jmethodID>(ids[i]), members[i]->name}; }
    Field field(size_t i) const { return {static_cast<jfieldID>(ids[i]), members[i]->name}; }
  };

  constexpr ClassMembers(const char* className, const Member (&members)[N]) : className_(className) {
    for (size_t i = 0; i < N; ++i) {
      members_[i] = &members[i].member;
      kinds_[i] = members[i].kind;
    }
  }

  const Resolved& get(const Jni& jni) const {
    const Resolved* resolved = resolved_.load(std::memory_order_acquire);
    if (resolved != nullptr && resolved->generation == currentGeneration()) return *resolved;
    return resolve(jni);
  }

 private:
  static std::uint64_t currentGeneration();
  const Resolved& resolve(const Jni& jni) const {
    auto fresh = std::make_unique<Resolved>();
    fresh->generation = currentGeneration();
    fresh->cls = jni.findClass(className_).release();  // borrowed: the kept reference
    for (size_t i = 0; i < N; ++i) {
      const java::Member& m = *members_[i];
      fresh->members[i] = members_[i];
      fresh->ids[i] = kinds_[i] == kField    ? static_cast<void*>(jni.field(fresh->cls, m).id)
                      : kinds_[i] == kMethod ? static_cast<void*>(jni.method(fresh->cls, m).id)
                                             : static_cast<void*>(jni.staticMethod(fresh->cls, m).id);
    }
    // Earlier resolutions stay allocated: another thread may still be reading one.
    const Resolved* kept = keep(std::move(fresh));
    resolved_.store(kept, std::memory_order_release);
    return *kept;
  }
  static const Resolved* keep(std::unique_ptr<Resolved> resolved) {
    static std::mutex mutex;
    static auto* all = new std::vector<std::unique_ptr<Resolved>>();
    std::lock_guard lock(mutex);
    all->push_back(std::move(resolved));
    return all->back().get();
  }

  const char* className_;
  const java::Member* members_[N]{};
  Kind kinds_[N]{};
  mutable std::atomic<const Resolved*> resolved_{nullptr};
};

// Lets the member IDs of `global`, a class reference kept for the life of the process (a registered module's class),
// be kept like those of the classes findClass keeps.
void keepMembersOf(jclass global);

// The loader generation that kept classes belong to (see registry.h).
std::uint64_t currentClassLoaderGeneration();

template <size_t N>
std::uint64_t ClassMembers<N>::currentGeneration() {
  return currentClassLoaderGeneration();
}

}  // namespace zel
