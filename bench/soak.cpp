// The memory a script leaves to the engine: images of 1 MiB handed to JS, their buffers read, half of them released
// and the others dropped, captures returning two image items, and no forced collection anywhere. Prints the
// process's resident size at fixed iterations and its growth from iteration 2,000 to the last; with --check, exits 1
// when that growth is 64 MiB or more.
//
//   zel_soak [--iterations N] [--check]     (N: 20,000 by default; the engine from ZEL_ENGINE)

#include <jni.h>
#include <jsi/jsi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "zel/engine.h"
#include "zel/jni_refs.h"
#include "zel/jvm.h"

namespace jsi = facebook::jsi;

namespace {

constexpr double kGrowthLimitMiB = 64;
constexpr int kFirstMark = 2000;

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long total = 0;
  long resident = 0;
  statm >> total >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The pattern, as an app's frame loop would run it. `mark(i)` reports the size at the chosen iterations.
constexpr const char* kScript = R"js(
(function (iterations, mark) {
  'use strict';
  var source = {width: 1024, height: 1024, stride: 1024, format: 0, orientation: 0, buffer: new ArrayBuffer(1 << 20)};
  var kept = 0;
  for (var i = 1; i <= iterations; i++) {
    isaAddImageToBuffer('demo', source);
    var image = isaGetImageData('demo');
    kept += image.buffer.byteLength;
    if (i % 2 === 0) image.release();
    var items = captureImageData(image, 'soak').items;
    kept += items[0].imageData.buffer.byteLength + items[1].imageData.bufferSize;
    if (i % 1000 === 0) mark(i);
  }
  return kept;
})
)js";

}  // namespace

int main(int argc, char** argv) {
  int iterations = 20000;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--iterations" && i + 1 < argc) {
      iterations = std::atoi(argv[++i]);
    } else if (arg == "--check") {
      check = true;
    } else {
      std::fprintf(stderr, "usage: %s [--iterations N] [--check]\n", argv[0]);
      return 2;
    }
  }
  try {
    std::unique_ptr<jsi::Runtime> rt = zel::engine::makeRuntime();  // first: JavaScriptCore's signal handlers
    zel::jvm::Options options;
    options.classPath = {ZEL_JAVA_JAR, ZEL_BENCH_JAVA_JAR};
    options.libraryPath = ZEL_LIBRARY_DIR;
    // The Java heap of an app (Android's usual growth limit): the Java half allocates 2 MiB per iteration, and with
    // the desktop's default limit (a quarter of the machine's memory) the JVM would grow its own heap by hundreds
    // of MiB before collecting, which says nothing of the library or the JS engine.
    options.extraOptions = {"-Xmx256m"};
    zel::jvm::Jvm& vm = zel::jvm::Jvm::start(options);
    std::vector<zel::jvm::GlobalRef<jobject>> modules;
    for (const char* module :
         {"com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl", "zelbench.SoakRouterModule",
          "com.norvantic.reactnativelib.vwr.ImageEditorViewModuleImpl",
          "com.norvantic.reactnativelib.utility.ImageManagerModuleImpl"}) {
      modules.push_back(zel::jvm::GlobalRef<jobject>::adopt(vm.env(), vm.newInstance(module)));
      vm.nativeInstall(modules.back().get(), reinterpret_cast<jlong>(rt.get()));
    }

    std::printf("soak on %s: %d iterations, resident size in MiB\n",
                zel::engine::kindOf(*rt) == zel::engine::Kind::hermes ? "Hermes" : "JavaScriptCore", iterations);
    double atFirstMark = 0;
    double last = 0;
    const auto mark = jsi::Function::createFromHostFunction(
        *rt, jsi::PropNameID::forAscii(*rt, "mark"), 1,
        [&](jsi::Runtime&, const jsi::Value&, const jsi::Value* args, size_t) -> jsi::Value {
          const int at = static_cast<int>(args[0].asNumber());
          last = residentMiB();
          if (at == kFirstMark) atFirstMark = last;
          if (at <= kFirstMark || at % 5000 == 0 || at == iterations) std::printf("  %6d  %8.1f\n", at, last);
          std::fflush(stdout);
          return jsi::Value::undefined();
        });
    rt->evaluateJavaScript(std::make_shared<jsi::StringBuffer>(kScript), "soak.js")
        .asObject(*rt)
        .asFunction(*rt)
        .call(*rt, iterations, mark);
    if (iterations < kFirstMark) return 0;
    const double growth = last - atFirstMark;
    const bool within = growth < kGrowthLimitMiB;
    std::printf("growth from iteration %d to %d: %.1f MiB (goal: under %.0f MiB): %s\n", kFirstMark, iterations, growth,
                kGrowthLimitMiB, within ? "met" : "missed");
    return check && !within ? 1 : 0;
  } catch (const jsi::JSError& e) {
    std::fprintf(stderr, "zel_soak: %s\n%s\n", e.getMessage().c_str(), e.getStack().c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zel_soak: %s\n", e.what());
    return 2;
  }
}
