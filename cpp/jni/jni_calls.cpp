#include "jni/jni_calls.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "jni/java_env.h"
#include "jni/registry.h"
#include "jni/utf.h"

namespace zel {
namespace {

std::string javaText(JNIEnv* env, jstring text) {
  if (text == nullptr) return {};
  StringChars chars(env, text);
  return utf16ToUtf8({chars.data(), static_cast<size_t>(chars.size())});
}

// "class: message" of a throwable, through Throwable.toString(); nothing here leaves an exception pending.
std::string describe(JNIEnv* env, jthrowable throwable) {
  using java::Throwable;
  const UncheckedMethod toString =
      findMethodUnchecked(env, Throwable::kName, Throwable::kMembers[Throwable::kToString]);
  LocalRef<jstring> text;
  if (toString.id != nullptr) text = {env, static_cast<jstring>(env->CallObjectMethod(throwable, toString.id))};
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "a Java exception that cannot be described";
  }
  return javaText(env, text.get());
}

// Class names are compared by their text: the same constant may sit at different addresses in different files.
bool sameName(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The lookup table: every entry made, under one lock. Readers find the entry of their class in its ClassSlot without
// the lock; the table is only read and written on the way to a new entry, and its JNI lookups run outside the lock.
class LookupTable {
 public:
  // The entry of `name` for `generation`, or null.
  const ClassIds* byName(const char* name, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    for (const auto& entry : byName_) {
      if (entry->generation() == generation && sameName(entry->className(), name)) return entry.get();
    }
    return nullptr;
  }
  // Keeps `found` (a global reference) as the class `name` of `generation`, unless another thread kept one first;
  // returns the entry kept.
  const ClassIds& keepByName(JNIEnv* env, const char* name, std::uint64_t generation, jclass found,
                             std::span<const java::Member> members) {
    std::lock_guard lock(mutex_);
    for (const auto& entry : byName_) {
      if (entry->generation() == generation && sameName(entry->className(), name)) {
        env->DeleteGlobalRef(found);
        return *entry;
      }
    }
    byName_.push_back(std::make_unique<ClassIds>(generation, found, name, members));
    return *byName_.back();
  }
  // The entry of the described class `name` on the kept reference `kept`, made now if it is new.
  const ClassIds& onClass(const char* name, jclass kept, std::span<const java::Member> members) {
    std::lock_guard lock(mutex_);
    for (const auto& entry : onClass_) {
      if (entry->cls() == kept && sameName(entry->className(), name)) return *entry;
    }
    onClass_.push_back(std::make_unique<ClassIds>(0, kept, name, members));
    return *onClass_.back();
  }

 private:
  std::mutex mutex_;
  // Described classes by name, one entry per class and generation. Their class references are global references
  // never deleted, as a call may be using one while a module of another loader registers.
  std::vector<std::unique_ptr<ClassIds>> byName_;
  // Described classes on kept references (whose owners never delete them), one entry per class and reference.
  std::vector<std::unique_ptr<ClassIds>> onClass_;
};

LookupTable& lookupTable() {
  static auto* table = new LookupTable();  // lives as long as the global references it holds
  return *table;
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

ClassIds::ClassIds(std::uint64_t generation, jclass cls, const char* className, std::span<const java::Member> members)
    : generation_(generation),
      cls_(cls),
      className_(className),
      members_(members),
      ids_(std::make_unique<std::atomic<void*>[]>(members.size())) {}

void* ClassIds::id(JNIEnv* env, std::size_t index) const {
  if (void* known = ids_[index].load(std::memory_order_acquire)) return known;
  // Threads that meet here at once each look the member up and find the same ID.
  const java::Member& m = members_[index];
  void* found = nullptr;
  switch (m.kind) {
    case java::Kind::kMethod:
      found = env->GetMethodID(cls_, m.name, m.descriptor);
      break;
    case java::Kind::kStaticMethod:
      found = env->GetStaticMethodID(cls_, m.name, m.descriptor);
      break;
    case java::Kind::kField:
      found = env->GetFieldID(cls_, m.name, m.descriptor);
      break;
    case java::Kind::kNative:
      throw Error(std::string(m.name) + " is implemented by the library, not called by it");
  }
  checkJava(env, m.name);
  ids_[index].store(found, std::memory_order_release);
  return found;
}

const ClassIds& Jni::lookUpByName(ClassSlot& slot, const char* name, std::span<const java::Member> members,
                                  java::Found found) const {
  // Read before the class is found: should a module of another loader register meanwhile, the entry made here
  // belongs to the generation that has passed and is never handed out again.
  const std::uint64_t generation = registry::classLoaderGeneration();
  const ClassIds* current = slot.byName.load(std::memory_order_acquire);
  if (current != nullptr && current->generation() == generation) return *current;
  current = lookupTable().byName(name, generation);
  if (current == nullptr) {
    LocalRef<jclass> cls = findClass(name, found);
    auto global = static_cast<jclass>(env_->NewGlobalRef(cls.get()));
    if (global == nullptr) throw Error(std::string("Cannot keep a reference to the class ") + name);
    current = &lookupTable().keepByName(env_, name, generation, global, members);
  }
  slot.byName.store(current, std::memory_order_release);
  return *current;
}

const ClassIds& Jni::lookUpOnClass(ClassSlot& slot, jclass kept, const char* name,
                                   std::span<const java::Member> members) const {
  if (kept == nullptr) throw Error(std::string("The class ") + name + " is not available");
  const ClassIds* last = slot.onClass.load(std::memory_order_acquire);
  if (last != nullptr && last->cls() == kept) return *last;
  const ClassIds& entry = lookupTable().onClass(name, kept, members);
  slot.onClass.store(&entry, std::memory_order_release);
  return entry;
}

LocalRef<jclass> Jni::findClass(const char* name, java::Found found) const {
  LocalRef<jobject> loader;
  if (found == java::Found::kByLoader) loader = registry::classLoader(env_);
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
  const ClassRef<java::ClassLoader> loaderClass = lookUp<java::ClassLoader>();
  LocalRef<jstring> javaName(env_, env_->NewStringUTF(binaryName.c_str()));
  checkJava(env_, name);
  LocalRef<jobject> cls =
      call<LocalRef<jobject>>(loader, loaderClass.method(java::ClassLoader::kLoadClass), javaName.get());
  return {env_, static_cast<jclass>(cls.release())};
}

jsize javaLength(std::size_t size, const char* jniFunction) {
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<jsize>::max());
  if (size > kMost) {
    throw Error(std::string(jniFunction) + ": " + std::to_string(size) + " elements are more than a Java array or " +
                "string holds (" + std::to_string(kMost) + ")");
  }
  return static_cast<jsize>(size);
}

UncheckedMethod findMethodUnchecked(JNIEnv* env, const char* className, const java::Member& m) {
  UncheckedMethod found{LocalRef<jclass>(env, env->FindClass(className))};
  if (found.cls) found.id = env->GetMethodID(found.cls.get(), m.name, m.descriptor);
  return found;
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

LocalRef<jbyteArray> Jni::newByteArray(const std::uint8_t* data, std::size_t size) const {
  const jsize length = javaLength(size, "NewByteArray");
  LocalRef<jbyteArray> array(env_, env_->NewByteArray(length));
  checkJava(env_, "NewByteArray");
  if (length > 0) env_->SetByteArrayRegion(array.get(), 0, length, reinterpret_cast<const jbyte*>(data));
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
  const jsize length = javaLength(text.size(), "NewString");
  jstring string = env_->NewString(reinterpret_cast<const jchar*>(text.data()), length);
  checkJava(env_, "NewString");
  return {env_, string};
}

}  // namespace zel
