// The library's cost per call against what it costs at the least (floors) or what an app would otherwise do
// (rivals), each as a ratio taken inside one run: the library on JavaScriptCore and an in-process JVM (without
// -Xcheck:jni), against a Java half whose bodies cost nothing (bench/java), with the floors made in this process by
// host functions of its own that call JNI directly.
//
// A sample is timed here, with std::chrono::steady_clock, around one call of a JS function that makes a batch of n
// calls in a loop; the per-call time is the sample's time over n. The batch grows until a sample takes the target
// time; a case's result is the median of its samples, and the samples of a figure's two cases alternate, so that
// both see the same machine. What a batch kept (images, byte copies) is released after the sample, untimed, and
// the JS heap is collected before the next one.
//
//   zel_bench [--short] [--check] [--only TEXT]
//     --short  one quick pass (a short target, one sample per case): for CI, to keep the benchmark working
//     --check  exit 1 when a goal is missed (without it the exit status is 0 whatever the figures)
//     --only   only the figures whose label contains TEXT (to measure one again)

#include <jsi/jsi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "zel/engine.h"
#include "zel/jni_refs.h"
#include "zel/jvm.h"

namespace jsi = facebook::jsi;
using zel::jvm::GlobalRef;
using zel::jvm::LocalRef;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

struct Settings {
  double targetSeconds = 0.025;  // a sample's least duration
  int samples = 9;
  double warmUpSeconds = 1.0;  // run untimed first, so the JVM has compiled the Java code both sides call
};

std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void throwIfJava(jsi::Runtime& rt, JNIEnv* env, const char* what) {
  std::string text = zel::jvm::takeJavaException(env);
  if (!text.empty()) throw jsi::JSError(rt, std::string(what) + ": " + text);
}

// The floors: host functions that do the least the library's calls must do, calling JNI directly on the JS
// thread's environment with classes and method ids looked up once.
class Floors {
 public:
  Floors(zel::jvm::Jvm& vm, JNIEnv* env, jobject imageManager)
      : env_(env),
        floorClass_(GlobalRef<jclass>::adopt(env, vm.findClass("zelbench.BenchFloor"))),
        jsonClass_(GlobalRef<jclass>::adopt(env, vm.findClass("zelbench.BenchJson"))),
        imageClass_(GlobalRef<jclass>::adopt(env, vm.findClass("com.norvantic.core.basic_structures.ImageData"))),
        imageManager_(imageManager),
        nothing_(env->GetStaticMethodID(floorClass_.get(), "nothing", "()Ljava/lang/Object;")),
        json_(env->GetStaticMethodID(jsonClass_.get(), "barcodes", "()Ljava/lang/String;")),
        newImage_(
            env->GetMethodID(imageClass_.get(), "<init>", "([BIIIIILcom/norvantic/core/basic_structures/ImageTag;)V")),
        adjustBrightness_(env->GetMethodID(LocalRef<jclass>(env, env->GetObjectClass(imageManager)).get(),
                                           "adjustBrightnessCalledInJsi",
                                           "(Lcom/norvantic/core/basic_structures/ImageData;I)"
                                           "Lcom/norvantic/core/basic_structures/ImageData;")) {
    zel::jvm::throwIfJavaException(env, "the bench's Java floors");
    const char* fields[] = {"width", "height", "stride", "format", "orientation"};
    for (size_t i = 0; i < std::size(fields); ++i) imageFields_[i] = env->GetFieldID(imageClass_.get(), fields[i], "I");
    bytesField_ = env->GetFieldID(imageClass_.get(), "bytes", "[B");
    zel::jvm::throwIfJavaException(env, "the bench's Java floors");
  }
  Floors(const Floors&) = delete;
  Floors& operator=(const Floors&) = delete;
  ~Floors() { freeCopies(); }

  void install(jsi::Runtime& rt) {
    add(rt, "benchEmpty", 0,
        [](jsi::Runtime&, const jsi::Value&, const jsi::Value*, size_t) { return jsi::Value::undefined(); });
    add(rt, "benchJavaCall", 0, [this](jsi::Runtime& r, const jsi::Value&, const jsi::Value*, size_t) {
      LocalRef<jobject> result(env_, env_->CallStaticObjectMethod(floorClass_.get(), nothing_));
      throwIfJava(r, env_, "BenchFloor.nothing");
      return jsi::Value::undefined();
    });
    add(rt, "benchCopyPair", 1, [this](jsi::Runtime& r, const jsi::Value&, const jsi::Value* args, size_t count) {
      if (count < 1 || !args[0].isObject() || !args[0].getObject(r).isArrayBuffer(r))
        throw jsi::JSError(r, "benchCopyPair takes an ArrayBuffer");
      copyPair(r, args[0].getObject(r).getArrayBuffer(r));
      return jsi::Value::undefined();
    });
    add(rt, "benchBareRoundTrip", 1, [this](jsi::Runtime& r, const jsi::Value&, const jsi::Value* args, size_t count) {
      if (count < 1 || !args[0].isObject() || !args[0].getObject(r).isArrayBuffer(r))
        throw jsi::JSError(r, "benchBareRoundTrip takes an ArrayBuffer");
      return bareRoundTrip(r, args[0].getObject(r).getArrayBuffer(r));
    });
    add(rt, "benchFreeCopies", 0, [this](jsi::Runtime&, const jsi::Value&, const jsi::Value*, size_t) {
      freeCopies();
      return jsi::Value::undefined();
    });
    add(rt, "benchJson", 0, [this](jsi::Runtime& r, const jsi::Value&, const jsi::Value*, size_t) {
      LocalRef<jstring> text(env_, static_cast<jstring>(env_->CallStaticObjectMethod(jsonClass_.get(), json_)));
      throwIfJava(r, env_, "BenchJson.barcodes");
      const jsize length = env_->GetStringLength(text.get());
      const jchar* chars = env_->GetStringChars(text.get(), nullptr);
      if (chars == nullptr) throw jsi::JSError(r, "GetStringChars failed");
      jsi::String out =
          jsi::String::createFromUtf16(r, reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
      env_->ReleaseStringChars(text.get(), chars);
      return jsi::Value(r, out);
    });
  }

 private:
  template <typename F>
  static void add(jsi::Runtime& rt, const char* name, unsigned parameters, F body) {
    rt.global().setProperty(
        rt, name,
        jsi::Function::createFromHostFunction(rt, jsi::PropNameID::forAscii(rt, name), parameters, std::move(body)));
  }

  // Into Java (NewByteArray + SetByteArrayRegion) and out again (malloc + GetByteArrayRegion), as an image makes
  // the round trip through an identity processing call. The copy is kept until benchFreeCopies, as the library's
  // result keeps its bytes until release().
  void copyPair(jsi::Runtime& rt, const jsi::ArrayBuffer& buffer) {
    const size_t size = buffer.size(rt);
    const auto length = static_cast<jsize>(size);
    LocalRef<jbyteArray> array(env_, env_->NewByteArray(length));
    throwIfJava(rt, env_, "NewByteArray");
    env_->SetByteArrayRegion(array.get(), 0, length, reinterpret_cast<const jbyte*>(buffer.data(rt)));
    void* copy = std::malloc(std::max<size_t>(size, 1));
    if (copy == nullptr) throw jsi::JSError(rt, "out of memory");
    copies_.push_back(copy);
    env_->GetByteArrayRegion(array.get(), 0, length, static_cast<jbyte*>(copy));
    throwIfJava(rt, env_, "GetByteArrayRegion");
  }

  // What an identity processing call of a 4 KiB image must do at least, done bare: the copy pair, with the Java
  // ImageData made by its constructor, the module's method called, the result's fields read, and a host object for JS
  // that owns the copy.
  class BareImage final : public jsi::HostObject {
   public:
    explicit BareImage(void* bytes) : bytes_(bytes) {}
    ~BareImage() override { std::free(bytes_); }
    jint fields[5] = {};

   private:
    void* bytes_;
  };
  jsi::Value bareRoundTrip(jsi::Runtime& rt, const jsi::ArrayBuffer& buffer) {
    const auto length = static_cast<jsize>(buffer.size(rt));
    LocalRef<jbyteArray> array(env_, env_->NewByteArray(length));
    throwIfJava(rt, env_, "NewByteArray");
    env_->SetByteArrayRegion(array.get(), 0, length, reinterpret_cast<const jbyte*>(buffer.data(rt)));
    LocalRef<jobject> image(env_,
                            env_->NewObject(imageClass_.get(), newImage_, array.get(), 32, 32, 128, 10, 0, nullptr));
    throwIfJava(rt, env_, "ImageData.<init>");
    LocalRef<jobject> result(env_, env_->CallObjectMethod(imageManager_, adjustBrightness_, image.get(), 0));
    throwIfJava(rt, env_, "adjustBrightnessCalledInJsi");
    LocalRef<jbyteArray> bytes(env_, static_cast<jbyteArray>(env_->GetObjectField(result.get(), bytesField_)));
    const jsize size = env_->GetArrayLength(bytes.get());
    void* copy = std::malloc(std::max<size_t>(static_cast<size_t>(size), 1));
    if (copy == nullptr) throw jsi::JSError(rt, "out of memory");
    auto host = std::make_shared<BareImage>(copy);
    env_->GetByteArrayRegion(bytes.get(), 0, size, static_cast<jbyte*>(copy));
    for (size_t i = 0; i < std::size(imageFields_); ++i)
      host->fields[i] = env_->GetIntField(result.get(), imageFields_[i]);
    return jsi::Object::createFromHostObject(rt, std::move(host));
  }

  void freeCopies() {
    for (void* copy : copies_) std::free(copy);
    copies_.clear();
  }

  JNIEnv* env_;
  GlobalRef<jclass> floorClass_;
  GlobalRef<jclass> jsonClass_;
  GlobalRef<jclass> imageClass_;
  jobject imageManager_;  // kept by the session
  jmethodID nothing_;
  jmethodID json_;
  jmethodID newImage_;
  jmethodID adjustBrightness_;
  jfieldID imageFields_[5] = {};
  jfieldID bytesField_ = nullptr;
  std::vector<void*> copies_;
};

// One case of bench/cases.js: run(n) makes n calls; after() releases what they kept.
class Case {
 public:
  Case(jsi::Runtime& rt, const jsi::Object& cases, const std::string& name, long maxBatch)
      : rt_(rt), name_(name), maxBatch_(maxBatch) {
    if (!cases.hasProperty(rt, name.c_str())) throw std::runtime_error("no bench case " + name);
    jsi::Object self = cases.getPropertyAsObject(rt, name.c_str());
    run_ = std::make_unique<jsi::Function>(self.getPropertyAsFunction(rt, "run"));
    if (self.hasProperty(rt, "after"))
      after_ = std::make_unique<jsi::Function>(self.getPropertyAsFunction(rt, "after"));
    self_ = std::make_unique<jsi::Object>(std::move(self));
  }

  // Grows the batch until one sample takes the target time (or the batch reaches its limit); these samples warm
  // the case up and are not kept.
  void calibrate(const Settings& settings) {
    for (;;) {
      const double seconds = timeBatch(batch_);
      if (seconds >= settings.targetSeconds || batch_ >= maxBatch_) break;
      const double wanted = seconds > 0 ? static_cast<double>(batch_) * settings.targetSeconds / seconds * 1.2
                                        : static_cast<double>(batch_) * 10;
      batch_ = std::min(maxBatch_, std::max(batch_ * 2, static_cast<long>(std::min(wanted, 1e9))));
    }
  }

  void sample() { perCall_.push_back(timeBatch(batch_) / static_cast<double>(batch_)); }

  void warmUp(const Settings& settings) {
    for (double spent = 0; spent < settings.warmUpSeconds;) spent += timeBatch(batch_);
  }

  double median() const {
    std::vector<double> sorted = perCall_;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }

 private:
  double timeBatch(long n) {
    const jsi::Value count(static_cast<double>(n));
    const auto start = std::chrono::steady_clock::now();
    run_->callWithThis(rt_, *self_, count);
    const auto end = std::chrono::steady_clock::now();
    if (after_) after_->callWithThis(rt_, *self_);
    zel::engine::collectGarbage(rt_);
    return std::chrono::duration<double>(end - start).count();
  }

  jsi::Runtime& rt_;
  std::string name_;
  long maxBatch_;
  long batch_ = 1;
  std::unique_ptr<jsi::Object> self_;
  std::unique_ptr<jsi::Function> run_;
  std::unique_ptr<jsi::Function> after_;
  std::vector<double> perCall_;
};

enum class Goal { kRatioAtMost, kRateAtLeast, kNone };

struct Figure {
  std::string label;
  std::string measured;  // case name
  std::string floor;     // case name; empty for a figure with an absolute goal
  std::string floorLabel;
  Goal goal;
  double goalValue;
  std::string unit;  // what one call is: "read", "call", "capture"
  long maxBatch = 1'000'000;
  double itemsPerCall = 0;  // kRateAtLeast: items per measured call
};

std::vector<Figure> figures() {
  auto batchFor = [](double bytes) { return std::max(1L, static_cast<long>(16 * kMiB / bytes)); };
  const double k4 = 4096, k1080p = 1920.0 * 1080 * 4, k48m = 48 * kMiB;
  return {
      {"img.buffer.byteLength, 48 MiB image", "buffer48m", "buffer4k", "same read, 4 KiB image", Goal::kRatioAtMost,
       1.1, "read"},
      {"adjustBrightness(img, 0) identity, 4 KiB", "identity4k", "copyPair4k", "JNI copy pair, 4 KiB",
       Goal::kRatioAtMost, 1.1, "call", batchFor(k4)},
      {"adjustBrightness(img, 0) identity, 1080p RGBA", "identity1080p", "copyPair1080p", "JNI copy pair, 1080p RGBA",
       Goal::kRatioAtMost, 1.1, "call", batchFor(k1080p)},
      {"adjustBrightness(img, 0) identity, 48 MiB", "identity48m", "copyPair48m", "JNI copy pair, 48 MiB",
       Goal::kRatioAtMost, 1.1, "call", batchFor(k48m)},
      {"captureImageData, 100 barcodes", "capture100", "json100", "Java JSON + JSON.parse", Goal::kRatioAtMost, 1.5,
       "capture"},
      {"captureImageData, 3,000 mixed items", "capture3000", "", "", Goal::kRateAtLeast, 60000, "capture", 1'000'000,
       3000},
      {"isaGetImageData('unknown-name')", "isaUnknown", "emptyWithName", "empty host function", Goal::kRatioAtMost, 4,
       "call"},
      {"imageDataToBase64({width: 0})", "base64NoImage", "emptyWithObject", "empty host function", Goal::kRatioAtMost,
       4, "call"},
      {"adjustBrightness(img, 0) identity, 4 KiB, vs its steps done bare", "identity4k", "bare4k",
       "the same JNI steps and a host object, bare", Goal::kNone, 0, "call", batchFor(k4)},
      {"bare static Java call from a host function", "javaCall", "empty", "empty host function", Goal::kNone, 0,
       "call"},
  };
}

std::string duration(double seconds) {
  char text[32];
  if (seconds < 1e-6) {
    std::snprintf(text, sizeof text, "%.0f ns", seconds * 1e9);
  } else if (seconds < 1e-3) {
    std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
  }
  return text;
}

std::string grouped(double value) {
  std::string digits = std::to_string(static_cast<long long>(value + 0.5));
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

std::string fixed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

struct Row {
  std::string figure, measured, floor, ratio, goal, met;
  bool missed = false;
};

Row measure(jsi::Runtime& rt, const jsi::Object& cases, const Figure& figure, const Settings& settings) {
  std::fprintf(stderr, "measuring: %s\n", figure.label.c_str());
  Case measured(rt, cases, figure.measured, figure.maxBatch);
  std::optional<Case> floor;
  if (!figure.floor.empty()) floor.emplace(rt, cases, figure.floor, figure.maxBatch);
  measured.calibrate(settings);
  if (floor) floor->calibrate(settings);
  measured.warmUp(settings);
  if (floor) floor->warmUp(settings);
  for (int i = 0; i < settings.samples; ++i) {
    measured.sample();
    if (floor) floor->sample();
  }

  Row row;
  row.figure = figure.label;
  const double perCall = measured.median();
  row.measured = duration(perCall) + "/" + figure.unit;
  if (figure.goal == Goal::kRateAtLeast) {
    const double rate = figure.itemsPerCall / perCall;
    row.measured = grouped(rate) + " items/s (" + duration(perCall) + "/" + figure.unit + ")";
    row.floor = "-";
    row.ratio = "-";
    row.goal = ">= " + grouped(figure.goalValue) + " items/s";
    row.missed = rate < figure.goalValue;
  } else {
    const double floorPerCall = floor->median();
    const double ratio = perCall / floorPerCall;
    row.floor = duration(floorPerCall) + " (" + figure.floorLabel + ")";
    row.ratio = fixed(ratio < 10 ? "%.2fx" : "%.0fx", ratio);
    if (figure.goal == Goal::kRatioAtMost) {
      row.goal = "<= " + fixed("%gx", figure.goalValue);
      row.missed = ratio > figure.goalValue;
    } else {
      row.goal = "-";
    }
  }
  row.met = figure.goal == Goal::kNone ? "-" : row.missed ? "no" : "yes";
  return row;
}

void printTable(const std::vector<Row>& rows) {
  const char* headings[] = {"figure", "measured", "floor or rival", "ratio", "goal", "met?"};
  auto cells = [](const Row& r) {
    return std::vector<std::string>{r.figure, r.measured, r.floor, r.ratio, r.goal, r.met};
  };
  std::vector<size_t> widths;
  for (const char* h : headings) widths.push_back(std::strlen(h));
  for (const Row& r : rows) {
    std::vector<std::string> c = cells(r);
    for (size_t i = 0; i < c.size(); ++i) widths[i] = std::max(widths[i], c[i].size());
  }
  auto line = [&](const std::vector<std::string>& c) {
    std::string out = "|";
    for (size_t i = 0; i < c.size(); ++i) out += " " + c[i] + std::string(widths[i] - c[i].size(), ' ') + " |";
    std::puts(out.c_str());
  };
  line(std::vector<std::string>(std::begin(headings), std::end(headings)));
  std::vector<std::string> rule;
  for (size_t w : widths) rule.emplace_back(w, '-');
  line(rule);
  for (const Row& r : rows) line(cells(r));
}

// The runtime with the library installed by the bench's modules, the fixtures built and the floors added.
class Session {
 public:
  Session() : runtime_(zel::engine::makeRuntime()) {  // JavaScriptCore first: its signal handlers chain to the JVM's
    zel::jvm::Options options;
    options.classPath = {ZEL_JAVA_JAR, ZEL_BENCH_JAVA_JAR};
    options.libraryPath = ZEL_LIBRARY_DIR;
    zel::jvm::Jvm& vm = zel::jvm::Jvm::start(options);
    JNIEnv* env = vm.env();

    GlobalRef<jclass> fixtures = GlobalRef<jclass>::adopt(env, vm.findClass("zelbench.BenchFixtures"));
    env->CallStaticVoidMethod(fixtures.get(), env->GetStaticMethodID(fixtures.get(), "prepare", "()V"));
    zel::jvm::throwIfJavaException(env, "zelbench.BenchFixtures.prepare");

    for (const char* module :
         {"com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl", "zelbench.BenchRouterModule",
          "com.norvantic.reactnativelib.vwr.ImageEditorViewModuleImpl", "zelbench.BenchImageManagerModule"}) {
      modules_.push_back(GlobalRef<jobject>::adopt(env, vm.newInstance(module)));
      vm.nativeInstall(modules_.back().get(), reinterpret_cast<jlong>(runtime_.get()));
    }
    floors_ = std::make_unique<Floors>(vm, env, modules_.back().get());
    floors_->install(*runtime_);

    jsi::Value cases = runtime_->evaluateJavaScript(std::make_shared<jsi::StringBuffer>(readFile(ZEL_BENCH_CASES_JS)),
                                                    ZEL_BENCH_CASES_JS);
    cases_ = std::make_unique<jsi::Object>(cases.asObject(*runtime_));
  }

  jsi::Runtime& rt() { return *runtime_; }
  const jsi::Object& cases() { return *cases_; }

 private:
  std::unique_ptr<jsi::Runtime> runtime_;
  std::vector<GlobalRef<jobject>> modules_;
  std::unique_ptr<Floors> floors_;
  std::unique_ptr<jsi::Object> cases_;
};

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  bool check = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--short") {
      settings = {0.002, 1, 0};
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--short] [--check] [--only TEXT]\n", argv[0]);
      return 2;
    }
  }
  try {
    Session session;
    std::vector<Row> rows;
    for (const Figure& figure : figures()) {
      if (figure.label.find(only) == std::string::npos) continue;
      rows.push_back(measure(session.rt(), session.cases(), figure, settings));
    }
    std::printf(
        "Median of %d sample(s) per case, each at least %s (a batch of calls timed as one); ratios taken in "
        "this run.\n\n",
        settings.samples, duration(settings.targetSeconds).c_str());
    printTable(rows);
    const bool missed = std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.missed; });
    if (check && missed) {
      std::fprintf(stderr, "zel_bench --check: a goal was missed\n");
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zel_bench: %s\n", e.what());
    return 2;
  }
}
