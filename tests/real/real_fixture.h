#pragma once
// The fixture for tests of the library with the bundled Java half at work: the harness's runtime and JVM, with the
// real module objects recorded as the library's modules (the scripted ones only install the functions), the
// samples' manifest, a temporary folder per test, and JS helpers that build and read images of every pixel format.
//
// JS globals, besides the harness's:
//   samplesDir, manifest        the bundled samples and what the generator put in each (see SampleGenerator)
//   tmpDir                      a new folder for this test, removed afterwards
//   readFileBytes(path)         a file's bytes as an ArrayBuffer
//   FORMATS                     pixel format codes by name; FLAGS: barcode format flags (BigInt) by name
//   makeImage(rgba, w, h, format, pad)  a plain JS image of 0xAARRGGBB-ordered [r, g, b, a] pixels, `pad` bytes of
//                               padding (filled with 0xEE) after each row
//   pixelsOf(image)             the image's pixels back as [[r, g, b, a], ...], honouring stride
//   grayOf(image)               for a gray image, its values row by row

#include <jsi/jsi.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "harness.h"

namespace zel::test {

class RealTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    // The scripted modules installed the functions; from here on the library calls the bundled Java half.
    for (const char* module : {"com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl",
                               "com.norvantic.reactnativelib.vwr.ImageEditorViewModuleImpl",
                               "com.norvantic.reactnativelib.utility.ImageManagerModuleImpl"}) {
      nativeInstall(newObject(module), 0);
    }
    char pattern[] = "/tmp/zel-real-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tmpDir_ = pattern;
    namespace jsi = facebook::jsi;
    jsi::Runtime& r = rt();
    r.global().setProperty(r, "samplesDir", jsi::String::createFromUtf8(r, ZEL_SAMPLES_DIR));
    r.global().setProperty(r, "tmpDir", jsi::String::createFromUtf8(r, tmpDir_.string()));
    r.global().setProperty(r, "manifestText",
                           jsi::String::createFromUtf8(r, readFile(std::string(ZEL_SAMPLES_DIR) + "/manifest.json")));
    r.global().setProperty(
        r, "readFileBytes",
        jsi::Function::createFromHostFunction(
            r, jsi::PropNameID::forAscii(r, "readFileBytes"), 1,
            [](jsi::Runtime& runtime, const jsi::Value&, const jsi::Value* args, size_t count) -> jsi::Value {
              if (count < 1) throw jsi::JSError(runtime, "readFileBytes(path)");
              std::string bytes = readFile(args[0].asString(runtime).utf8(runtime));
              jsi::ArrayBuffer buffer = runtime.global()
                                            .getPropertyAsFunction(runtime, "ArrayBuffer")
                                            .callAsConstructor(runtime, static_cast<double>(bytes.size()))
                                            .asObject(runtime)
                                            .getArrayBuffer(runtime);
              std::copy(bytes.begin(), bytes.end(), buffer.data(runtime));
              return buffer;
            }));
    eval(kHelpers);
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(tmpDir_, ignored);
    ZelTest::TearDown();
  }

  const std::filesystem::path& tmpDir() const { return tmpDir_; }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path tmpDir_;

  static constexpr const char* kHelpers = R"JS(
    globalThis.manifest = JSON.parse(manifestText);
    globalThis.sample = (file) => manifest.samples.find((s) => s.file === file);
    globalThis.FORMATS = {GRAY: 0, RGB: 1, BGR: 2, ARGB: 3, RGBA: 4, NV21: 5};
    globalThis.FLAGS = {CODE_39: 0x1n, CODE_128: 0x2n, CODE_93: 0x4n, CODABAR: 0x8n, ITF: 0x10n, EAN_13: 0x20n,
                        EAN_8: 0x40n, UPC_A: 0x80n, UPC_E: 0x100n, PDF417: 0x2000000n, QR_CODE: 0x4000000n,
                        DATAMATRIX: 0x8000000n, AZTEC: 0x10000000n};
    const ORDER = {1: [0, 1, 2], 2: [2, 1, 0], 3: [3, 0, 1, 2], 4: [0, 1, 2, 3]};  // channel of each byte
    globalThis.makeImage = (rgba, w, h, format, pad = 0) => {
      const min = format === 0 ? w : format === 5 ? w + (w & 1) : w * ORDER[format].length;
      const stride = min + pad;
      const rows = format === 5 ? h + Math.ceil(h / 2) : h;
      const bytes = new Uint8Array(stride * rows).fill(0xee);
      const luma = ([r, g, b]) => Math.round((299 * r + 587 * g + 114 * b) / 1000);
      for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) {
          const p = rgba[y * w + x];
          if (format === 0 || format === 5) {
            bytes[y * stride + x] = luma(p);
          } else {
            ORDER[format].forEach((c, i) => { bytes[y * stride + x * ORDER[format].length + i] = p[c]; });
          }
        }
      }
      if (format === 5) {  // neutral chroma: the tests' NV21 images are gray
        for (let y = 0; y < Math.ceil(h / 2); y++) {
          for (let x = 0; x < min; x++) bytes[stride * h + y * stride + x] = 128;
        }
      }
      return {width: w, height: h, stride, format, orientation: 0, buffer: bytes.buffer};
    };
    globalThis.pixelsOf = (image) => {
      const b = new Uint8Array(image.buffer), out = [];
      for (let y = 0; y < image.height; y++) {
        for (let x = 0; x < image.width; x++) {
          if (image.format === 0) {
            const v = b[y * image.stride + x];
            out.push([v, v, v, 255]);
          } else if (image.format === 5) {  // gray NV21 only: chroma must be neutral
            const c = image.stride * image.height + (y >> 1) * image.stride + (x & ~1);
            if (b[c] !== 128 || b[c + 1] !== 128) throw new Error(`NV21 chroma ${b[c]},${b[c + 1]} at ${x},${y}`);
            const v = b[y * image.stride + x];
            out.push([v, v, v, 255]);
          } else {
            const n = ORDER[image.format].length, p = [0, 0, 0, 255];
            ORDER[image.format].forEach((c, i) => { p[c] = b[y * image.stride + x * n + i]; });
            out.push(p);
          }
        }
      }
      return out;
    };
    globalThis.grayOf = (image) => pixelsOf(image).map((p) => p[0]);
    globalThis.gray = (values) => values.map((v) => [v, v, v, 255]);
  )JS";
};

}  // namespace zel::test
