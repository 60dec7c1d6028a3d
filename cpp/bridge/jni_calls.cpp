#include "bridge/jni_calls.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/fast_slots.h"
#include "bridge/java_env.h"
#include "bridge/registry.h"
#include "bridge/utf.h"

namespace zel {
namespace {

std::string javaText(JNIEnv* env, jstring text) {
  if (text == nullptr) return {};
  StringChars chars(env, text);
  return utf16ToUtf8({chars.data(), static_cast<size_t>(chars.size())});
}

// "class: message" of a throwable, through Throwable.toString(); nothing here leaves an exception pending.
std::string describe(JNIEnv* env, jthrowable throwable) {
  LocalRef<jclass> throwableClass(env, env->FindClass("java/lang/Throwable"));
  jmethodID toString =
      throwableClass ? env->GetMethodID(throwableClass.get(), "toString", "()Ljava/lang/String;") : nullptr;
  LocalRef<jstring> text;
  if (toString != nullptr) text = {env, static_cast<jstring>(env->CallObjectMethod(throwable, toString))};
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "a Java exception that cannot be described";
  }
  return javaText(env, text.get());
}

// Classes and member IDs, looked up once. A class is kept as a global reference for the life of the process, per
// generation of the module classes' loader (a module of another loader makes every class be looked up anew, so
// classes and IDs of one loader are never used with another's). Member IDs are kept per class global reference:
// those are never deleted, so a reference value names one class for good, and a local reference never equals one.
// Looked up and filled under one lock; JNI lookups run outside it.
class LookupCache {
 public:
  jclass cls(std::uint64_t generation, const char* name) {
    if (void* fast = fast_.find(nullptr, name, nullptr, generation)) return static_cast<jclass>(fast);
    std::lock_guard lock(mutex_);
    // By the name's address first (the names are constants), checked against the name's text.
    auto byAddress = classesByAddress_.find(AddressKey{generation, name});
    if (byAddress != classesByAddress_.end() && byAddress->second.name == name) {
      fast_.keep(nullptr, name, nullptr, generation, byAddress->second.cls);
      return byAddress->second.cls;
    }
    auto byName = classes_.find(ClassKey{generation, name});
    if (byName == classes_.end()) return nullptr;
    classesByAddress_.insert_or_assign(AddressKey{generation, name}, NamedClass{name, byName->second});
    return byName->second;
  }
  // Keeps `global` as the class `name` of `generation`, unless another thread kept one first; returns the one kept.
  jclass keepClass(JNIEnv* env, std::uint64_t generation, const char* name, jclass global) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = classes_.try_emplace(ClassKey{generation, std::string(name)}, global);
    if (inserted) {
      known_.emplace(global, true);
    } else {
      env->DeleteGlobalRef(global);
    }
    classesByAddress_.insert_or_assign(AddressKey{generation, name}, NamedClass{name, it->second});
    return it->second;
  }
  // A member ID of a kept class, or null when not known yet.
  void* member(jclass cls, const char* name, const char* signature) {
    if (void* fast = fast_.find(cls, name, signature, 0)) return fast;
    std::lock_guard lock(mutex_);
    auto it = members_.find(MemberKey{cls, name, signature});
    if (it == members_.end()) return nullptr;
    // The key holds the strings' addresses; a different text at a reused address is not the same member.
    const Member& m = it->second;
    if (m.name != name || m.signature != signature) return nullptr;
    fast_.keep(cls, name, signature, 0, m.id);
    return m.id;
  }
  // A global reference kept elsewhere for the life of the process, whose member IDs may be kept too.
  void markKept(jclass global) {
    std::lock_guard lock(mutex_);
    known_.emplace(global, true);
  }
  void keepMember(jclass cls, const char* name, const char* signature, void* id) {
    std::lock_guard lock(mutex_);
    if (known_.find(cls) == known_.end()) return;  // a local reference: its value may name another class later
    members_.insert_or_assign(MemberKey{cls, name, signature}, Member{name, signature, id});
  }

 private:
  struct ClassKey {
    std::uint64_t generation;
    std::string name;
    bool operator==(const ClassKey&) const = default;
  };
  struct ClassKeyHash {
    size_t operator()(const ClassKey& k) const {
      return std::hash<std::string_view>()(k.name) ^ static_cast<size_t>(k.generation * 0x9e3779b97f4a7c15ull);
    }
  };
  struct AddressKey {
    std::uint64_t generation;
    const char* name;
    bool operator==(const AddressKey&) const = default;
  };
  struct AddressKeyHash {
    size_t operator()(const AddressKey& k) const {
      return std::hash<const void*>()(k.name) ^ static_cast<size_t>(k.generation * 0x9e3779b97f4a7c15ull);
    }
  };
  struct NamedClass {
    std::string name;
    jclass cls;
  };
  struct MemberKey {
    jclass cls;
    const char* name;
    const char* signature;
    bool operator==(const MemberKey&) const = default;
  };
  struct MemberKeyHash {
    size_t operator()(const MemberKey& k) const {
      const auto h = std::hash<const void*>();
      return h(k.cls) ^ (h(k.name) * 31) ^ (h(k.signature) * 131);
    }
  };
  struct Member {
    std::string name;
    std::string signature;
    void* id;
  };

  std::mutex mutex_;
  FastSlots& fast_ = fastSlots();
  std::unordered_map<ClassKey, jclass, ClassKeyHash> classes_;
  std::unordered_map<AddressKey, NamedClass, AddressKeyHash> classesByAddress_;
  std::unordered_map<jclass, bool> known_;
  std::unordered_map<MemberKey, Member, MemberKeyHash> members_;
};

}  // namespace

FastSlots& fastSlots() {
  static auto* slots = new FastSlots();
  return *slots;
}

namespace {

LookupCache& lookupCache() {
  static auto* cache = new LookupCache();  // lives as long as the global references it holds
  return *cache;
}

}  // namespace

std::string takeJavaException(JNIEnv* env) {
  LocalRef<jthrowable> throwable(env, env->ExceptionOccurred());
  if (!throwable) return {};
  env->ExceptionClear();
  return describe(env, throwable.get());
}

void checkJava(JNIEnv* env, const char* what) {
  if (!env->ExceptionCheck()) return;
  throw JavaError(std::string(what) + " threw " + takeJavaException(env));
}

std::uint64_t currentClassLoaderGeneration() { return registry::classLoaderGeneration(); }

void keepMembersOf(jclass global) { lookupCache().markKept(global); }

LocalRef<jclass> Jni::findClass(const char* name) const {
  const std::uint64_t generation = registry::classLoaderGeneration();
  if (jclass cached = lookupCache().cls(generation, name)) return LocalRef<jclass>::borrowed(cached);
  LocalRef<jclass> found = lookUpClass(name);
  auto global = static_cast<jclass>(env_->NewGlobalRef(found.get()));
  if (global == nullptr) return found;
  return LocalRef<jclass>::borrowed(lookupCache().keepClass(env_, generation, name, global));
}

LocalRef<jclass> Jni::lookUpClass(const char* name) const {
  LocalRef<jobject> loader = registry::classLoader(env_);
  if (!loader || !JavaEnv::threadAttachedByLibrary()) {
    jclass cls = env_->FindClass(name);
    if (cls != nullptr || !loader) {
      checkJava(env_, name);
      return {env_, cls};
    }
    // FindClass resolves through the loader of the Java code on the stack, or the system loader when there is none;
    // the module classes' own loader may still know the class.
    env_->ExceptionClear();
  }
  return loadClass(loader.get(), name);
}

LocalRef<jclass> Jni::loadClass(jobject loader, const char* name) const {
  std::string binaryName(name);
  for (char& c : binaryName) {
    if (c == '/') c = '.';
  }
  LocalRef<jclass> loaderClass(env_, env_->GetObjectClass(loader));
  Method load = method(loaderClass.get(), java::members::kLoadClass);
  LocalRef<jstring> javaName(env_, env_->NewStringUTF(binaryName.c_str()));
  checkJava(env_, name);
  LocalRef<jobject> cls = call<LocalRef<jobject>>(loader, load, javaName.get());
  return {env_, static_cast<jclass>(cls.release())};
}

namespace {

// A member ID from the cache, or looked up with `lookUp` (and kept when `cls` is a kept class).
template <typename Id, typename LookUp>
Id memberId(JNIEnv* env, jclass cls, const char* name, const char* signature, LookUp lookUp) {
  if (void* cached = lookupCache().member(cls, name, signature)) return static_cast<Id>(cached);
  Id id = lookUp();
  checkJava(env, name);
  lookupCache().keepMember(cls, name, signature, static_cast<void*>(id));
  return id;
}

}  // namespace

Method Jni::method(jclass cls, const char* name, const char* signature) const {
  return {memberId<jmethodID>(env_, cls, name, signature, [&] { return env_->GetMethodID(cls, name, signature); }),
          name};
}

Method Jni::staticMethod(jclass cls, const char* name, const char* signature) const {
  // A static and an instance method never share a name and descriptor in a class file, so one cache serves both.
  return {
      memberId<jmethodID>(env_, cls, name, signature, [&] { return env_->GetStaticMethodID(cls, name, signature); }),
      name};
}

Field Jni::field(jclass cls, const char* name, const char* signature) const {
  return {memberId<jfieldID>(env_, cls, name, signature, [&] { return env_->GetFieldID(cls, name, signature); }), name};
}

LocalRef<jobject> Jni::element(jobjectArray array, jsize index) const {
  jobject value = env_->GetObjectArrayElement(array, index);
  checkJava(env_, "GetObjectArrayElement");
  return {env_, value};
}

LocalRef<jobjectArray> Jni::newObjectArray(jsize length, jclass elementClass) const {
  jobjectArray array = env_->NewObjectArray(length, elementClass, nullptr);
  checkJava(env_, "NewObjectArray");
  return {env_, array};
}

void Jni::setElement(jobjectArray array, jsize index, jobject value) const {
  env_->SetObjectArrayElement(array, index, value);
  checkJava(env_, "SetObjectArrayElement");
}

LocalRef<jbyteArray> Jni::newByteArray(const std::uint8_t* data, jsize size) const {
  LocalRef<jbyteArray> array(env_, env_->NewByteArray(size));
  checkJava(env_, "NewByteArray");
  if (size > 0) env_->SetByteArrayRegion(array.get(), 0, size, reinterpret_cast<const jbyte*>(data));
  return array;
}

LocalRef<jfloatArray> Jni::newFloatArray(jsize length) const {
  LocalRef<jfloatArray> array(env_, env_->NewFloatArray(length));
  checkJava(env_, "NewFloatArray");
  return array;
}

namespace {

// All elements of a primitive Java array, read with its Get<Type>ArrayRegion function.
template <typename T, typename A>
std::vector<T> elementsOf(JNIEnv* env, A array, void (JNIEnv::*getRegion)(A, jsize, jsize, T*), const char* what) {
  std::vector<T> values(static_cast<size_t>(env->GetArrayLength(array)));
  (env->*getRegion)(array, 0, static_cast<jsize>(values.size()), values.data());
  checkJava(env, what);
  return values;
}

}  // namespace

std::vector<jbyte> Jni::bytes(jbyteArray array) const {
  return elementsOf(env_, array, &JNIEnv::GetByteArrayRegion, "GetByteArrayRegion");
}

std::vector<jint> Jni::ints(jintArray array) const {
  return elementsOf(env_, array, &JNIEnv::GetIntArrayRegion, "GetIntArrayRegion");
}

std::vector<jfloat> Jni::floats(jfloatArray array) const {
  return elementsOf(env_, array, &JNIEnv::GetFloatArrayRegion, "GetFloatArrayRegion");
}

MallocBlock Jni::mallocCopy(jbyteArray array, jsize length) const {
  if (array == nullptr || length < 0) return {};
  // An empty array still gives a block of its own, so that "no bytes" (null) and "zero bytes" stay apart.
  const size_t size = length > 0 ? static_cast<size_t>(length) : 1;
  MallocBlock block(static_cast<std::uint8_t*>(std::malloc(size)));
  if (!block) throw Error("Cannot allocate " + std::to_string(length) + " bytes");
  if (length > 0) {
    env_->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(block.get()));
    checkJava(env_, "GetByteArrayRegion");
  }
  return block;
}

LocalRef<jstring> Jni::newString(std::u16string_view text) const {
  if (text.size() > static_cast<size_t>(INT32_MAX)) throw Error("The string is too long for Java");
  jstring string = env_->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
  checkJava(env_, "NewString");
  return {env_, string};
}

}  // namespace zel
