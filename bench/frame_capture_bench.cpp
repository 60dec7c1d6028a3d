// A real capture of a camera frame, split: a 1920x1080 RGBA frame holding one QR code, captured from JS with the
// bundled Java half (ZXing), against the Java half decoding the same frame without the library, and against the
// library's part alone (the frame into Java, the result back to JS) with Java answering the previous result at once.
// Last, the Java half's conversions of the frame to gray alone.
// On JavaScriptCore and an in-process JVM without -Xcheck:jni.

#include <benchmark/benchmark.h>
#include <jsi/jsi.h>

#include <memory>
#include <string>

#include "zel/engine.h"
#include "zel/jni_refs.h"
#include "zel/jvm.h"

namespace jsi = facebook::jsi;
using zel::jvm::GlobalRef;
using zel::jvm::LocalRef;

namespace {

constexpr const char* kModules[] = {
    "com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl",
    "com.norvantic.reactnativelib.vwr.ImageEditorViewModuleImpl",
    "com.norvantic.reactnativelib.utility.ImageManagerModuleImpl",
};

// The frame: mid-gray, the bundled QR code sample (334x334 pixels, 6 per module) pasted near its middle.
constexpr const char* kFrame = R"JS(
(function (samplesDir) {
  const qr = imageIO_readFromFile(samplesDir + '/sym-00-qr_code.png');
  const w = 1920, h = 1080, px = new Uint8Array(w * h * 4).fill(180);
  const src = new Uint8Array(qr.buffer);
  for (let y = 0; y < qr.height; y++) {
    for (let x = 0; x < qr.width; x++) {
      const v = src[y * qr.stride + x], o = ((y + 380) * w + x + 900) * 4;
      px[o] = px[o + 1] = px[o + 2] = v;
    }
  }
  qr.release();
  globalThis.frame = {width: w, height: h, stride: w * 4, format: 4, orientation: 0, buffer: px.buffer};
  return (template) => {
    const result = captureImageData(frame, template);
    if (result.items.length !== 1) throw new Error('expected one code, got ' + result.items.length);
    return result;
  };
})
)JS";

class Session {
 public:
  Session() : runtime_(zel::engine::makeRuntime()) {  // JavaScriptCore first: its signal handlers chain to the JVM's
    zel::jvm::Options options;
    options.classPath = {ZEL_JAVA_JAR, ZEL_BENCH_JAR};
    options.libraryPath = ZEL_LIBRARY_DIR;
    zel::jvm::Jvm& vm = zel::jvm::Jvm::start(options);
    env_ = vm.env();
    auto address = reinterpret_cast<jlong>(runtime_.get());
    router_ = GlobalRef<jobject>::adopt(env_, vm.newInstance("zelbench.ReplayRouter"));
    vm.nativeInstall(router_.get(), address);
    for (const char* module : kModules) {
      modules_.push_back(GlobalRef<jobject>::adopt(env_, vm.newInstance(module)));
      vm.nativeInstall(modules_.back().get(), address);
    }
    jsi::Value make = runtime_->evaluateJavaScript(std::make_shared<jsi::StringBuffer>(kFrame), "frame.js");
    capture_ =
        std::make_unique<jsi::Function>(make.asObject(*runtime_)
                                            .asFunction(*runtime_)
                                            .call(*runtime_, jsi::String::createFromUtf8(*runtime_, ZEL_SAMPLES_DIR))
                                            .asObject(*runtime_)
                                            .asFunction(*runtime_));
    LocalRef<jclass> routerClass(env_, env_->GetObjectClass(router_.get()));
    replay_ = env_->GetMethodID(routerClass.get(), "replay", "(Z)V");
    decodeLast_ = env_->GetMethodID(routerClass.get(), "decodeLast", "(Ljava/lang/String;)I");
    luminanceOfLast_ = env_->GetMethodID(routerClass.get(), "luminanceOfLast", "()I");
    grayOfLast_ = env_->GetMethodID(routerClass.get(), "grayOfLast", "()I");
  }

  // One of the router's no-argument int methods on the last frame.
  int onLast(jmethodID method) {
    jint value = env_->CallIntMethod(router_.get(), method);
    zel::jvm::throwIfJavaException(env_, "a method on the last frame");
    return value;
  }
  jmethodID luminanceOfLast() const { return luminanceOfLast_; }
  jmethodID grayOfLast() const { return grayOfLast_; }

  void capture(const char* templateName) {
    capture_->call(*runtime_, jsi::String::createFromAscii(*runtime_, templateName));
  }

  void replay(bool on) {
    env_->CallVoidMethod(router_.get(), replay_, static_cast<jboolean>(on));
    zel::jvm::throwIfJavaException(env_, "replay");
  }

  int decodeLast(const char* templateName) {
    LocalRef<jstring> name(env_, env_->NewStringUTF(templateName));
    jint items = env_->CallIntMethod(router_.get(), decodeLast_, name.get());
    zel::jvm::throwIfJavaException(env_, "decodeLast");
    return items;
  }

 private:
  std::unique_ptr<jsi::Runtime> runtime_;
  JNIEnv* env_ = nullptr;
  GlobalRef<jobject> router_;
  std::vector<GlobalRef<jobject>> modules_;
  std::unique_ptr<jsi::Function> capture_;
  jmethodID replay_ = nullptr;
  jmethodID decodeLast_ = nullptr;
  jmethodID luminanceOfLast_ = nullptr;
  jmethodID grayOfLast_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    Session session;
    for (const char* templateName : {"ReadBarcodes_Default", "ReadBarcodes:QR_CODE"}) {
      for (int i = 0; i < 8; ++i) session.capture(templateName);  // the JVM compiles the hot paths first
      std::string suffix = std::string("/") + templateName;
      benchmark::RegisterBenchmark(("whole capture from JS" + suffix).c_str(), [&session,
                                                                                templateName](benchmark::State& state) {
        session.replay(false);
        for (auto _ : state) session.capture(templateName);
      })->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("Java half only: luminance and ZXing" + suffix).c_str(),
                                   [&session, templateName](benchmark::State& state) {
                                     session.replay(false);
                                     session.capture(templateName);  // hands the frame to Java once
                                     for (auto _ : state) {
                                       if (session.decodeLast(templateName) != 1) state.SkipWithError("no code");
                                     }
                                   })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("library only: frame into Java, result out" + suffix).c_str(),
                                   [&session, templateName](benchmark::State& state) {
                                     session.replay(false);
                                     session.capture(templateName);
                                     session.replay(true);
                                     for (auto _ : state) session.capture(templateName);
                                     session.replay(false);
                                   })
          ->Unit(benchmark::kMillisecond);
    }
    // The Java half's pixel conversions of the 1920x1080 RGBA frame: the luminance plane a capture reads codes from,
    // and imageProcessor_convertToGray's conversion by channel weights.
    for (auto [label, method] : {std::pair{"Java half only: RGBA to luminance, 1080p", session.luminanceOfLast()},
                                 std::pair{"Java half only: RGBA to gray by weights, 1080p", session.grayOfLast()}}) {
      benchmark::RegisterBenchmark(label, [&session, method](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(session.onLast(method));
      })->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
