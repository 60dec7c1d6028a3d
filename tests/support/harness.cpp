#include "harness.h"

#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "prelude.js.h"
#include "sanitizer_options.h"
#include "zel/engine.h"
#include "zel/jni_refs.h"

namespace jsi = facebook::jsi;
using zel::jvm::GlobalRef;
using zel::jvm::LocalRef;

namespace zel::test {
namespace {

constexpr const char* kScriptClass = "zeltest.Script";
constexpr const char* kRouterClass = "zeltest.ScriptedRouterModule";
constexpr const char* kEditorViewClass = "zeltest.ScriptedEditorViewModule";
constexpr const char* kImageManagerClass = "zeltest.ScriptedImageManagerModule";
constexpr const char* kImageSourceAdapterModuleClass = "com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl";

// Classes the harness calls from any thread. A thread attached natively cannot find them by name in child-loader
// mode, so they are looked up once, on the main thread.
struct Classes {
  jclass script = nullptr;  // global reference for the process's life
};

// Filled in by jvm() inside its one-time start, so script is null until jvm() has returned once.
// ScopedEnv calls jvm() in its constructor, which is why code that opens a ScopedEnv first can use
// the class without a check.
Classes& classes() {
  static Classes c;
  return c;
}

// The calling thread's environment for the harness's own Java calls; attaches the thread for the scope if it was
// not attached, and then detaches it again.
class ScopedEnv {
 public:
  // GetEnv comes first so that a thread which is already attached, such as the main thread or one
  // inside an outer ScopedEnv, is used as it stands and stays attached afterwards.
  ScopedEnv() : vm_(jvm().vm()) {
    if (vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6) != JNI_OK) {
      if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) != JNI_OK) {
        throw std::runtime_error("cannot attach the thread to the JVM");
      }
      attached_ = true;
    }
  }
  // A copy would carry attached_ with it and detach the thread a second time.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    // Detaching ends the thread's local references, so a LocalRef must be declared after the
    // ScopedEnv it uses: destruction runs in reverse order and releases the reference while the
    // environment is still valid.
    if (attached_) vm_->DetachCurrentThread();
  }
  JNIEnv* get() const { return env_; }

 private:
  JavaVM* vm_;
  JNIEnv* env_ = nullptr;
  bool attached_ = false;
};

// Turns a pending Java exception into a JS error whose message starts with `what`, and does
// nothing if there is none. It has to follow each Java call that can throw, because most JNI
// functions must not be called with an exception pending.
void throwIfJava(jsi::Runtime& rt, JNIEnv* env, const std::string& what) {
  std::string text = zel::jvm::takeJavaException(env);
  if (!text.empty()) throw jsi::JSError(rt, what + ": " + text);
}

// Passes UTF-16 units with an explicit length, so embedded zero characters and unpaired surrogates
// arrive unchanged, which a route through UTF-8 would not ensure. The caller owns the local
// reference returned.
jstring toJavaString(jsi::Runtime& rt, JNIEnv* env, const jsi::String& s) {
  std::u16string units = s.utf16(rt);
  jstring out = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  throwIfJava(rt, env, "NewString");
  return out;
}

// Copies the units into a buffer of its own, so there is nothing to release on the Java side. A
// null reference becomes JS null.
jsi::Value fromJavaString(jsi::Runtime& rt, JNIEnv* env, jstring s) {
  if (s == nullptr) return jsi::Value::null();
  const jsize length = env->GetStringLength(s);
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
  return jsi::String::createFromUtf16(rt, units);
}

// A null from fromJavaString is fine here: JSON.parse turns it into the text "null" and gives back
// null. Text that is not valid JSON throws a JS error.
jsi::Value jsonParse(jsi::Runtime& rt, const jsi::Value& text) {
  return rt.global().getPropertyAsObject(rt, "JSON").getPropertyAsFunction(rt, "parse").call(rt, text);
}

// A fixture argument recipe for zeltest.Fixtures.make: null, a String, or an Object[] {name, args...}.
jobject toSpec(jsi::Runtime& rt, JNIEnv* env, const jsi::Value& v) {
  // Undefined and null both become a Java null, so Java cannot tell an omitted value from an
  // explicit null.
  if (v.isUndefined() || v.isNull()) return nullptr;
  if (v.isString()) return toJavaString(rt, env, v.getString(rt));
  if (v.isNumber() || v.isBool()) {
    // Numbers and booleans cross as the text JS gives them: 5 becomes "5", 0.5 becomes "0.5" and
    // true becomes "true". Java therefore receives the same recipe for 5 and for "5".
    jsi::Value text = rt.global().getPropertyAsFunction(rt, "String").call(rt, v);
    return toJavaString(rt, env, text.getString(rt));
  }
  // Arrays are converted depth first, one call per nesting level: ['a', 4, ['b', null]] becomes an
  // Object[] of "a", "4" and a second Object[] holding "b" and null. An array that contains itself
  // would never finish.
  if (v.isObject() && v.getObject(rt).isArray(rt)) {
    jsi::Array array = v.getObject(rt).getArray(rt);
    const size_t n = array.size(rt);
    LocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
    throwIfJava(rt, env, "java.lang.Object");
    LocalRef<jobjectArray> out(env, env->NewObjectArray(static_cast<jsize>(n), objectClass.get(), nullptr));
    throwIfJava(rt, env, "Object[]");
    for (size_t i = 0; i < n; ++i) {
      // Each element's local reference lives for one round only, so a long array does not fill the
      // thread's local reference table. The Java array keeps the element alive.
      LocalRef<jobject> element(env, toSpec(rt, env, array.getValueAtIndex(rt, i)));
      env->SetObjectArrayElement(out.get(), static_cast<jsize>(i), element.get());
      throwIfJava(rt, env, "Object[] element");
    }
    // Hands the reference over to the caller, which must release it, just as with the strings
    // returned above.
    return out.release();
  }
  // Reached by plain objects, functions, symbols and bigints.
  throw jsi::JSError(rt, "a fixture argument is a string, number, boolean, null or a [fixtureName, ...args] array");
}

// The recipes of args[from, count) as one Object[].
jobjectArray toRecipes(jsi::Runtime& rt, JNIEnv* env, const jsi::Value* args, size_t count, size_t from) {
  // With no arguments left the result is an empty Object[], not null, and the test on count keeps
  // the unsigned subtraction from wrapping. For count 4 and from 2, args[2] and args[3] go to
  // indexes 0 and 1. Since the value given to toSpec is an array, the cast to jobjectArray holds.
  jsi::Array array(rt, count > from ? count - from : 0);
  for (size_t i = from; i < count; ++i) array.setValueAtIndex(rt, i - from, args[i]);
  return static_cast<jobjectArray>(toSpec(rt, env, jsi::Value(rt, array)));
}

// The reference points into the engine's argument list, so it must not be kept past the host
// function call.
const jsi::Value& arg(jsi::Runtime& rt, const jsi::Value* args, size_t count, size_t i, const char* function) {
  if (i >= count) {
    throw jsi::JSError(rt, std::string(function) + ": argument " + std::to_string(i) + " is missing");
  }
  return args[i];
}

// String argument `i` as a new Java string, exactly.
LocalRef<jstring> javaStringArg(jsi::Runtime& rt, JNIEnv* env, const jsi::Value* args, size_t count, size_t i,
                                const char* function) {
  // There is no conversion: a number or null here is an error that names the function and the
  // argument, so a mistyped call fails at once instead of scripting a method with the wrong name.
  const jsi::Value& v = arg(rt, args, count, i, function);
  if (!v.isString())
    throw jsi::JSError(rt, std::string(function) + ": argument " + std::to_string(i) + " is not a string");
  return {env, toJavaString(rt, env, v.getString(rt))};
}

// A wrong name or descriptor throws here, before a null method id can reach a Call function. The
// error names the method but not its descriptor, which has to match the Java declaration exactly.
jmethodID scriptMethod(jsi::Runtime& rt, JNIEnv* env, const char* name, const char* descriptor) {
  jmethodID id = env->GetStaticMethodID(classes().script, name, descriptor);
  throwIfJava(rt, env, std::string("zeltest.Script.") + name);
  return id;
}

// What the host functions of one runtime share.
struct Context {
  // Set in SetUp before the host functions are created and cleared in TearDown after the runtime
  // is gone, so setField and getField find an object whenever JS can call them.
  GlobalRef<jobject> router;
  // Written on the JS thread after the other thread has been joined, so it needs no lock.
  bool lastThreadLeftAttached = false;
};

// `params` only sets the function's length property. The engine does not enforce it, so host
// functions get the real count and check it through arg().
void setFunction(jsi::Runtime& rt, jsi::Object& target, const char* name, unsigned params, jsi::HostFunctionType fn) {
  target.setProperty(
      rt, name, jsi::Function::createFromHostFunction(rt, jsi::PropNameID::forAscii(rt, name), params, std::move(fn)));
}

// What one parameter of a zeltest.Script method is made from, for a java.* function.
enum class From {
  kString,   // the next JS argument, which must be a string, exactly
  kText,     // the next JS argument as text (its String())
  kRecipes,  // the JS arguments from here on, as fixture recipes (one Object[])
  kRouter,   // the runtime's router module object (no JS argument)
};

// One java.* function: the static method of zeltest.Script it calls with the parameters made as `from` says, and
// whether that method's String result is JSON for the function to return parsed (else it returns undefined).
struct JavaFunction {
  const char* name;
  unsigned params;  // the function's declared length
  const char* method;
  const char* descriptor;
  std::vector<From> from;
  bool returnsJson = false;
};

// clang-format off
const JavaFunction kJavaFunctions[] = {
    {"reset",           0, "reset",           "()V", {}},
    {"returns",         2, "returns",         "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)V",
     {From::kString, From::kString, From::kRecipes}},
    {"returnsNull",     1, "returnsNull",     "(Ljava/lang/String;)V", {From::kString}},
    {"throws",          3, "throwsOn",        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
     {From::kString, From::kString, From::kText}},
    {"calls",           1, "callsJson",       "(Ljava/lang/String;)Ljava/lang/String;", {From::kString}, true},
    {"setField",        2, "setField",        "(Ljava/lang/Object;Ljava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)V",
     {From::kRouter, From::kString, From::kString, From::kRecipes}},
    {"getField",        1, "getFieldJson",    "(Ljava/lang/Object;Ljava/lang/String;)Ljava/lang/String;",
     {From::kRouter, From::kString}, true},
    {"registerAdapter", 1, "registerAdapter", "(Ljava/lang/String;)V", {From::kText}},
};
// clang-format on

// Calls `f` with the JS arguments `a` (of `n`): its parameters made, the method called, a Java exception raised in JS.
jsi::Value callJavaFunction(jsi::Runtime& r, const Context& context, const JavaFunction& f, const jsi::Value* a,
                            size_t n) {
  const std::string name = std::string("java.") + f.name;
  ScopedEnv env;
  JNIEnv* e = env.get();
  std::vector<LocalRef<jobject>> made;
  std::vector<jvalue> params;
  size_t next = 0;  // the next JS argument
  for (From from : f.from) {
    jobject param = context.router.get();
    if (from == From::kString) {
      param = made.emplace_back(e, javaStringArg(r, e, a, n, next++, name.c_str()).release()).get();
    } else if (from == From::kText) {
      param = made.emplace_back(e, toJavaString(r, e, arg(r, a, n, next++, name.c_str()).toString(r))).get();
    } else if (from == From::kRecipes) {
      param = made.emplace_back(e, toRecipes(r, e, a, n, next)).get();
    }
    jvalue value;
    value.l = param;
    params.push_back(value);
  }
  const jmethodID method = scriptMethod(r, e, f.method, f.descriptor);
  if (!f.returnsJson) {
    e->CallStaticVoidMethodA(classes().script, method, params.data());
    throwIfJava(r, e, name);
    return jsi::Value::undefined();
  }
  LocalRef<jstring> json(e, static_cast<jstring>(e->CallStaticObjectMethodA(classes().script, method, params.data())));
  throwIfJava(r, e, name);
  return jsonParse(r, fromJavaString(r, e, json.get()));
}

jsi::Object makeJavaObject(jsi::Runtime& rt, const std::shared_ptr<Context>& context) {
  jsi::Object java(rt);
  for (const JavaFunction& f : kJavaFunctions) {
    setFunction(rt, java, f.name, f.params,
                [context, &f](jsi::Runtime& r, const jsi::Value&, const jsi::Value* a, size_t n) {
                  return callJavaFunction(r, *context, f, a, n);
                });
  }
  return java;
}

void installTestGlobals(jsi::Runtime& rt, const std::shared_ptr<Context>& context) {
  // The prelude runs before the globals below exist. Its top-level code cannot use them, though
  // its functions can once this method has returned, and a global of the same name set below
  // replaces the prelude's.
  rt.evaluateJavaScript(std::make_shared<jsi::StringBuffer>(kPreludeJs), "test-prelude.js");
  jsi::Object global = rt.global();
  setFunction(rt, global, "gc", 0, [](jsi::Runtime& r, const jsi::Value&, const jsi::Value*, size_t) {
    zel::engine::collectGarbage(r);
    return jsi::Value::undefined();
  });
  global.setProperty(rt, "java", makeJavaObject(rt, context));
  setFunction(rt, global, "runOnNewThread", 1,
              [context](jsi::Runtime& r, const jsi::Value&, const jsi::Value* a, size_t n) {
                // Checked before the thread starts, so a missing or non-function argument throws
                // directly on the JS thread.
                jsi::Function fn = arg(r, a, n, 0, "runOnNewThread").asObject(r).asFunction(r);
                // Stays empty only if the call threw, and in that case the error is rethrown below
                // before the value is read.
                std::optional<jsi::Value> result;
                std::exception_ptr error;
                bool leftAttached = false;
                // The runtime is single-threaded: this (the JS) thread only waits while the new thread uses it.
                std::thread thread([&] {
                  try {
                    result.emplace(fn.call(r));
                  } catch (...) {
                    // An exception that left the thread's function would end the process, so it is
                    // carried across the join and rethrown on the JS thread.
                    error = std::current_exception();
                  }
                  JavaVM* vm = jvm().vm();
                  JNIEnv* env = nullptr;
                  // GetEnv succeeds only on an attached thread. The java functions detach again
                  // when their ScopedEnv ends, so true here means that other code run by `fn`
                  // attached the thread and left it so.
                  leftAttached = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK;
                  if (leftAttached) vm->DetachCurrentThread();  // a thread must not end attached
                });
                thread.join();
                // Stored before the rethrow, so the flag describes the last thread even when its
                // function threw.
                context->lastThreadLeftAttached = leftAttached;
                if (error) std::rethrow_exception(error);
                return std::move(*result);
              });
  setFunction(rt, global, "lastThreadLeftAttached", 0,
              [context](jsi::Runtime&, const jsi::Value&, const jsi::Value*, size_t) {
                return jsi::Value(context->lastThreadLeftAttached);
              });
}

std::string reportJsError(const jsi::JSError& e) {
  std::string text = "JS exception: " + e.getMessage();
  if (!e.getStack().empty()) text += "\n" + e.getStack();
  return text;
}

}  // namespace

// Only the exact value "1" turns the mode on; unset, empty or "true" leave it off. jvm() reads it
// once at the start, so a later change of the variable does not affect the running JVM.
bool childLoaderMode() {
  const char* v = std::getenv("ZEL_TEST_CHILD_LOADER");
  return v != nullptr && std::string(v) == "1";
}

zel::jvm::Jvm& jvm() {
  static std::once_flag once;
  std::call_once(once, [] {
    // JavaScriptCore installs its SIGSEGV and SIGBUS handlers once per process, when its first VM starts. Started
    // after the JVM, it would displace the JVM's handlers (-Xcheck:jni warns of that). Started first, its handlers
    // are the ones the JVM finds and chains to.
    zel::engine::makeRuntime().reset();
    zel::jvm::Options options;
    // ZEL_TEST_CLASS_PATH takes the place of both jars (the minified check runs tests against its shrunk jar).
    const char* classPath = std::getenv("ZEL_TEST_CLASS_PATH");
    options.classPath = classPath != nullptr ? zel::jvm::splitClassPath(classPath)
                                             : std::vector<std::string>{ZEL_JAVA_JAR, ZEL_TEST_JAVA_JAR};
    options.libraryPath = ZEL_LIBRARY_DIR;
    options.checkJni = true;
    options.childClassLoader = childLoaderMode();
    // A fixed set of JVM threads: LeakSanitizer's exit-time scan stops every thread, and a compiler or GC thread
    // that the JVM starts or retires meanwhile can crash that scan.
    options.extraOptions = {"-XX:-UseDynamicNumberOfCompilerThreads", "-XX:-UseDynamicNumberOfGCThreads"};
    zel::jvm::Jvm& vm = zel::jvm::Jvm::start(options);
    classes().script = vm.findClass(kScriptClass);
  });
  return zel::jvm::Jvm::get();
}

namespace {

// Starts the JVM before the first test, so that a failure to start is reported once.
class JvmEnvironment : public ::testing::Environment {
 public:
  // Being the first call of jvm(), this also makes the class lookup happen on the main thread, as
  // Classes needs.
  void SetUp() override {
    try {
      jvm();
    } catch (const std::exception& e) {
      FAIL() << "cannot start the JVM: " << e.what();
    }
  }
};

// The initializer registers the environment before main runs. GoogleTest takes ownership and
// deletes the object, so the pointer is never used and must not be deleted.
[[maybe_unused]] ::testing::Environment* const kJvmEnvironment =
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

// The Java objects are held by global references because they must outlast the JNI call that made
// them and be usable from other threads.
struct ZelTest::State {
  std::shared_ptr<Context> context = std::make_shared<Context>();
  std::unique_ptr<jsi::Runtime> runtime;
  GlobalRef<jobject> imageSourceAdapter;
  GlobalRef<jobject> editorView;
  GlobalRef<jobject> imageManager;
  std::vector<GlobalRef<jobject>> owned;
};

ZelTest::ZelTest() : state_(std::make_shared<State>()) {}
ZelTest::~ZelTest() = default;

// The order matters: the script state is reset before modules exist, the router is in the context
// before the host functions can use it, and the runtime exists before its address is handed to
// Java.
void ZelTest::SetUp() {
  zel::jvm::Jvm& vm = jvm();
  JNIEnv* e = vm.env();
  vm.takeMessages();  // output from before this test is not this test's

  e->CallStaticVoidMethod(classes().script, e->GetStaticMethodID(classes().script, "reset", "()V"));
  // There is no runtime yet to carry a JS error, so a failed reset is thrown as a C++ exception.
  zel::jvm::throwIfJavaException(e, "zeltest.Script.reset");

  state_->runtime = zel::engine::makeRuntime();
  state_->context->router = GlobalRef<jobject>::adopt(e, vm.newInstance(kRouterClass));
  state_->imageSourceAdapter = GlobalRef<jobject>::adopt(e, vm.newInstance(kImageSourceAdapterModuleClass));
  state_->editorView = GlobalRef<jobject>::adopt(e, vm.newInstance(kEditorViewClass));
  state_->imageManager = GlobalRef<jobject>::adopt(e, vm.newInstance(kImageManagerClass));
  installTestGlobals(*state_->runtime, state_->context);
  // At this point the runtime, the test globals and the four modules exist, but the library is not
  // installed, so code run here sees the runtime without the library's functions.
  beforeInstall();
  for (jobject module : {imageSourceAdapterModule(), routerModule(), editorViewModule(), imageManagerModule()}) {
    vm.nativeInstall(module, runtimeAddress());
  }
}

void ZelTest::TearDown() {
  // The runtime goes first, while the Java modules are still referenced, so that whatever its host
  // objects do on destruction happens before those references are dropped.
  state_->runtime.reset();
  state_->owned.clear();
  state_->imageManager.reset();
  state_->editorView.reset();
  state_->imageSourceAdapter.reset();
  state_->context->router.reset();
  // Read last, so that misuse during the teardown itself also fails this test.
  for (const std::string& warning : takeJniWarnings()) ADD_FAILURE() << "the JVM reported JNI misuse: " << warning;
}

jsi::Runtime& ZelTest::rt() { return *state_->runtime; }
zel::engine::Kind ZelTest::engine() { return zel::engine::kindOf(rt()); }
// Valid until TearDown destroys the runtime; a Java object that keeps the number must not use it
// after that.
jlong ZelTest::runtimeAddress() { return reinterpret_cast<jlong>(state_->runtime.get()); }
JNIEnv* ZelTest::env() { return jvm().env(); }

// For scripts that are expected to succeed: a JS or JSI error becomes a test failure at the
// caller's line, and the test goes on with undefined. JSError derives from JSIException, so it has
// to be caught first to keep its JS stack in the report.
jsi::Value ZelTest::eval(const std::string& js, std::source_location where) {
  try {
    return evalOrThrow(js);
  } catch (const jsi::JSError& e) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << reportJsError(e) << "\nin: " << js;
  } catch (const jsi::JSIException& e) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "JSI exception: " << e.what() << "\nin: " << js;
  }
  return jsi::Value::undefined();
}

// For tests that expect an error and want to catch it themselves.
jsi::Value ZelTest::evalOrThrow(const std::string& js) {
  return rt().evaluateJavaScript(std::make_shared<jsi::StringBuffer>(js), "test.js");
}

void ZelTest::gc() { zel::engine::collectGarbage(rt()); }

jobject ZelTest::routerModule() const { return state_->context->router.get(); }
jobject ZelTest::editorViewModule() const { return state_->editorView.get(); }
jobject ZelTest::imageManagerModule() const { return state_->imageManager.get(); }
jobject ZelTest::imageSourceAdapterModule() const { return state_->imageSourceAdapter.get(); }

// The fixture keeps the global reference until TearDown. The caller gets a borrowed jobject and
// must not delete it.
jobject ZelTest::newObject(const std::string& binaryName) {
  state_->owned.push_back(GlobalRef<jobject>::adopt(env(), jvm().newInstance(binaryName)));
  return state_->owned.back().get();
}

void ZelTest::nativeInstall(jobject module, jlong address) { jvm().nativeInstall(module, address); }

// Takes the JVM's messages and drops those that are not JNI warnings. A test that provokes a
// warning on purpose can collect it here, and TearDown then fails only on what was reported
// afterwards.
std::vector<std::string> ZelTest::takeJniWarnings() {
  std::vector<std::string> warnings;
  for (std::string& line : jvm().takeMessages()) {
    if (zel::jvm::Jvm::isJniWarning(line)) warnings.push_back(std::move(line));
  }
  return warnings;
}

// False until runOnNewThread has run once in this test, since each test has a new Context.
bool ZelTest::lastThreadLeftAttached() const { return state_->context->lastThreadLeftAttached; }

}  // namespace zel::test
