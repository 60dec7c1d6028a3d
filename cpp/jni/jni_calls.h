#pragma once
// Checked JNI calls. Every call that can raise a Java exception is followed by a check that clears the exception
// and raises it as a zel::JavaError, so no JNI call is ever made with an exception pending.

#include <jni.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "jni/java_names.h"
#include "jni/jni_refs.h"
#include "js/errors.h"

namespace zel {

// Raises the pending Java exception, if any, as a JavaError naming `what` (the Java member that was called).
void checkJava(JNIEnv* env, const char* what);

// Clears the pending Java exception and describes it as "class: message" ("" when none is pending).
std::string takeJavaException(JNIEnv* env);

// `size` as the length of a Java array or string, for the JNI function `jniFunction` that is to make it; raises an
// error naming both when Java cannot hold that many elements.
jsize javaLength(std::size_t size, const char* jniFunction);

// Method `m` of the class `className`, found by FindClass and GetMethodID alone, for the few places that must not
// raise an error or use the lookup table: describing a Java exception (the table's own failures are described so),
// recording the class loader (which starts the table's generations), raising an exception in a module's export.
// `id` is null when either lookup failed, with its Java exception left pending.
struct UncheckedMethod {
  LocalRef<jclass> cls;
  jmethodID id = nullptr;
};
UncheckedMethod findMethodUnchecked(JNIEnv* env, const char* className, const java::Member& m);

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

// The lookup table's entry for one described class (java_names.h): the class as found, a reference kept for the life
// of the process, and its members' IDs, each looked up on its first use and then read without a lock. Entries are
// never freed: a call on another thread may still be reading one.
class ClassIds {
 public:
  ClassIds(std::uint64_t generation, jclass cls, const char* className, std::span<const java::Member> members);

  // The loader generation the class was found in (by name); 0 for an entry made on a kept class reference.
  std::uint64_t generation() const { return generation_; }
  jclass cls() const { return cls_; }
  const char* className() const { return className_; }
  // The ID of member `index`, a jmethodID or a jfieldID as its kind says. A failed lookup raises a JavaError naming
  // the member and keeps nothing.
  void* id(JNIEnv* env, std::size_t index) const;

 private:
  std::uint64_t generation_;
  jclass cls_;
  const char* className_;
  std::span<const java::Member> members_;
  std::unique_ptr<std::atomic<void*>[]> ids_;
};

// Where one described class's entries are found without a lock: the entry of the latest loader generation, and the
// entry of the kept class reference used last. One per class (see Jni::lookUp).
struct ClassSlot {
  std::atomic<const ClassIds*> byName{nullptr};
  std::atomic<const ClassIds*> onClass{nullptr};
};

// A described class as found for one call, and its members as the checked calls take them.
template <typename C>
class ClassRef {
 public:
  ClassRef(JNIEnv* env, const ClassIds& ids) : env_(env), ids_(&ids) {}

  // Borrowed: the kept reference.
  jclass get() const { return ids_->cls(); }
  const ClassIds& ids() const { return *ids_; }
  // Member `m` of C::kMembers: a method (instance or static, as described) or a field.
  Method method(std::size_t m) const {
    if (C::kMembers[m].kind == java::Kind::kField) throw Error(std::string(C::kMembers[m].name) + " is a field");
    return {static_cast<jmethodID>(ids_->id(env_, m)), C::kMembers[m].name};
  }
  Field field(std::size_t m) const {
    if (C::kMembers[m].kind != java::Kind::kField) throw Error(std::string(C::kMembers[m].name) + " is not a field");
    return {static_cast<jfieldID>(ids_->id(env_, m)), C::kMembers[m].name};
  }

 private:
  JNIEnv* env_;
  const ClassIds* ids_;
};

class Jni {
 public:
  explicit Jni(JNIEnv* env) : env_(env) {}
  JNIEnv* env() const { return env_; }

  // The described class C found by its name, with its member IDs: looked up once per generation of the module
  // classes' loader (see registry.h) and then read without a lock; a class and IDs of one generation are never handed
  // out in a later one. On a thread that the library attached itself the class is found through the class loader of
  // the module classes, as FindClass there would only see the system class loader; elsewhere FindClass comes first and
  // that loader is the fallback. A class that cannot be found raises a JavaError.
  template <java::Described C>
  ClassRef<C> lookUp() const {
    return {env_, lookUpByName(slot<C>(), C::kName, C::kMembers, C::kFound)};
  }
  // The described class C as `kept`, a class reference that is never deleted (a registered module's class, a recorded
  // geometry class), with member IDs looked up on it once.
  template <java::Described C>
  ClassRef<C> lookUpOn(jclass kept) const {
    return {env_, lookUpOnClass(slot<C>(), kept, C::kName, C::kMembers)};
  }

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
  LocalRef<jbyteArray> newByteArray(const std::uint8_t* data, std::size_t size) const;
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
  // One slot per described class: a function-local static of constant initialization, so reading it takes no guard.
  template <typename C>
  static ClassSlot& slot() {
    static constinit ClassSlot classSlot;
    return classSlot;
  }
  const ClassIds& lookUpByName(ClassSlot& slot, const char* name, std::span<const java::Member> members,
                               java::Found found) const;
  const ClassIds& lookUpOnClass(ClassSlot& slot, jclass kept, const char* name,
                                std::span<const java::Member> members) const;
  LocalRef<jclass> findClass(const char* name, java::Found found) const;
  LocalRef<jclass> loadClass(jobject loader, const char* name) const;

  template <typename T>
  T checked(T value, const char* what) const {
    checkJava(env_, what);
    return value;
  }

  JNIEnv* env_;
};

}  // namespace zel
