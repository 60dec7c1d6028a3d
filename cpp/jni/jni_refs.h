#pragma once
// RAII guards for JNI resources: one local reference, one global reference for the length of an operation, one local
// frame, one string's characters.

#include <jni.h>

#include <utility>

namespace zel {

// Owns one JNI local reference and deletes it when it goes out of scope.
template <typename T = jobject>
class LocalRef {
 public:
  LocalRef() = default;
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(other.release()) {}
  LocalRef& operator=(LocalRef&& other) noexcept {
    if (this != &other) {
      reset();
      env_ = other.env_;
      ref_ = other.release();
    }
    return *this;
  }
  ~LocalRef() { reset(); }

  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  // Gives up ownership; the caller (or an enclosing local frame) now owns the reference.
  T release() { return std::exchange(ref_, nullptr); }
  void reset() {
    T ref = std::exchange(ref_, nullptr);
    if (ref != nullptr && env_ != nullptr) env_->DeleteLocalRef(ref);
  }

 private:
  JNIEnv* env_ = nullptr;
  T ref_ = nullptr;
};

// A global reference to `object`, for other threads to use while an operation lasts; deleted when it goes out of scope.
class ScopedGlobalRef {
 public:
  ScopedGlobalRef(JNIEnv* env, jobject object)
      : env_(env), ref_(object != nullptr ? env->NewGlobalRef(object) : nullptr) {}
  ScopedGlobalRef(const ScopedGlobalRef&) = delete;
  ScopedGlobalRef& operator=(const ScopedGlobalRef&) = delete;
  ~ScopedGlobalRef() {
    if (ref_ != nullptr) env_->DeleteGlobalRef(ref_);
  }
  jobject get() const { return ref_; }

 private:
  JNIEnv* env_;
  jobject ref_;
};

// A JNI local frame: pushed on construction, popped on destruction.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity);
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  ~LocalFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
  }

 private:
  JNIEnv* env_;
  bool pushed_ = false;
};

// Holds an object's Java monitor (a `synchronized` block on it) from construction to destruction.
class MonitorLock {
 public:
  // Raises an error when the monitor cannot be entered.
  MonitorLock(JNIEnv* env, jobject object);
  MonitorLock(const MonitorLock&) = delete;
  MonitorLock& operator=(const MonitorLock&) = delete;
  ~MonitorLock() { env_->MonitorExit(object_); }

 private:
  JNIEnv* env_;
  jobject object_;
};

// The UTF-16 characters of a Java string, released on destruction.
class StringChars {
 public:
  StringChars(JNIEnv* env, jstring string);
  StringChars(const StringChars&) = delete;
  StringChars& operator=(const StringChars&) = delete;
  ~StringChars() {
    if (chars_ != nullptr) env_->ReleaseStringChars(string_, chars_);
  }
  const char16_t* data() const { return reinterpret_cast<const char16_t*>(chars_); }
  jsize size() const { return length_; }
  bool valid() const { return chars_ != nullptr; }

 private:
  JNIEnv* env_;
  jstring string_;
  const jchar* chars_ = nullptr;
  jsize length_ = 0;
};

}  // namespace zel
