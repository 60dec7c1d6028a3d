#include "image/plain_image_reader.h"

#include <algorithm>
#include <string>
#include <utility>

#include "js/engine.h"
#include "js/runtime_state.h"

namespace jsi = facebook::jsi;

namespace zel::image {
namespace {

const RuntimeData<PlainImageReader> kReaders;

// Where the compiled reader leaves what it read, in a Float64Array: the numbers in kImageNumbers' order, then the
// mask of the properties present and the index of the first that was not a number.
struct ReadLayout {
  static constexpr size_t kPresent = kNumberCount;
  static constexpr size_t kWrong = kNumberCount + 1;
  static constexpr size_t kSize = 8;  // doubles, room for both
};
static_assert(ReadLayout::kWrong < ReadLayout::kSize);

// The compiled reader: one call in place of a dozen into the engine. The numbers reach `out` only when the function
// returns: a getter may call the library, and so this function, again. Written out name by name (no loop, no array),
// so that a call costs the engine a few nanoseconds.
std::string readerSource() {
  std::string body;
  std::string numbers;
  for (size_t i = 0; i < kNumberCount; ++i) {
    const std::string name = "'" + std::string(kImageNumbers[i].name) + "'";
    const std::string index = std::to_string(i);
    numbers += "let v" + index + " = 0; ";
    body += "    if (" + name + " in o) {\n      const v = o[" + name +
            "];\n      present |= " + std::to_string(presentBit(i)) +
            ";\n      if (typeof v !== 'number') {\n        wrong = " + index +
            ";\n        result = v;\n        break read;\n      }\n      v" + index + " = v;\n    }\n";
  }
  std::string write;
  for (size_t i = 0; i < kNumberCount; ++i) {
    write += "  out[" + std::to_string(i) + "] = v" + std::to_string(i) + ";\n";
  }
  return "(function (out) {\n'use strict';\nreturn function readImage(o) {\n  " + numbers +
         "\n  let present = 0;\n  let wrong = -1;\n  let result;\n  read: {\n" + body +
         "    if ('buffer' in o) {\n      present |= " + std::to_string(PlainImage::kBuffer) +
         ";\n      result = o.buffer;\n    }\n  }\n" + write + "  out[" + std::to_string(ReadLayout::kPresent) +
         "] = present;\n  out[" + std::to_string(ReadLayout::kWrong) + "] = wrong;\n  return result;\n};\n})";
}

// The memory the compiled reader writes into, which JS sees as a Float64Array.
class ReadNumbers final : public jsi::MutableBuffer {
 public:
  size_t size() const override { return sizeof values_; }
  uint8_t* data() override { return reinterpret_cast<uint8_t*>(values_); }

 private:
  double values_[ReadLayout::kSize] = {};
};

jsi::Function makeReader(jsi::Runtime& rt, const std::shared_ptr<jsi::MutableBuffer>& numbers) {
  jsi::Function float64Array = rt.global().getPropertyAsFunction(rt, "Float64Array");
  const jsi::Value view = float64Array.callAsConstructor(rt, jsi::ArrayBuffer(rt, numbers));
  return evaluateFunction(rt, readerSource(), "zel-image-reader.js").call(rt, view).asObject(rt).asFunction(rt);
}

}  // namespace

PlainImageReader::PlainImageReader(jsi::Runtime& rt) {
  if (jsiCallsBeatCompiledJs(rt)) {
    for (const ImageNumber& number : kImageNumbers)
      names_.push_back(jsi::PropNameID::forAscii(rt, number.name.data(), number.name.size()));
    names_.push_back(jsi::PropNameID::forAscii(rt, "buffer"));
  } else {
    numbers_ = std::make_shared<ReadNumbers>();
    reader_.emplace(makeReader(rt, numbers_));
  }
}

const PlainImageReader& PlainImageReader::of(jsi::Runtime& rt) { return kReaders.of(rt); }

PlainImage PlainImageReader::read(jsi::Runtime& rt, const jsi::Object& object) const {
  PlainImage image;
  if (reader_) {
    image.value = reader_->call(rt, object);
    // Read once the function has returned: a getter may call the library, and so the function, again.
    const auto* numbers = reinterpret_cast<const double*>(numbers_->data());
    std::copy(numbers, numbers + kNumberCount, image.numbers);
    image.present = static_cast<unsigned>(numbers[ReadLayout::kPresent]);
    image.wrong = static_cast<int>(numbers[ReadLayout::kWrong]);
    return image;
  }
  for (size_t i = 0; i < kNumberCount; ++i) {
    if (!object.hasProperty(rt, names_[i])) continue;
    jsi::Value value = object.getProperty(rt, names_[i]);
    image.present |= presentBit(i);
    if (!value.isNumber()) {
      image.wrong = static_cast<int>(i);
      image.value = std::move(value);
      return image;
    }
    image.numbers[i] = value.getNumber();
  }
  if (object.hasProperty(rt, names_.back())) {
    image.present |= PlainImage::kBuffer;
    image.value = object.getProperty(rt, names_.back());
  }
  return image;
}

}  // namespace zel::image
