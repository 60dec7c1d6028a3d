// The library as a real app runs it: the engine collecting on its own schedule (no forced collection anywhere here),
// finalizers and ArrayBuffer deallocators on the engine's collector thread, module objects registering on Java threads
// while JS calls functions, and the runtime destroyed and made anew as a reload does.
//
// Each case runs in a child process (this program started again with --child CASE) under a time-out, so a hang or a
// crash fails that case instead of stalling or ending the run. The child runs the bundled Java half with -Xcheck:jni
// and fails on any JNI warning; in the sanitizer build it also fails on an ASan, UBSan or LeakSanitizer report.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <jsi/jsi.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sanitizer_options.h"
#include "zel/engine.h"
#include "zel/jni_refs.h"
#include "zel/jvm.h"

extern char** environ;

namespace jsi = facebook::jsi;

namespace {

// ---- the child: one case's script on the real engine and JVM ----

constexpr const char* kModuleClasses[] = {
    "com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl",
    "com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl",
    "com.norvantic.reactnativelib.vwr.ImageEditorViewModuleImpl",
    "com.norvantic.reactnativelib.utility.ImageManagerModuleImpl",
};

// What the engine destroyed of the probes JS made, and how much of it on a thread other than the JS thread.
struct Destructions {
  std::atomic<long> objects{0};
  std::atomic<long> buffers{0};
  std::atomic<long> offThread{0};
  std::thread::id jsThread = std::this_thread::get_id();

  void count(std::atomic<long>& what) {
    ++what;
    if (std::this_thread::get_id() != jsThread) ++offThread;
  }
};

Destructions& destructions() {
  static Destructions d;
  return d;
}

// A host object that counts its own destruction.
class Probe final : public jsi::HostObject {
 public:
  ~Probe() override { destructions().count(destructions().objects); }
};

// ArrayBuffer storage that counts its own destruction.
class ProbeBuffer final : public jsi::MutableBuffer {
 public:
  explicit ProbeBuffer(size_t size) : bytes_(size) {}
  ~ProbeBuffer() override { destructions().count(destructions().buffers); }
  size_t size() const override { return bytes_.size(); }
  uint8_t* data() override { return bytes_.data(); }

 private:
  std::vector<uint8_t> bytes_;
};

void setFunction(jsi::Runtime& rt, const char* name, unsigned params, jsi::HostFunctionType fn) {
  rt.global().setProperty(
      rt, name, jsi::Function::createFromHostFunction(rt, jsi::PropNameID::forAscii(rt, name), params, std::move(fn)));
}

jclass reregistrationClass() {
  static jclass cls = zel::jvm::Jvm::get().findClass("zeltest.Reregistration");
  return cls;
}

void throwIfJava(jsi::Runtime& rt, JNIEnv* env) {
  std::string text = zel::jvm::takeJavaException(env);
  if (!text.empty()) throw jsi::JSError(rt, text);
}

// The child's JS globals: probes, a check, the temporary folder, and the Java-thread re-registration.
//   probe()                  a host object whose destruction is counted
//   probeBuffer(n)           an ArrayBuffer of n bytes whose storage's destruction is counted
//   destroyed()              {objects, buffers, offThread} so far
//   check(condition, what)   throws an Error saying `what` unless `condition`
//   tmpDir                   a folder for files
//   startReregistering(n) / stopReregistering()   n new objects of each module registering on a Java thread;
//                            stop returns how many rounds they made
//   registerForever(n)       the same on a daemon Java thread that is still registering when the process exits
void installProbes(jsi::Runtime& rt, const std::string& tmpDir) {
  setFunction(rt, "probe", 0, [](jsi::Runtime& r, const jsi::Value&, const jsi::Value*, size_t) -> jsi::Value {
    return jsi::Object::createFromHostObject(r, std::make_shared<Probe>());
  });
  setFunction(rt, "probeBuffer", 1, [](jsi::Runtime& r, const jsi::Value&, const jsi::Value* a, size_t) -> jsi::Value {
    return jsi::ArrayBuffer(r, std::make_shared<ProbeBuffer>(static_cast<size_t>(a[0].asNumber())));
  });
  setFunction(rt, "destroyed", 0, [](jsi::Runtime& r, const jsi::Value&, const jsi::Value*, size_t) -> jsi::Value {
    jsi::Object out(r);
    out.setProperty(r, "objects", static_cast<double>(destructions().objects.load()));
    out.setProperty(r, "buffers", static_cast<double>(destructions().buffers.load()));
    out.setProperty(r, "offThread", static_cast<double>(destructions().offThread.load()));
    return out;
  });
  setFunction(rt, "check", 2, [](jsi::Runtime& r, const jsi::Value&, const jsi::Value* a, size_t n) -> jsi::Value {
    if (n < 1 || !a[0].isBool() || !a[0].getBool()) {
      throw jsi::JSError(r, "check failed: " + (n > 1 ? a[1].toString(r).utf8(r) : std::string("?")));
    }
    return jsi::Value::undefined();
  });
  rt.global().setProperty(rt, "tmpDir", jsi::String::createFromUtf8(rt, tmpDir));
  for (const char* name : {"startReregistering", "registerForever"}) {
    setFunction(rt, name, 1, [name](jsi::Runtime& r, const jsi::Value&, const jsi::Value* a, size_t) -> jsi::Value {
      JNIEnv* env = zel::jvm::Jvm::get().env();
      const char* method = std::string(name) == "registerForever" ? "startForever" : "start";
      jmethodID start = env->GetStaticMethodID(reregistrationClass(), method, "(I)V");
      env->CallStaticVoidMethod(reregistrationClass(), start, static_cast<jint>(a[0].asNumber()));
      throwIfJava(r, env);
      return jsi::Value::undefined();
    });
  }
  setFunction(rt, "stopReregistering", 0,
              [](jsi::Runtime& r, const jsi::Value&, const jsi::Value*, size_t) -> jsi::Value {
                JNIEnv* env = zel::jvm::Jvm::get().env();
                jmethodID stop = env->GetStaticMethodID(reregistrationClass(), "stop", "()J");
                jlong rounds = env->CallStaticLongMethod(reregistrationClass(), stop);
                throwIfJava(r, env);
                return static_cast<double>(rounds);
              });
}

struct ChildCase {
  const char* script;
  int runtimes = 1;  // scripts run once per runtime, each runtime destroyed before the next is made
  const char* imageManagerClass = kModuleClasses[3];
  const char* routerClass = kModuleClasses[1];
  int threads = 1;  // runtimes at once, each on a thread of its own (then `runtimes` on each)
  std::optional<zel::engine::Feature> needs = std::nullopt;  // skipped on an engine without it
};

// A runtime with the library installed by new module objects (`imageManagerClass` for the image manager), which
// live as long as the runtime, as an app's modules do.
struct AppRuntime {
  std::vector<zel::jvm::GlobalRef<jobject>> modules;
  std::unique_ptr<jsi::Runtime> rt;
};

AppRuntime newRuntime(const std::string& tmpDir, const ChildCase& c) {
  zel::jvm::Jvm& vm = zel::jvm::Jvm::get();
  AppRuntime app;
  app.rt = zel::engine::makeRuntime();
  installProbes(*app.rt, tmpDir);
  for (std::string className : kModuleClasses) {
    if (className == kModuleClasses[3]) className = c.imageManagerClass;
    if (className == kModuleClasses[1]) className = c.routerClass;
    app.modules.push_back(zel::jvm::GlobalRef<jobject>::adopt(vm.env(), vm.newInstance(className)));
    vm.nativeInstall(app.modules.back().get(), static_cast<jlong>(reinterpret_cast<std::uintptr_t>(app.rt.get())));
  }
  return app;
}

// Runs a case's script; returns the process's exit status.
int runChild(const ChildCase& c) {
  try {
    zel::engine::makeRuntime().reset();  // the engine's signal handlers first, for the JVM to chain to
    zel::jvm::Options options;
    options.classPath = {ZEL_JAVA_JAR, ZEL_TEST_JAVA_JAR};
    options.libraryPath = ZEL_LIBRARY_DIR;
    options.checkJni = true;
    options.extraOptions = {"-XX:-UseDynamicNumberOfCompilerThreads", "-XX:-UseDynamicNumberOfGCThreads"};
    zel::jvm::Jvm& vm = zel::jvm::Jvm::start(options);
    const std::filesystem::path tmpDir =
        std::filesystem::temp_directory_path() / ("zel-stress-" + std::to_string(getpid()));
    std::filesystem::create_directories(tmpDir);
    std::atomic<int> status{0};
    const auto runRuntimes = [&](int first) {
      for (int i = first; i < first + c.runtimes && status == 0; ++i) {
        AppRuntime app = newRuntime(tmpDir.string(), c);
        jsi::Runtime* rt = app.rt.get();
        try {
          rt->global().setProperty(*rt, "runtimeIndex", i);
          rt->evaluateJavaScript(std::make_shared<jsi::StringBuffer>(c.script), "stress.js");
        } catch (const jsi::JSError& e) {
          std::cerr << "JS error: " << e.getMessage() << "\n" << e.getStack() << "\n";
          status = 1;
        }
        app.rt.reset();  // live images, views and borrowed buffers go with the runtime
      }
    };
    if (c.threads == 1) {
      runRuntimes(0);
    } else {
      JavaVM* javaVm = nullptr;
      vm.env()->GetJavaVM(&javaVm);
      std::vector<std::thread> threads;
      for (int t = 0; t < c.threads; ++t) {
        threads.emplace_back([&, t] {
          JNIEnv* env = nullptr;
          if (javaVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            status = 2;
            return;
          }
          runRuntimes(t * c.runtimes);
          javaVm->DetachCurrentThread();
        });
      }
      for (std::thread& thread : threads) thread.join();
    }
    std::filesystem::remove_all(tmpDir);
    for (const std::string& line : vm.takeMessages()) {
      if (zel::jvm::Jvm::isJniWarning(line)) {
        std::cerr << "JNI warning: " << line << "\n";
        status = 3;
      }
    }
    std::cout << "destroyed by the engine: " << destructions().objects << " probe objects, " << destructions().buffers
              << " probe buffers, " << destructions().offThread << " of them off the JS thread\n";
    return status.load();
  } catch (const std::exception& e) {
    std::cerr << "stress child: " << e.what() << "\n";
    return 2;
  }
}

// ---- the cases ----

// Every script makes probes as it goes and checks at its end that the engine destroyed many of them, so the collector
// really ran (many times) while the library's objects were being collected.
constexpr const char* kCollectorRan = R"(
  const made = globalThis.probesMade;
  check(destroyed().objects + destroyed().buffers > made / 4,
        'the collector ran: ' + JSON.stringify(destroyed()) + ' of ' + made + ' probes destroyed');
)";

std::string withProbes(const char* body) {
  return std::string(R"(
    globalThis.probesMade = 0;
    globalThis.makeProbe = () => { probesMade += 2; return [probe(), probeBuffer(64)]; };
  )") + body +
         kCollectorRan;
}

// A case whose fault shows only now and then: run repeatedly (StressRepeated), not among the others.
constexpr const char* kExitCase = "ExitWhileAJavaThreadRegisters";

const std::map<std::string, ChildCase>& childCases() {
  static const std::string borrowedViews = withProbes(R"(
    // Views of borrowed buffers collected while their images live, and images collected while their views live.
    let kept = [];
    let images = [];
    for (let i = 0; i < 150000; i++) {
      const image = isaGetImageData('none');
      image.buffer = new ArrayBuffer(256);
      if (i % 2) kept.push(image.buffer); else images.push(image);
      if (kept.length > 50) kept = [];
      if (images.length > 50) images = [];
      if (i % 100 === 0) makeProbe();
    }
  )");
  static const std::string ownedImages = withProbes(R"(
    // Images that own their bytes (released or not), their views, and ArrayBuffers of encoded bytes.
    const source = {width: 64, height: 16, stride: 64, format: 0, orientation: 0, buffer: new ArrayBuffer(64 * 16)};
    isaAddImageToBuffer('demo', source);
    let views = [];
    for (let i = 0; i < 60000; i++) {
      const image = isaGetImageData('demo');
      isaAddImageToBuffer('demo', image);
      views.push(image.buffer);
      if (i % 3 === 0) image.release();
      if (i % 10 === 0) views.push(imageIO_saveToMemory(source, 0));
      if (views.length > 40) views = [];
      if (i % 100 === 0) makeProbe();
    }
  )");
  static const std::string getterIntake = withProbes(R"(
    // A plain image whose buffer comes from a getter that nothing else references, under allocation pressure.
    const image = {width: 256, height: 64, stride: 256, format: 0, orientation: 0,
                   get buffer() { return new ArrayBuffer(256 * 64); }};
    let junk = null;
    for (let i = 0; i < 60000; i++) {
      junk = Array.from({length: 300}, (_, k) => ({k}));
      isaAddImageToBuffer('demo', image);
      isaGetImageData('demo');
      if (i % 20 === 0) makeProbe();
    }
  )");
  static const std::string shrunkBuffer = withProbes(R"(
    // A borrowed resizable buffer that shrinks, grows and shrinks again between uses.
    const img = isaGetImageData('none');
    const rab = new ArrayBuffer(1 << 20, {maxByteLength: 1 << 24});
    img.buffer = rab;
    for (let i = 0; i < 200; i++) {
      rab.resize(i % 2 ? 0 : (i % 7) << 16);
      imageDataToBase64(img);
      imageProcessor_adjustBrightness(img, 0);
      check(img.bufferSize === rab.byteLength, 'bufferSize follows the buffer');
      makeProbe();
      const junk = Array.from({length: 3000}, (_, k) => ({k}));
    }
  )");
  // Every function, leaving live images, views and borrowed buffers behind for the runtime's teardown. Java-side
  // failures (the bundled Java half may reject an argument) are fine; crashes, leaks and JNI misuse are not.
  static const std::string everyFunction = R"(
    const attempt = (f) => { try { return f(); } catch (e) { if (!(e instanceof Error)) throw e; } };
    const gray = {width: 4, height: 2, stride: 4, format: 0, orientation: 0,
                  buffer: new Uint8Array([10, 20, 30, 40, 50, 60, 70, 80]).buffer};
    const quad = {points: [{x: 0, y: 0}, {x: 3, y: 0}, {x: 3, y: 1}, {x: 0, y: 1}]};
    const rect = {left: 0, top: 0, right: 2, bottom: 2, measuredInPercentage: false};
    const path = tmpDir + '/image-' + runtimeIndex;
    globalThis.everyFunction = () => {
      const live = [];
      const borrowing = isaGetImageData('none');
      borrowing.buffer = new Uint8Array([1, 2, 3]).buffer;
      live.push(borrowing, borrowing.buffer, attempt(() => imageDataToBase64(gray)));
      attempt(() => isaAddImageToBuffer('demo', gray));
      live.push(attempt(() => isaGetImageData('demo')));
      const result = attempt(() => captureImageData(gray, 'ReadBarcodes_Default'));
      live.push(result, attempt(() => lmr_getOriginalImage(result ? result.originalImageHashId : 'x')));
      live.push(attempt(() => getCurrentDeskewedImages()), attempt(() => getCurrentEnhancedImages()));
      attempt(() => editorView_setOriginalImage(1, gray));
      const encoded = attempt(() => imageIO_saveToMemory(gray, 0));
      live.push(encoded, attempt(() => imageIO_readFromMemory(encoded || new ArrayBuffer(4))));
      attempt(() => imageIO_saveToFile(gray, path, true));
      live.push(attempt(() => imageIO_readFromFile(path)));
      live.push(attempt(() => captureFile(path, '')), attempt(() => captureFileBytes(encoded || new ArrayBuffer(4), '')));
      live.push(attempt(() => imageDrawer_drawOnImage(gray, [quad], 0xff0000ff, 1)));
      live.push(attempt(() => imageProcessor_cropImage(gray, rect)));
      live.push(attempt(() => imageProcessor_cropAndDeskewImage(gray, quad, 2, 2, 0)));
      live.push(attempt(() => imageProcessor_adjustBrightness(gray, 5)));
      live.push(attempt(() => imageProcessor_adjustContrast(gray, 5)));
      live.push(attempt(() => imageProcessor_filterImage(gray, 1)));
      live.push(attempt(() => imageProcessor_convertToGray(gray, 0.3, 0.59, 0.11)));
      live.push(attempt(() => imageProcessor_convertToBinaryGlobal(gray, 40, false)));
      live.push(attempt(() => imageProcessor_convertToBinaryLocal(gray, 3, 0, true)));
      for (const image of live) if (image && typeof image.release === 'function') live.push(image.buffer);
      return live;
    };
  )";
  static const std::string reload = everyFunction + R"(
    globalThis.kept = everyFunction();
    for (let i = 0; i < 20; i++) everyFunction();
  )";
  static const std::string reregistration = everyFunction + R"(
    // Module objects register again and again on a Java thread while JS calls every function.
    startReregistering(16);
    try {
      for (let i = 0; i < 1500; i++) everyFunction();
    } finally {
      check(stopReregistering() > 0, 'the modules registered again meanwhile');
    }
  )";
  static const std::string reinstallDuringCall = everyFunction + R"(
    // The image manager's file read has another Java thread register the module while JS waits on the read.
    for (let i = 0; i < 200; i++) everyFunction();
  )";
  // Large results, read in parts on the library's Java threads, on runtimes running at once on threads of their own:
  // one at a time has the helpers, the others read alone; each sees the same result every time.
  static const std::string largeResults = withProbes(R"(
    const gray = {width: 2, height: 1, stride: 2, format: 0, orientation: 0, buffer: new ArrayBuffer(2)};
    const text = (result) => JSON.stringify(result, (k, v) =>
        typeof v === 'bigint' ? v + 'n' : v && typeof v.release === 'function' ? [v.width, v.bufferSize] : v);
    let first;
    for (let i = 0; i < 60; i++) {
      const result = captureImageData(gray, 'zeltest:many');
      check(result.items.length === 700, 'every item');
      const now = text(result);
      if (first === undefined) first = now;
      check(now === first, 'the same result every time');
      for (const item of result.items) if (item.imageData && i % 2) item.imageData.release();
      makeProbe();
    }
  )");
  // The process exits (its static objects destroyed) while a daemon Java thread is registering module objects.
  static const std::string exitWhileRegistering = R"(
    registerForever(4);
    const end = Date.now() + 300;
    while (Date.now() < end) imageDataToBase64({width: 0});
  )";
  static const std::map<std::string, ChildCase> cases = {
      {"BorrowedBufferViews", {borrowedViews.c_str()}},
      {"OwnedImagesAndEncodedBytes", {ownedImages.c_str()}},
      {"BufferFromGetterUnderAllocation", {getterIntake.c_str()}},
      {"ShrinkingBorrowedBuffer",
       {shrunkBuffer.c_str(), 1, kModuleClasses[3], kModuleClasses[1], 1, zel::engine::Feature::resizableArrayBuffers}},
      {"RuntimeReload", {reload.c_str(), 20}},
      {"ReregistrationOnJavaThreads", {reregistration.c_str()}},
      {"LargeResultsOnRuntimesAtOnce", {largeResults.c_str(), 2, kModuleClasses[3], "zeltest.AllKindsRouter", 3}},
      {"RegistrationFromAJavaMethodJsWaitsOn", {reinstallDuringCall.c_str(), 1, "zeltest.ReinstallingImageManager"}},
      {kExitCase, {exitWhileRegistering.c_str()}},
  };
  return cases;
}

// ---- the parent: each case as a child process with a time-out ----

std::string gSelf;

struct ChildResult {
  bool timedOut = false;
  int status = 0;  // the exit status, or 128 + the signal that ended it
  std::string output;
};

ChildResult runCase(const std::string& name, std::chrono::seconds timeout) {
  ChildResult result;
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("zel-stress-" + std::to_string(getpid()) + "-" + name + ".log");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<std::string> args = {gSelf, "--child", name};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, gSelf.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.status = -1;
    result.output = std::string("cannot start the child: ") + std::strerror(spawned);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int wstatus = 0;
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  result.output = text.str();
  std::filesystem::remove(log);
  return result;
}

// Generous: a case takes seconds; a hang is a deadlock that never ends.
#ifdef ZEL_SANITIZED
constexpr std::chrono::seconds kTimeout{240};
#else
constexpr std::chrono::seconds kTimeout{120};
#endif

class Stress : public ::testing::TestWithParam<std::string> {};
class StressRepeated : public ::testing::TestWithParam<std::string> {};

TEST_P(Stress, FinishesCleanInAChildProcess) {
  if (const std::optional<zel::engine::Feature> needs = childCases().at(GetParam()).needs) {
    if (const auto why = zel::engine::lacks(zel::engine::processEngine(), *needs)) GTEST_SKIP() << *why;
  }
  const ChildResult r = runCase(GetParam(), kTimeout);
  EXPECT_FALSE(r.timedOut) << GetParam() << " did not finish within " << kTimeout.count() << " s (a hang)\n"
                           << r.output;
  EXPECT_EQ(r.status, 0) << GetParam() << " failed\n" << r.output;
  std::cout << r.output;
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& [name, c] : childCases()) {
    if (name != kExitCase) names.push_back(name);
  }
  return names;
}

// An exit races with the registering thread: one run in two showed it, so the case runs ten times, each under a
// shorter time-out (a run takes seconds; a sanitizer's report made during the exit may hang).
TEST_P(StressRepeated, FinishesCleanEveryTime) {
  for (int run = 0; run < 10; ++run) {
    const ChildResult r = runCase(GetParam(), kTimeout / 4);
    ASSERT_FALSE(r.timedOut) << GetParam() << " run " << run << " did not finish (a hang)\n" << r.output;
    ASSERT_EQ(r.status, 0) << GetParam() << " run " << run << " failed\n" << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StressRepeated, ::testing::Values(kExitCase),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

INSTANTIATE_TEST_SUITE_P(Cases, Stress, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace

int main(int argc, char** argv) {
  gSelf = std::filesystem::canonical("/proc/self/exe").string();
  if (argc == 3 && std::string(argv[1]) == "--child") {
    auto it = childCases().find(argv[2]);
    if (it == childCases().end()) {
      std::cerr << "no stress case " << argv[2] << "\n";
      return 2;
    }
    return runChild(it->second);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
