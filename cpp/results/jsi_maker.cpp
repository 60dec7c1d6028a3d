#include <jsi/jsi.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "js/errors.h"
#include "results/result_maker.h"

namespace jsi = facebook::jsi;

namespace zel {
namespace {

// Makes values natively, a JSI call per object, property and element: on an engine that interprets JS (Hermes) this
// costs a fraction of what the compiled builder costs there. Objects and arrays are filled while they have no
// prototype, so that no inherited accessor or setter can take a property or an index, then given the built-in
// prototype taken when the runtime first used the library.
class JsiMaker final : public ResultMaker {
 public:
  explicit JsiMaker(jsi::Runtime& rt)
      : objectPrototype_(rt.global().getPropertyAsObject(rt, "Object").getProperty(rt, "prototype")),
        arrayPrototype_(rt.global().getPropertyAsObject(rt, "Array").getProperty(rt, "prototype")) {}

  void addCases(const ShapeCases& cases) override { pending_.insert(pending_.end(), cases.begin(), cases.end()); }

  jsi::Value newState(jsi::Runtime& rt, const jsi::Function&) override { return jsi::Object(rt); }

  jsi::Value step(jsi::Runtime& rt, TapeSegment& segment, size_t fromEntry, size_t fromUnit, const jsi::Value& images,
                  const jsi::Value&) override {
    takePending(rt);
    Reading in{segment.tape.data(), fromEntry, segment.text.data(), fromUnit, std::nullopt, 0};
    if (images.isObject()) in.images.emplace(images.getObject(rt).getArray(rt));
    for (const size_t count = segment.tape.size(); in.entry < count; ++in.entry) makeEntry(rt, in);
    if (stack_.empty()) return jsi::Value::undefined();
    return jsi::Value(rt, stack_.front());
  }

  void ended(const std::vector<const TapeMemory*>&) override { stack_.clear(); }

 private:
  struct Key {
    jsi::PropNameID name;
    bool number;
  };

  // Where a step reads: the tape's entry (the last one read, once an entry's operands are read), the text's unit, the
  // images handed to it and the next of them.
  struct Reading {
    const double* tape;
    size_t entry;
    const char16_t* text;
    size_t unit;
    std::optional<jsi::Array> images;
    size_t image;

    double operand() { return tape[++entry]; }
    // The next `length` units of the text, the operand.
    std::pair<const char16_t*, size_t> nextText() {
      const auto length = static_cast<size_t>(operand());
      const char16_t* at = text + unit;
      unit += length;
      return {at, length};
    }
  };

  // Makes the entry `in` is at (and its operands) on top of the stack.
  void makeEntry(jsi::Runtime& rt, Reading& in) {
    const auto code = static_cast<std::uint32_t>(in.tape[in.entry]);
    switch (entryKind(code)) {
      case Tape::kNumber:
        stack_.emplace_back(in.operand());
        break;
      case Tape::kString: {
        const auto [units, length] = in.nextText();
        stack_.emplace_back(jsi::String::createFromUtf16(rt, units, length));
        break;
      }
      case Tape::kTrue:
        stack_.emplace_back(true);
        break;
      case Tape::kFalse:
        stack_.emplace_back(false);
        break;
      case Tape::kUndefined:
        stack_.emplace_back();
        break;
      case Tape::kBigInt: {
        const auto [digits, length] = in.nextText();
        stack_.emplace_back(jsi::BigInt::fromInt64(rt, digitsToInt64(digits, length)));
        break;
      }
      case Tape::kImage:
        if (!in.images) throw Error("A result names an image it was not given");
        stack_.push_back(in.images->getValueAtIndex(rt, in.image++));
        break;
      case Tape::kObject:
        makeObject(rt, entryShape(code), in);
        break;
      case Tape::kMap:
        makeMap(rt, static_cast<size_t>(in.operand()));
        break;
      case Tape::kArray:
        makeArray(rt, static_cast<size_t>(in.operand()));
        break;
      default:
        throw Error("A result's tape has an entry the builder does not know");
    }
  }

  // An object of `shape` from the values its entry counts and the numbers that follow it on the tape.
  void makeObject(jsi::Runtime& rt, size_t shape, Reading& in) {
    if (shape >= shapes_.size() || !shapes_[shape]) throw Error("A result names a shape the builder does not know");
    const size_t start = stack_.size() - static_cast<size_t>(in.tape[in.entry + 1]);
    const double* numbers = in.tape + in.entry + 3;
    jsi::Object object = jsi::Object::create(rt, jsi::Value::null());
    size_t value = start;
    for (const Key& key : *shapes_[shape]) {
      if (key.number) {
        object.setProperty(rt, key.name, *numbers++);
      } else {
        object.setProperty(rt, key.name, stack_[value++]);
      }
    }
    object.setPrototype(rt, objectPrototype_);
    in.entry += 2 + static_cast<size_t>(in.tape[in.entry + 2]);
    replaceTop(start, std::move(object));
  }

  // An object of the last `count` keys and values.
  void makeMap(jsi::Runtime& rt, size_t count) {
    const size_t start = stack_.size() - 2 * count;
    jsi::Object object = jsi::Object::create(rt, jsi::Value::null());
    // Without a prototype, a "__proto__" key is a property like any other; a repeated key keeps its place.
    for (size_t k = start; k < stack_.size(); k += 2) object.setProperty(rt, stack_[k].getString(rt), stack_[k + 1]);
    object.setPrototype(rt, objectPrototype_);
    replaceTop(start, std::move(object));
  }

  // An array of the last `length` values.
  void makeArray(jsi::Runtime& rt, size_t length) {
    const size_t start = stack_.size() - length;
    jsi::Array array(rt, length);
    if (length > 0) {
      array.setPrototype(rt, jsi::Value::null());
      for (size_t k = 0; k < length; ++k) array.setValueAtIndex(rt, k, stack_[start + k]);
      array.setPrototype(rt, arrayPrototype_);
    }
    replaceTop(start, std::move(array));
  }

  // The values from `start` on become `value`.
  void replaceTop(size_t start, jsi::Object value) {
    stack_.resize(start);
    stack_.emplace_back(std::move(value));
  }

  static std::int64_t digitsToInt64(const char16_t* digits, size_t length) {
    // Written by ValueWriter::bigint from an int64: a sign and decimal digits, in range. Unsigned arithmetic, so
    // that the most negative value wraps into place.
    const bool negative = length > 0 && digits[0] == u'-';
    std::uint64_t value = 0;
    for (size_t k = negative ? 1 : 0; k < length; ++k)
      value = value * 10 + static_cast<std::uint64_t>(digits[k] - u'0');
    return static_cast<std::int64_t>(negative ? 0 - value : value);
  }

  // Names made on the JS thread, before the first step that needs them.
  void takePending(jsi::Runtime& rt) {
    for (const ShapeCase& shape : pending_) {
      if (shapes_.size() <= shape.shape) shapes_.resize(shape.shape + 1);
      std::vector<Key>& keys = shapes_[shape.shape].emplace();
      for (const ShapeKey& key : shape.keys) keys.push_back({jsi::PropNameID::forAscii(rt, key.name), key.number});
    }
    pending_.clear();
  }

  jsi::Value objectPrototype_;
  jsi::Value arrayPrototype_;
  ShapeCases pending_;                                   // shapes whose names are not made yet
  std::vector<std::optional<std::vector<Key>>> shapes_;  // the keys of each shape met, by shape number
  std::vector<jsi::Value> stack_;                        // the values made so far of the value being made
};

}  // namespace

std::unique_ptr<ResultMaker> makeJsiMaker(jsi::Runtime& rt) { return std::make_unique<JsiMaker>(rt); }

}  // namespace zel
