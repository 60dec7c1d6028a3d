#pragma once
// The Java environment of one operation: the calling thread's JNIEnv (attached for the duration of the call when
// it had none) and, optionally, a local frame that bounds every local reference the operation makes.

#include <jni.h>

#include <optional>
#include <type_traits>
#include <utility>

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

// The object an operation calls and the description its members are called by (java_names.h). No object: nothing to
// call, and then no class either.
template <java::Described C>
struct Receiver {
  LocalRef<jobject> object;
  std::optional<ClassRef<C>> cls;
};

// One operation's calls of one Java object's methods (and fields), inside a Java environment of its own: the shape of
// every module operation. `C` describes the receiver's class; how the receiver is named is the subclass's.
template <java::Described C>
class JavaCall {
 public:
  JNIEnv* env() const { return scope_.env(); }
  const Jni& jni() const { return scope_.jni(); }
  // The receiver (borrowed), or null when there is none.
  jobject receiver() const { return receiver_.object.get(); }

  // Calls method `m` of C::kMembers on the receiver, which must be there, with `args`; R as for Jni::call.
  template <typename R, typename... A>
  R call(std::size_t m, A... args) const {
    return jni().template call<R>(receiver(), receiver_.cls->method(m), args...);
  }
  Field field(std::size_t m) const { return receiver_.cls->field(m); }

 protected:
  // Opens the environment (with a local frame of `frameCapacity`, none for 0), then names the receiver:
  // `name(scope)` gives it.
  template <typename Name>
  JavaCall(jint frameCapacity, Name name) : scope_(frameCapacity), receiver_(name(std::as_const(scope_))) {}

 private:
  JavaEnv scope_;
  Receiver<C> receiver_;
};

// A call of a registered Java module object: the router, editor-view and image-manager modules. `Module` describes
// the module's class; its members are looked up on the registered object's class once and kept.
template <java::Described Module>
class ModuleCall : public JavaCall<Module> {
 public:
  // `slot` is the module's registry entry; raises an error when the module has not registered or was collected.
  explicit ModuleCall(const jobject& slot, jint frameCapacity = 0)
      : JavaCall<Module>(frameCapacity, [&slot](const JavaEnv& scope) {
          registry::ModuleObject module = scope.moduleObject(slot, java::simpleName(Module::kName));
          const ClassRef<Module> cls = scope.jni().template lookUpOn<Module>(module.cls);
          return Receiver<Module>{std::move(module.object), cls};
        }) {}

  jobject module() const { return this->receiver(); }
};

}  // namespace zel
