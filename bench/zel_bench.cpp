// The library's cost per call against what it costs at the least (floors) or what an app would otherwise do
// (rivals), each as a ratio taken inside one run: the library on one engine (ZEL_ENGINE) and an in-process JVM (without
// -Xcheck:jni), against a Java half whose bodies cost nothing (bench/java), with the floors made in this process by
// host functions of its own that call JNI directly.
//
// A sample is timed here, with std::chrono::steady_clock, around one call of a JS function that makes a batch of n
// calls in a loop; the per-call time is the sample's time over n. The batch grows until a sample takes the target
// time; a case's result is the median of its samples, and the samples of a figure's two cases alternate, so that
// both see the same machine. What a batch kept (images, byte copies) is released after the sample, untimed, and
// the JS heap is collected before the next one.
//
//   zel_bench [--short] [--check] [--only TEXT] [--rows FILE]
//     --short  one quick pass (a short target, one sample per case): for CI, to keep the benchmark working
//     --check  exit 1 when a goal is missed (without it the exit status is 0 whatever the figures)
//     --only   only the figures whose label contains TEXT (to measure one again)
//     --rows   also write the table's rows to FILE, for --merge
//   zel_bench --merge ENGINE=FILE...
//     one table of the runs written by --rows, a column per engine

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
        adapterModuleClass_(GlobalRef<jclass>::adopt(
            env, vm.findClass("com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl"))),
        imageUtilClass_(
            GlobalRef<jclass>::adopt(env, vm.findClass("com.norvantic.reactnativelib.basicutils.ImageUtilKt"))),
        imageManager_(imageManager),
        nothing_(env->GetStaticMethodID(floorClass_.get(), "nothing", "()Ljava/lang/Object;")),
        json_(env->GetStaticMethodID(jsonClass_.get(), "barcodes", "()Ljava/lang/String;")),
        newImage_(
            env->GetMethodID(imageClass_.get(), "<init>", "([BIIIIILcom/norvantic/core/basic_structures/ImageTag;)V")),
        adjustBrightness_(env->GetMethodID(LocalRef<jclass>(env, env->GetObjectClass(imageManager)).get(),
                                           "adjustBrightnessCalledInJsi",
                                           "(Lcom/norvantic/core/basic_structures/ImageData;I)"
                                           "Lcom/norvantic/core/basic_structures/ImageData;")),
        getAdapter_(
            env->GetStaticMethodID(adapterModuleClass_.get(), "getISA",
                                   "(Ljava/lang/String;)Lcom/norvantic/core/basic_structures/ImageSourceAdapter;")),
        toBase64_(env->GetStaticMethodID(imageUtilClass_.get(), "imageData2base64",
                                         "(Lcom/norvantic/core/basic_structures/ImageData;)Ljava/lang/String;")) {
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
    add(rt, "benchBareUnknownAdapter", 1,
        [this](jsi::Runtime& r, const jsi::Value&, const jsi::Value* args, size_t count) {
          if (count < 1 || !args[0].isString()) throw jsi::JSError(r, "benchBareUnknownAdapter takes a string");
          return bareUnknownAdapter(r, args[0].getString(r).utf16(r));
        });
    for (const char* name : {"width", "height", "stride", "format", "orientation", "buffer"})
      imageNames_.push_back(jsi::PropNameID::forAscii(rt, name));
    add(rt, "benchBareBase64", 1, [this](jsi::Runtime& r, const jsi::Value&, const jsi::Value* args, size_t count) {
      if (count < 1 || !args[0].isObject()) throw jsi::JSError(r, "benchBareBase64 takes an object");
      return bareBase64(r, args[0].getObject(r));
    });
    bareRelease_.emplace(jsi::Function::createFromHostFunction(
        rt, jsi::PropNameID::forAscii(rt, "release"), 0,
        [](jsi::Runtime&, const jsi::Value&, const jsi::Value*, size_t) { return jsi::Value::undefined(); }));
    add(rt, "benchBareReleaseHolder", 0, [this](jsi::Runtime& r, const jsi::Value&, const jsi::Value*, size_t) {
      return jsi::Object::createFromHostObject(r, std::make_shared<ReleaseHolder>(*bareRelease_));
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

  // What isaGetImageData('unknown-name') must do at least: the name's text read, the Java string of a name used
  // before (kept, as the library keeps those of the last names) handed out, the static lookup called, and the empty
  // image it gives as a host object.
  jsi::Value bareUnknownAdapter(jsi::Runtime& rt, const std::u16string& name) {
    if (name != keptName_ || !keptString_) {
      LocalRef<jstring> made(
          env_, env_->NewString(reinterpret_cast<const jchar*>(name.data()), static_cast<jsize>(name.size())));
      throwIfJava(rt, env_, "NewString");
      keptString_ = GlobalRef<jstring>(env_, made.get());
      keptName_ = name;
    }
    LocalRef<jstring> javaName(env_, static_cast<jstring>(env_->NewLocalRef(keptString_.get())));
    LocalRef<jobject> adapter(env_,
                              env_->CallStaticObjectMethod(adapterModuleClass_.get(), getAdapter_, javaName.get()));
    throwIfJava(rt, env_, "getISA");
    if (adapter) throw jsi::JSError(rt, "benchBareUnknownAdapter: the adapter exists");
    return jsi::Object::createFromHostObject(rt, std::make_shared<BareImage>(nullptr));
  }

  // What imageDataToBase64 of a plain image without bytes must do at least: the image's properties read by JSI
  // (each tested, then read), a Java ImageData made, the static conversion called and its text made a JS string.
  jsi::Value bareBase64(jsi::Runtime& rt, const jsi::Object& object) {
    jint fields[5] = {};
    for (size_t i = 0; i < std::size(fields); ++i) {
      if (!object.hasProperty(rt, imageNames_[i])) continue;
      const jsi::Value value = object.getProperty(rt, imageNames_[i]);
      if (!value.isNumber()) throw jsi::JSError(rt, "benchBareBase64: not a number");
      fields[i] = static_cast<jint>(value.getNumber());
    }
    if (object.hasProperty(rt, imageNames_[5])) throw jsi::JSError(rt, "benchBareBase64 takes no buffer");
    LocalRef<jobject> image(env_, env_->NewObject(imageClass_.get(), newImage_, nullptr, fields[0], fields[1],
                                                  fields[2], fields[3], fields[4], nullptr));
    throwIfJava(rt, env_, "ImageData.<init>");
    LocalRef<jstring> text(
        env_, static_cast<jstring>(env_->CallStaticObjectMethod(imageUtilClass_.get(), toBase64_, image.get())));
    throwIfJava(rt, env_, "imageData2base64");
    const jsize length = text ? env_->GetStringLength(text.get()) : 0;  // null: no text
    std::u16string chars(static_cast<size_t>(length), u'\0');
    if (length > 0) env_->GetStringRegion(text.get(), 0, length, reinterpret_cast<jchar*>(chars.data()));
    return jsi::String::createFromUtf16(rt, chars.data(), chars.size());
  }

  // A host object whose "release" is a function made once: what a read of an image's release must do at least.
  // The function is the floors' own (the engine may destroy the holder on its collector thread).
  class ReleaseHolder final : public jsi::HostObject {
   public:
    explicit ReleaseHolder(const jsi::Function& release) : release_(release) {}
    jsi::Value get(jsi::Runtime& rt, const jsi::PropNameID& name) override {
      if (name.utf8(rt) == "release") return jsi::Value(rt, release_);
      return jsi::Value::undefined();
    }

   private:
    const jsi::Function& release_;
  };

  void freeCopies() {
    for (void* copy : copies_) std::free(copy);
    copies_.clear();
  }

  JNIEnv* env_;
  GlobalRef<jclass> floorClass_;
  GlobalRef<jclass> jsonClass_;
  GlobalRef<jclass> imageClass_;
  GlobalRef<jclass> adapterModuleClass_;
  GlobalRef<jclass> imageUtilClass_;
  jobject imageManager_;  // kept by the session
  jmethodID nothing_;
  jmethodID json_;
  jmethodID newImage_;
  jmethodID adjustBrightness_;
  jmethodID getAdapter_;
  jmethodID toBase64_;
  std::vector<jsi::PropNameID> imageNames_;
  std::u16string keptName_;
  GlobalRef<jstring> keptString_;
  std::optional<jsi::Function> bareRelease_;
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
      {"adjustBrightness(img, 0) identity, 4 KiB, vs its steps done bare", "identity4k", "bare4k",
       "the same JNI steps and a host object, bare", Goal::kRatioAtMost, 1.1, "call", batchFor(k4)},
      {"adjustBrightness(img, 0) identity, 1080p RGBA", "identity1080p", "copyPair1080p", "JNI copy pair, 1080p RGBA",
       Goal::kRatioAtMost, 1.1, "call", batchFor(k1080p)},
      {"adjustBrightness(img, 0) identity, 48 MiB", "identity48m", "copyPair48m", "JNI copy pair, 48 MiB",
       Goal::kRatioAtMost, 1.1, "call", batchFor(k48m)},
      {"captureImageData, 100 barcodes", "capture100", "json100", "Java JSON + JSON.parse", Goal::kRatioAtMost, 1.0,
       "capture"},
      {"captureImageData, 3,000 mixed items", "capture3000", "", "", Goal::kRateAtLeast, 150000, "capture", 1'000'000,
       3000},
      {"captureImageData, 3,000 mixed items, vs the same value made by JS", "capture3000", "literal3000",
       "one JS object literal of the value", Goal::kNone, 0, "capture"},
      {"isaGetImageData('unknown-name')", "isaUnknown", "bareUnknownAdapter", "its JNI and JSI steps, bare",
       Goal::kRatioAtMost, 1.25, "call"},
      {"isaGetImageData('unknown-name') imported, vs the global", "isaUnknownImported", "isaUnknown",
       "the same call of the global", Goal::kRatioAtMost, 1.05, "call"},
      {"imageDataToBase64({width: 0})", "base64NoImage", "bareBase64NoImage", "its JNI and JSI steps, bare",
       Goal::kRatioAtMost, 1.25, "call"},
      {"img.release read", "releaseRead", "bareReleaseRead", "a kept function from a host object, bare",
       Goal::kRatioAtMost, 1.25, "read"},
      {"img.release read vs img.width read", "releaseRead", "widthRead", "img.width read", Goal::kRatioAtMost, 1.5,
       "read"},
      {"adjustBrightness(img, 0) identity, 4 KiB", "identity4k", "copyPair4k", "JNI copy pair, 4 KiB", Goal::kNone, 0,
       "call", batchFor(k4)},
      {"isaGetImageData('unknown-name') vs an empty host function", "isaUnknown", "emptyWithName",
       "empty host function", Goal::kNone, 0, "call"},
      {"imageDataToBase64({width: 0}) vs an empty host function", "base64NoImage", "emptyWithObject",
       "empty host function", Goal::kNone, 0, "call"},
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

void printTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths;
  for (const std::string& h : headings) widths.push_back(h.size());
  for (const auto& r : rows) {
    for (size_t i = 0; i < r.size(); ++i) widths[i] = std::max(widths[i], r[i].size());
  }
  auto line = [&](const std::vector<std::string>& c) {
    std::string out = "|";
    for (size_t i = 0; i < c.size(); ++i) out += " " + c[i] + std::string(widths[i] - c[i].size(), ' ') + " |";
    std::puts(out.c_str());
  };
  line(headings);
  std::vector<std::string> rule;
  for (size_t w : widths) rule.emplace_back(w, '-');
  line(rule);
  for (const auto& r : rows) line(r);
}

std::vector<std::string> cellsOf(const Row& r) { return {r.figure, r.measured, r.floor, r.ratio, r.goal, r.met}; }

// Rows as lines of tab-separated cells, for --merge.
void writeRows(const std::string& path, const std::vector<Row>& rows) {
  std::ofstream out(path);
  for (const Row& r : rows) {
    std::vector<std::string> c = cellsOf(r);
    for (size_t i = 0; i < c.size(); ++i) out << (i > 0 ? "\t" : "") << c[i];
    out << "\n";
  }
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::vector<std::string>> readRows(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (cells.size() == 6) rows.push_back(std::move(cells));
  }
  return rows;
}

// One table of the runs of several engines (ENGINE=FILE each, written by --rows): a column per engine, each cell
// the ratio (or the rate) with what it was taken from, and whether the goal was met.
int mergeRuns(const std::vector<std::string>& runs) {
  std::vector<std::string> headings = {"figure", "floor or rival", "goal"};
  std::vector<std::vector<std::vector<std::string>>> tables;
  for (const std::string& run : runs) {
    const size_t equals = run.find('=');
    if (equals == std::string::npos) throw std::runtime_error("--merge takes ENGINE=FILE, got " + run);
    headings.push_back(run.substr(0, equals));
    tables.push_back(readRows(run.substr(equals + 1)));
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& first : tables.front()) {
    std::string floor = first[2];
    if (const size_t open = floor.find(" ("); open != std::string::npos) floor = floor.substr(open + 2);
    if (!floor.empty() && floor.back() == ')') floor.pop_back();
    std::vector<std::string> row = {first[0], floor, first[4]};
    for (const auto& table : tables) {
      auto it = std::find_if(table.begin(), table.end(), [&](const auto& r) { return r[0] == first[0]; });
      if (it == table.end()) {
        row.emplace_back("-");
        continue;
      }
      const auto& r = *it;
      std::string measured = r[1].substr(0, r[1].find('/'));
      std::string cell;
      if (r[3] == "-") {
        cell = r[1];
      } else {
        cell = r[3] + " (" + measured + " vs " + r[2].substr(0, r[2].find(" (")) + ")";
      }
      if (r[5] != "-") cell += r[5] == "yes" ? ", met" : ", MISSED";
      row.push_back(cell);
    }
    rows.push_back(std::move(row));
  }
  printTable(headings, rows);
  return 0;
}

// The package's JS entry run as the CommonJS module it is, its exports the global benchZel: the cases call its
// functions as an app's compiled imports do.
void installEntry(jsi::Runtime& rt) {
  jsi::Function load = rt.evaluateJavaScript(std::make_shared<jsi::StringBuffer>("(function (module, exports) {\n" +
                                                                                 readFile(ZEL_ENTRY_JS) + "\n})"),
                                             ZEL_ENTRY_JS)
                           .asObject(rt)
                           .asFunction(rt);
  jsi::Object module(rt);
  module.setProperty(rt, "exports", jsi::Object(rt));
  load.call(rt, module, module.getProperty(rt, "exports"));
  rt.global().setProperty(rt, "benchZel", module.getProperty(rt, "exports"));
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

    installEntry(*runtime_);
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
  std::string rowsFile;
  if (argc >= 2 && std::strcmp(argv[1], "--merge") == 0) {
    try {
      return mergeRuns(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zel_bench: %s\n", e.what());
      return 2;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--short") {
      settings = {0.002, 1, 0};
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--rows" && i + 1 < argc) {
      rowsFile = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--short] [--check] [--only TEXT] [--rows FILE] | --merge ENGINE=FILE...\n",
                   argv[0]);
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
    std::vector<std::vector<std::string>> cells;
    for (const Row& r : rows) cells.push_back(cellsOf(r));
    printTable({"figure", "measured", "floor or rival", "ratio", "goal", "met?"}, cells);
    if (!rowsFile.empty()) writeRows(rowsFile, rows);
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
