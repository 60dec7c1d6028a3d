// The Java half's native reader: zxing-cpp (Debian's libzxing-dev) over a luminance plane, for
// com.norvantic.sym.ZxingCpp. Host-only, like the rest of the Java half; the library never links it.

#include <ZXing/ReadBarcode.h>
#include <jni.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "zel/jni_refs.h"

using zel::jvm::LocalRef;

namespace {

// The options' bits, as ZxingCpp gives them.
constexpr jint kSingle = 1;
constexpr jint kTryHarder = 2;
constexpr jint kTryRotate = 4;
constexpr jint kReturnErrors = 8;

template <typename T>
T checked(JNIEnv* env, T ref, const char* what) {
  zel::jvm::throwIfJavaException(env, what);
  if (ref == nullptr) throw std::runtime_error(std::string(what) + " failed");
  return ref;
}

ZXing::DecodeHints hintsFor(jint formats, jint options) {
  // Not downscaled: zxing-cpp 1.4 compares the results of the scales with an assertion that fails for codes found on
  // several lines (and aborts).
  ZXing::DecodeHints hints;
  hints.setFormats(static_cast<ZXing::BarcodeFormat>(formats))
      .setTryHarder((options & kTryHarder) != 0)
      .setTryRotate((options & kTryRotate) != 0)
      .setTryDownscale(false)
      .setReturnErrors((options & kReturnErrors) != 0)
      .setMaxNumberOfSymbols((options & kSingle) != 0 ? 1 : 255);
  return hints;
}

// The lines a plane's linear codes are read along: its rows, or (across) its columns, each band of `band` of them
// averaged into one. The bars run across the lines a code is read along: an average of a few keeps them, lowers the
// noise, and makes "try harder" read a band where it read a row.
class Lines {
 public:
  Lines(const uint8_t* plane, int width, int height, int band, bool across)
      : plane_(plane),
        width_(width),
        band_(band),
        across_(across),
        length_(across ? height : width),
        count_((across ? width : height) / band),
        mean_(static_cast<size_t>(band > 1 ? length_ : 0)),
        reciprocal_((65536u + static_cast<unsigned>(band) / 2) / static_cast<unsigned>(band)) {}

  int count() const { return count_; }
  int band() const { return band_; }

  // Line i as a one-row picture (valid until the next call).
  ZXing::ImageView line(int i) {
    if (band_ == 1) {
      return across_ ? ZXing::ImageView(plane_ + i, length_, 1, ZXing::ImageFormat::Lum, 0, width_)
                     : ZXing::ImageView(plane_ + at(0, i), length_, 1, ZXing::ImageFormat::Lum);
    }
    for (int x = 0; x < length_; ++x) {
      unsigned sum = 0;
      for (int j = 0; j < band_; ++j) sum += across_ ? plane_[at(i * band_ + j, x)] : plane_[at(x, i * band_ + j)];
      // by a multiplication: a division per pixel would cost more than the rest of the work
      mean_[static_cast<size_t>(x)] = static_cast<uint8_t>(std::min(255u, (sum * reciprocal_ + 32768u) >> 16));
    }
    return ZXing::ImageView(mean_.data(), length_, 1, ZXing::ImageFormat::Lum);
  }

  // The plane's pixel of a point on line i, `along` it.
  ZXing::PointI toPlane(int along, int i) const {
    int at = i * band_ + band_ / 2;
    return across_ ? ZXing::PointI{at, along} : ZXing::PointI{along, at};
  }

 private:
  size_t at(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  const uint8_t* plane_;
  int width_, band_;
  bool across_;
  int length_, count_;
  std::vector<uint8_t> mean_;
  unsigned reciprocal_;
};

// A linear code being read: how many lines it was read on, and the first and last of them (in line numbers, each
// from its start to its stop along the line, in the direction read).
struct LinearCode {
  ZXing::Result result;
  int firstLine, firstStart, firstStop, lastLine, lastStart, lastStop;
  int lines;
};

// The linear codes along the lines of a plane (see Lines), each line read on its own and the lines of one code
// joined here. zxing-cpp 1.4 joins them itself when given the whole plane, but then compares the codes it found with
// an assertion that fails, aborting the process, when two codes of the same format hold the same text (a sheet of
// identical labels). The lines are read from the middle outwards: with "try harder" 256 lines at most (every line
// of a plane of up to 511, every other of up to 767, ...; zxing-cpp reads 512 at most), of bands 96 or so (a quick
// read: every band of up to 191, every other of up to 287, ...), and a code counts once read on two of them;
// otherwise 15 lines a 32nd of them apart, as zxing-cpp reads them. A line joins a code of the same text
// less than half the code's length away, as zxing-cpp joins them; of two codes whose boxes overlap (one a misreading
// of the other's bars), the one read on fewer lines goes.
ZXing::Results readLines(Lines& lines, const ZXing::DecodeHints& hints, bool single) {
  bool harder = hints.tryHarder();
  int minLines = harder ? 2 : 1;
  int apart = !harder ? 32 : lines.band() > 1 ? 96 : single ? 128 : 256;
  int middle = lines.count() / 2, step = std::max(1, lines.count() / apart);
  std::vector<LinearCode> codes;
  for (int i = 0, tries = harder ? lines.count() : 15; i < tries; ++i) {
    int away = (i + 1) / 2, at = middle + step * ((i & 1) == 0 ? away : -away);
    if (at < 0 || at >= lines.count()) break;
    for (ZXing::Result& r : ZXing::ReadBarcodes(lines.line(at), hints)) {
      int start = r.position().topLeft().x, stop = r.position().topRight().x, half = std::abs(stop - start) / 2;
      auto same = [&](const LinearCode& c) {
        int gap = lines.band() * std::min(std::abs(at - c.firstLine), std::abs(at - c.lastLine));
        return c.result.format() == r.format() && c.result.text() == r.text() &&
               std::abs((start + stop) / 2 - (c.firstStart + c.firstStop) / 2) <= half && gap <= half;
      };
      auto code = std::find_if(codes.begin(), codes.end(), same);
      if (code == codes.end()) {
        codes.push_back({std::move(r), at, start, stop, at, start, stop, 1});
        continue;
      }
      ++code->lines;
      if (at < code->firstLine) {
        code->firstLine = at, code->firstStart = start, code->firstStop = stop;
      } else if (at > code->lastLine) {
        code->lastLine = at, code->lastStart = start, code->lastStop = stop;
      }
    }
    if (single && std::any_of(codes.begin(), codes.end(), [&](const LinearCode& c) { return c.lines >= minLines; })) {
      break;
    }
  }
  codes.erase(std::remove_if(codes.begin(), codes.end(), [&](const LinearCode& c) { return c.lines < minLines; }),
              codes.end());
  auto overlap = [](const LinearCode& a, const LinearCode& b) {
    auto [a0, a1] = std::minmax({a.firstStart, a.firstStop, a.lastStart, a.lastStop});
    auto [b0, b1] = std::minmax({b.firstStart, b.firstStop, b.lastStart, b.lastStop});
    return a0 <= b1 && b0 <= a1 && a.firstLine <= b.lastLine && b.firstLine <= a.lastLine;
  };
  std::vector<bool> gone(codes.size());
  for (size_t a = 0; a < codes.size(); ++a) {
    for (size_t b = a + 1; b < codes.size(); ++b) {
      if (!gone[a] && !gone[b] && overlap(codes[a], codes[b])) gone[codes[a].lines < codes[b].lines ? a : b] = true;
    }
  }
  ZXing::Results out;
  for (size_t k = 0; k < codes.size(); ++k) {
    LinearCode& c = codes[k];
    if (gone[k]) continue;
    c.result.setPosition({lines.toPlane(c.firstStart, c.firstLine), lines.toPlane(c.firstStop, c.firstLine),
                          lines.toPlane(c.lastStop, c.lastLine), lines.toPlane(c.lastStart, c.lastLine)});
    out.push_back(std::move(c.result));
  }
  return out;
}

// The linear codes of a plane, their corners in its pixels: along its rows and, with kTryRotate, its columns, each
// band of `band` of them averaged into one.
ZXing::Results readLinear(const std::vector<uint8_t>& pixels, int width, int height, jint formats, jint options,
                          int band) {
  ZXing::DecodeHints hints = hintsFor(formats, options);
  hints.setTryRotate(false).setMinLineCount(1).setReturnErrors(false);
  ZXing::Results out;
  for (int across = 0; across <= static_cast<int>((options & kTryRotate) != 0); ++across) {
    Lines lines(pixels.data(), width, height, band, across != 0);
    for (ZXing::Result& r : readLines(lines, hints, (options & kSingle) != 0)) out.push_back(std::move(r));
  }
  return out;
}

// The codes zxing-cpp finds in the plane: the 2D formats over the whole plane, the linear ones row by row (see
// readLinear).
ZXing::Results read(const std::vector<uint8_t>& pixels, int width, int height, jint formats, jint options, int band) {
  auto linearFlags = static_cast<jint>(ZXing::BarcodeFormat::LinearCodes);
  ZXing::Results results;
  if ((formats & ~linearFlags) != 0) {
    results = ZXing::ReadBarcodes(ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum),
                                  hintsFor(formats & ~linearFlags, options));
  }
  if ((formats & linearFlags) != 0) {
    for (ZXing::Result& r : readLinear(pixels, width, height, formats & linearFlags, options, std::max(1, band))) {
      results.push_back(std::move(r));
    }
  }
  return results;
}

jobjectArray read(JNIEnv* env, jbyteArray plane, jint width, jint height, jint formats, jint options, jint band) {
  if (width <= 0 || height <= 0 || static_cast<long>(width) * height > env->GetArrayLength(plane)) {
    throw std::invalid_argument("plane smaller than width x height");
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  env->GetByteArrayRegion(plane, 0, static_cast<jsize>(pixels.size()), reinterpret_cast<jbyte*>(pixels.data()));
  ZXing::Results results = read(pixels, width, height, formats, options, band);
  LocalRef<jclass> objectClass(env, checked(env, env->FindClass("java/lang/Object"), "FindClass"));
  LocalRef<jobjectArray> out(
      env, checked(env, env->NewObjectArray(static_cast<jsize>(2 * results.size()), objectClass.get(), nullptr),
                   "NewObjectArray"));
  jsize at = 0;
  for (const ZXing::Result& r : results) {
    LocalRef<jstring> text(env, zel::jvm::newJavaString(env, r.error() ? std::string() : r.text()));
    const ZXing::Position& p = r.position();
    jint info[] = {static_cast<jint>(r.format()),      p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y,
                   static_cast<jint>(r.error().type())};
    auto size = static_cast<jsize>(std::size(info));
    LocalRef<jintArray> numbers(env, checked(env, env->NewIntArray(size), "NewIntArray"));
    env->SetIntArrayRegion(numbers.get(), 0, size, info);
    env->SetObjectArrayElement(out.get(), at++, text.get());
    env->SetObjectArrayElement(out.get(), at++, numbers.get());
  }
  return out.release();
}

}  // namespace

// {text, int[] {format, x0, y0, x1, y1, x2, y2, x3, y3, error}} for each code, in one array (error 0 for a code
// decoded; with errors asked for, 1 to 3 for one 2D code found but not decoded, its text empty); linear codes read
// along bands of `band` rows and columns (1: every row and column); a failure is an IllegalStateException with its
// reason.
extern "C" JNIEXPORT jobjectArray JNICALL Java_com_norvantic_sym_ZxingCpp_read(JNIEnv* env, jclass, jbyteArray plane,
                                                                               jint width, jint height, jint formats,
                                                                               jint options, jint band) {
  try {
    return read(env, plane, width, height, formats, options, band);
  } catch (const std::exception& e) {
    LocalRef<jclass> type(env, env->FindClass("java/lang/IllegalStateException"));
    if (type) env->ThrowNew(type.get(), e.what());
    return nullptr;
  }
}
