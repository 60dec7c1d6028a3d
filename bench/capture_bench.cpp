// Conversion time of a large captured result: "captureImageData" returning a result of 3,000 items of every kind
// (parsed items of 20 fields among them, image items with their own byte copies), on JavaScriptCore and an
// in-process JVM without -Xcheck:jni. Java hands back the same prepared result on every call, so the time is the
// library's: the Java call, the conversion and the JS objects it builds.

#include <benchmark/benchmark.h>
#include <jsi/jsi.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "zel/engine.h"
#include "zel/jni_refs.h"
#include "zel/jvm.h"

namespace jsi = facebook::jsi;
using zel::jvm::GlobalRef;
using zel::jvm::LocalRef;

namespace {

constexpr int kItems = 3000;
constexpr const char* kFieldsPerParsedItem = "20";

// A runtime with the router's functions installed by a scripted router that returns the mixed result.
class Session {
 public:
  Session() : runtime_(zel::engine::makeRuntime()) {  // JavaScriptCore first: its signal handlers chain to the JVM's
    zel::jvm::Options options;
    options.classPath = {ZEL_JAVA_JAR, ZEL_TEST_JAVA_JAR};
    options.libraryPath = ZEL_LIBRARY_DIR;
    zel::jvm::Jvm& vm = zel::jvm::Jvm::start(options);
    JNIEnv* env = vm.env();
    router_ = GlobalRef<jobject>::adopt(env, vm.newInstance("zeltest.ScriptedRouterModule"));
    scriptReturns(env, vm, "captureImageDataCalledInJSI", "mixedResult",
                  {std::to_string(kItems).c_str(), kFieldsPerParsedItem});
    vm.nativeInstall(router_.get(), reinterpret_cast<jlong>(runtime_.get()));
    capture_ = function(
        "(() => { const image = {width: 2, height: 2, stride: 2, format: 0, orientation: 0,"
        "                        buffer: new ArrayBuffer(4)};"
        "         return () => captureImageData(image, ''); })()");
    release_ = function("(result) => { for (const i of result.items) if (i.imageData) i.imageData.release(); }");
  }

  jsi::Runtime& rt() { return *runtime_; }
  jsi::Value capture() { return capture_->call(*runtime_); }
  void release(const jsi::Value& result) { release_->call(*runtime_, result); }

 private:
  std::unique_ptr<jsi::Function> function(const char* js) {
    jsi::Value value = runtime_->evaluateJavaScript(std::make_shared<jsi::StringBuffer>(js), "bench.js");
    return std::make_unique<jsi::Function>(value.asObject(*runtime_).asFunction(*runtime_));
  }

  // zeltest.Script.returns(method, fixture, args): from now on `method` returns the fixture's value.
  static void scriptReturns(JNIEnv* env, zel::jvm::Jvm& vm, const char* method, const char* fixture,
                            std::initializer_list<const char*> args) {
    GlobalRef<jclass> script = GlobalRef<jclass>::adopt(env, vm.findClass("zeltest.Script"));
    jmethodID returns =
        env->GetStaticMethodID(script.get(), "returns", "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)V");
    zel::jvm::throwIfJavaException(env, "zeltest.Script.returns");
    LocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
    LocalRef<jobjectArray> recipes(env,
                                   env->NewObjectArray(static_cast<jsize>(args.size()), objectClass.get(), nullptr));
    jsize i = 0;
    for (const char* arg : args) {
      LocalRef<jstring> text(env, env->NewStringUTF(arg));
      env->SetObjectArrayElement(recipes.get(), i++, text.get());
    }
    LocalRef<jstring> methodName(env, env->NewStringUTF(method));
    LocalRef<jstring> fixtureName(env, env->NewStringUTF(fixture));
    env->CallStaticVoidMethod(script.get(), returns, methodName.get(), fixtureName.get(), recipes.get());
    zel::jvm::throwIfJavaException(env, std::string("the fixture ") + fixture);
  }

  std::unique_ptr<jsi::Runtime> runtime_;
  GlobalRef<jobject> router_;
  std::unique_ptr<jsi::Function> capture_;
  std::unique_ptr<jsi::Function> release_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    Session session;
    benchmark::RegisterBenchmark("captureImageData/3000 mixed items", [&session](benchmark::State& state) {
      for (auto _ : state) {
        jsi::Value result = session.capture();
        state.PauseTiming();
        session.release(result);
        state.ResumeTiming();
      }
      state.SetItemsProcessed(state.iterations() * kItems);
    })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
