#pragma once
// Small RAII guards for JNI references, and the one place host code turns a pending Java exception into text.

#include <jni.h>

#include <string>
#include <utility>

namespace zel::jvm {

// Owns one local reference; deletes it when it goes out of scope.
template <typename T = jobject>
class LocalRef {
 public:
  LocalRef() = default;
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  LocalRef& operator=(LocalRef&& other) noexcept {
    if (this != &other) {
      reset();
      env_ = other.env_;
      ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
  }
  ~LocalRef() { reset(); }

  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  T release() { return std::exchange(ref_, nullptr); }
  void reset() {
    if (ref_ != nullptr) {
      env_->DeleteLocalRef(ref_);
      ref_ = nullptr;
    }
  }

 private:
  JNIEnv* env_ = nullptr;
  T ref_ = nullptr;
};

// Owns one global reference. Deleting a global reference needs no particular thread, only an attached one.
template <typename T = jobject>
class GlobalRef {
 public:
  GlobalRef() = default;
  GlobalRef(JNIEnv* env, T ref) : vm_(vmOf(env)), ref_(ref ? static_cast<T>(env->NewGlobalRef(ref)) : nullptr) {}
  // Adopts `ref`, which must already be a global reference.
  static GlobalRef adopt(JNIEnv* env, T ref) {
    GlobalRef g;
    g.vm_ = vmOf(env);
    g.ref_ = ref;
    return g;
  }
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;
  GlobalRef(GlobalRef&& other) noexcept : vm_(other.vm_), ref_(std::exchange(other.ref_, nullptr)) {}
  GlobalRef& operator=(GlobalRef&& other) noexcept {
    if (this != &other) {
      reset();
      vm_ = other.vm_;
      ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
  }
  ~GlobalRef() { reset(); }

  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  void reset() {
    if (ref_ == nullptr) return;
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
      env->DeleteGlobalRef(ref_);
    }
    ref_ = nullptr;
  }

 private:
  static JavaVM* vmOf(JNIEnv* env) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return vm;
  }
  JavaVM* vm_ = nullptr;
  T ref_ = nullptr;
};

// If a Java exception is pending: clears it and returns "ClassName: message" (the throwable's toString()).
// Returns an empty string when none is pending.
std::string takeJavaException(JNIEnv* env);

// Throws std::runtime_error("<what>: <exception text>") if a Java exception is pending (clearing it first).
void throwIfJavaException(JNIEnv* env, const std::string& what);

// Exact conversions between Java strings (UTF-16) and UTF-8. Ill-formed UTF-8 becomes U+FFFD; lone surrogates
// from Java become U+FFFD in UTF-8.
std::string toUtf8(JNIEnv* env, jstring s);
jstring newJavaString(JNIEnv* env, const std::string& utf8);  // a new local reference; throws on failure

}  // namespace zel::jvm
