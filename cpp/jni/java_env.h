#pragma once
// The Java environment of one operation: the calling thread's JNIEnv (attached for the duration of the call when
// it had none) and, optionally, a local frame that bounds every local reference the operation makes.

#include <jni.h>

#include <type_traits>

#include "jni/jni_calls.h"
#include "jni/registry.h"

namespace zel {

namespace detail {
template <typename Method>
struct FirstParameter;
template <typename R, typename C, typename P, typename... Rest>
struct FirstParameter<R (C::*)(P, Rest...)> {
  using type = P;
};
}  // namespace detail

// Where AttachCurrentThread(AsDaemon) writes the thread's environment, of the type the jni.h included declares:
// Android's takes a JNIEnv**, the JDK's a void** (whatever the target, Android's header may be the one found).
using AttachSlot = detail::FirstParameter<decltype(&JavaVM::AttachCurrentThread)>::type;
static_assert(std::is_same_v<AttachSlot, detail::FirstParameter<decltype(&JavaVM::AttachCurrentThreadAsDaemon)>::type>);
inline AttachSlot attachedEnvSlot(JNIEnv** env) { return reinterpret_cast<AttachSlot>(env); }

class JavaEnv {
 public:
  // `frameCapacity` 0 opens no frame: the operation then deletes its references itself.
  explicit JavaEnv(jint frameCapacity = 0);
  JavaEnv(const JavaEnv&) = delete;
  JavaEnv& operator=(const JavaEnv&) = delete;
  // Pops the frame, then detaches the thread if this scope attached it.
  ~JavaEnv();

  JNIEnv* env() const { return env_; }
  const Jni& jni() const { return jni_; }

  // A local reference to a registered module object (`slot` is its registry entry) and its class (a kept global
  // reference, so its member IDs are kept too). Raises an error when the module has not registered, or when its
  // object has been collected.
  registry::ModuleObject moduleObject(const jobject& slot, const char* moduleName) const;

  // True while the calling thread runs inside a scope that attached it to the VM, or on a thread of the library's own
  // (see markThreadOfLibrary).
  static bool threadAttachedByLibrary();
  // Marks the calling thread, which the library made and attached for its whole life, as attached by the library.
  static void markThreadOfLibrary();

 private:
  void release() noexcept;

  JNIEnv* env_ = nullptr;
  Jni jni_{nullptr};
  bool attached_ = false;
  bool framePushed_ = false;
  bool outerAttachedByLibrary_ = false;
};

// One call of a method (or a field) of a registered Java module object, inside a Java environment of its own: the
// shape every operation of the router, editor-view and image-manager modules has. `Module` describes the module's
// class (java_names.h); its members are looked up on the registered object's class once and kept.
template <java::Described Module>
class ModuleCall {
 public:
  // `slot` is the module's registry entry; raises an error when the module has not registered or was collected.
  explicit ModuleCall(const jobject& slot, jint frameCapacity = 0)
      : scope_(frameCapacity),
        module_(scope_.moduleObject(slot, java::simpleName(Module::kName))),
        class_(scope_.jni().template lookUpOn<Module>(module_.cls)) {}

  JNIEnv* env() const { return scope_.env(); }
  const Jni& jni() const { return scope_.jni(); }
  jobject module() const { return module_.object.get(); }

  // Calls method `m` of Module::kMembers on the module with `args`; R as for Jni::call.
  template <typename R, typename... A>
  R call(std::size_t m, A... args) const {
    return jni().template call<R>(module(), class_.method(m), args...);
  }
  Field field(std::size_t m) const { return class_.field(m); }

 private:
  JavaEnv scope_;
  registry::ModuleObject module_;
  ClassRef<Module> class_;
};

}  // namespace zel
