// The barcode reading of the bundled Java half against zxing-cpp on the same pixels: every image of a corpus folder
// (CorpusGenerator's manifest.json and images) is decoded once into the luminance plane a capture reads codes from;
// then, in rounds, each image is read by the Java half's ReadBarcodes_Default and ReadBarcodes_SpeedFirst and by
// zxing-cpp's ReadBarcodes with its default options (try harder, try rotate, all formats) and its fastest ones
// (neither). An image's time is the median of its rounds; the table gives, per degradation and overall, the median
// and 90th percentile of those times and their ratios (the goal: at most 2x zxing-cpp at both).
//   zel_barcode_bench FOLDER [--rounds N] [--check]
// zxing-cpp 1.4 aborts on a failed assertion on some images (comparing results found on several lines): it reads in
// a child process, forked for each image and round, and an image it aborts on is counted apart, without its times.

#include <ZXing/ReadBarcode.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "zel/jni_refs.h"
#include "zel/jvm.h"

using zel::jvm::GlobalRef;
using zel::jvm::LocalRef;

namespace {

enum Reader { kDefault, kSpeedFirst, kCppDefault, kCppFastest, kReaders };
constexpr const char* kTemplates[] = {"ReadBarcodes_Default", "ReadBarcodes_SpeedFirst"};

struct Image {
  std::string file, degradation;
  std::vector<uint8_t> luma;
  int width = 0, height = 0;
  GlobalRef<jobject> gray;  // the same plane as a Java gray image
  std::vector<double> ms[kReaders];
  bool cppAborted = false;
};

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// zxing-cpp's two readings of one image in a child process: {default ms, fastest ms}, or nothing when it aborted.
std::vector<double> cppTimes(const Image& image) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    int quiet =
        open("/dev/null", O_WRONLY);  // zxing-cpp's failed assertion is expected here: not on the table's stderr
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    ZXing::ImageView view(image.luma.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    double times[2];
    for (int fastest = 0; fastest < 2; ++fastest) {
      ZXing::DecodeHints hints;
      hints.setTryHarder(!fastest).setTryRotate(!fastest);
      auto start = std::chrono::steady_clock::now();
      auto results = ZXing::ReadBarcodes(view, hints);
      times[fastest] = since(start);
      if (results.size() > 1000) times[fastest] = -1;  // keeps the read from being dropped
    }
    ssize_t written = write(fds[1], times, sizeof times);
    _exit(written == sizeof times ? 0 : 1);
  }
  close(fds[1]);
  double times[2];
  ssize_t got = read(fds[0], times, sizeof times);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != sizeof times || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {times[0], times[1]};
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

std::string fmt(double v, const char* unit = " ms") {
  char buf[32];
  std::snprintf(buf, sizeof buf, v < 10 ? "%.1f%s" : "%.0f%s", v, unit);
  return buf;
}

std::vector<Image> loadManifest(const std::string& dir) {
  std::ifstream in(dir + "/manifest.json");
  if (!in) throw std::runtime_error("no manifest.json in " + dir);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  std::regex entry(R"re("file": "([^"]+)", "degradation": "([^"]+)")re");
  std::vector<Image> images;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), entry); it != std::sregex_iterator(); ++it) {
    Image image;
    image.file = (*it)[1];
    image.degradation = (*it)[2];
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: zel_barcode_bench FOLDER [--rounds N] [--check]\n";
    return 2;
  }
  std::string dir = argv[1];
  int rounds = 3;
  bool check = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--check") {
      check = true;
    } else {
      std::cerr << "zel_barcode_bench: unknown argument " << a << "\n";
      return 2;
    }
  }
  try {
    std::vector<Image> images = loadManifest(dir);
    zel::jvm::Options options;
    options.classPath = {ZEL_JAVA_JAR, ZEL_BENCH_JAR};
    options.libraryPath = ZEL_LIBRARY_DIR;  // the Java half's native part
    zel::jvm::Jvm& vm = zel::jvm::Jvm::start(options);
    JNIEnv* env = vm.env();
    jclass timing = vm.findClass("zelbench.BarcodeTiming");
    jmethodID gray =
        env->GetStaticMethodID(timing, "gray", "(Ljava/lang/String;)Lcom/norvantic/core/basic_structures/ImageData;");
    jmethodID capture = env->GetStaticMethodID(timing, "capture",
                                               "(Lcom/norvantic/core/basic_structures/ImageData;Ljava/lang/String;)I");
    std::vector<GlobalRef<jstring>> templates;
    for (const char* name : kTemplates) {
      templates.emplace_back(env, LocalRef<jstring>(env, env->NewStringUTF(name)).get());
    }
    auto javaFailed = [env](const std::string& what) {
      if (!env->ExceptionCheck()) return;
      env->ExceptionDescribe();
      env->ExceptionClear();
      throw std::runtime_error(what);
    };
    jclass imageData = vm.findClass("com.norvantic.core.basic_structures.ImageData");
    jfieldID bytesField = env->GetFieldID(imageData, "bytes", "[B");
    jfieldID widthField = env->GetFieldID(imageData, "width", "I");
    jfieldID heightField = env->GetFieldID(imageData, "height", "I");
    for (Image& image : images) {
      LocalRef<jstring> path(env, env->NewStringUTF((dir + "/" + image.file).c_str()));
      LocalRef<jobject> g(env, env->CallStaticObjectMethod(timing, gray, path.get()));
      javaFailed("cannot read " + image.file);
      image.width = env->GetIntField(g.get(), widthField);
      image.height = env->GetIntField(g.get(), heightField);
      LocalRef<jbyteArray> bytes(env, static_cast<jbyteArray>(env->GetObjectField(g.get(), bytesField)));
      image.luma.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
      env->GetByteArrayRegion(bytes.get(), 0, static_cast<jsize>(image.luma.size()),
                              reinterpret_cast<jbyte*>(image.luma.data()));
      image.gray = GlobalRef<jobject>(env, g.get());
    }
    // A first capture of each kind so that the timed rounds do not pay for class loading and the first compiles.
    for (int t = 0; t < 2 && !images.empty(); ++t) {
      env->CallStaticIntMethod(timing, capture, images[0].gray.get(), templates[t].get());
      javaFailed("capture failed");
    }
    for (int round = 0; round < rounds; ++round) {
      for (Image& image : images) {
        for (int t = 0; t < 2; ++t) {
          auto start = std::chrono::steady_clock::now();
          env->CallStaticIntMethod(timing, capture, image.gray.get(), templates[t].get());
          image.ms[t].push_back(since(start));
          javaFailed("capture of " + image.file + " failed");
        }
        std::vector<double> cpp = image.cppAborted ? std::vector<double>() : cppTimes(image);
        if (cpp.empty()) {
          image.cppAborted = true;
          continue;
        }
        image.ms[kCppDefault].push_back(cpp[0]);
        image.ms[kCppFastest].push_back(cpp[1]);
      }
      std::cerr << "round " << round + 1 << " of " << rounds << " done\n";
    }
    // Per degradation (in the manifest's order), then overall: each image's median time per reader.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const Image*>> groups;
    for (const Image& image : images) {
      if (groups[image.degradation].empty()) order.push_back(image.degradation);
      groups[image.degradation].push_back(&image);
      if (image.degradation != "frame") groups["all but frames"].push_back(&image);
    }
    order.push_back("all but frames");
    std::cout << "| degradation | images | Default median | Default p90 | zxing-cpp median | zxing-cpp p90 | "
                 "ratio median / p90 | SpeedFirst median | SpeedFirst p90 | zxing-cpp fastest median | "
                 "zxing-cpp fastest p90 | ratio median / p90 |\n"
              << "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n";
    bool met = true;
    int aborted = 0;
    for (const Image& image : images) aborted += image.cppAborted;
    for (const std::string& name : order) {
      std::vector<double> med[kReaders];
      for (const Image* image : groups[name]) {
        if (image->cppAborted) continue;
        for (int r = 0; r < kReaders; ++r) med[r].push_back(percentile(image->ms[r], 0.5));
      }
      std::cout << "| " << name << " | " << med[0].size();
      for (int pair = 0; pair < 2; ++pair) {
        const std::vector<double>& us = med[pair ? kSpeedFirst : kDefault];
        const std::vector<double>& them = med[pair ? kCppFastest : kCppDefault];
        double ours[2] = {percentile(us, 0.5), percentile(us, 0.9)};
        double theirs[2] = {percentile(them, 0.5), percentile(them, 0.9)};
        double ratio[2] = {ours[0] / std::max(theirs[0], 1e-3), ours[1] / std::max(theirs[1], 1e-3)};
        if (name == "all but frames" || name == "frame") met = met && ratio[0] <= 2 && ratio[1] <= 2;
        std::cout << " | " << fmt(ours[0]) << " | " << fmt(ours[1]) << " | " << fmt(theirs[0]) << " | "
                  << fmt(theirs[1]) << " | " << fmt(ratio[0], "x") << " / " << fmt(ratio[1], "x");
      }
      std::cout << " |\n";
    }
    std::cout << "\n"
              << images.size() << " images, " << rounds << " rounds; zxing-cpp aborted on " << aborted
              << " (left out of every column). Goals (at most 2x at the median and the 90th percentile, overall "
                 "and on the 1080p frames without a code): "
              << (met ? "met" : "MISSED") << "\n";
    return check && !met ? 1 : 0;
  } catch (const std::exception& e) {
    std::cerr << "zel_barcode_bench: " << e.what() << "\n";
    return 1;
  }
}
