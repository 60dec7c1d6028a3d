#include "results/result_builder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "js/errors.h"

namespace jsi = facebook::jsi;

namespace zel {
namespace {

// Memory this large is given back after the value that needed it, instead of being kept for the next one.
// A part of a large value (at most 24 of them) keeps less.
constexpr size_t kKeptEntries = size_t{2} << 20;       // 16 MiB
constexpr size_t kKeptUnits = size_t{4} << 20;         // 8 MiB
constexpr size_t kPartKeptEntries = size_t{64} << 10;  // 512 KiB
constexpr size_t kPartKeptUnits = size_t{128} << 10;   // 256 KiB

// Reads a tape (see result_builder.h). The built-ins it calls are taken when the runtime's state is made, so that a
// script replacing them later does not change results; String.prototype.substring is called as a method while it is
// still the built-in, which is much faster than any other way of calling it. No script code may run inside it, so it
// never assigns what an inherited accessor or a proxy on a prototype could take: its stack is an array without a
// prototype, arrays are made by slicing the stack, descriptors have no prototype, and the method is found by its own
// descriptor. Each shape's object literal stands in
// the function itself, so the engine makes every object at its own allocation site with no call: the function is
// made again whenever a value brings shapes not met before.
constexpr const char* kBuilderHead = R"js(
(function (substring, toBigInt, defineProperty, call, setPrototypeOf, slice, describe, stringPrototype) {
  'use strict';
  const own = (o, k, v) =>
      defineProperty(o, k, {__proto__: null, value: v, writable: true, enumerable: true, configurable: true});
  return function buildResult(tape, from, count, text, images, state) {
    const method = describe(stringPrototype, 'substring');
    const plain = method !== undefined && setPrototypeOf(method, null).value === substring;
    const stack = state === undefined ? setPrototypeOf([], null) : state.stack;
    let sp = state === undefined ? 0 : state.sp;
    let at = 0;
    let image = 0;
    for (let i = from; i < count; i++) {
      const entry = tape[i];
      // Counts and lengths are read as int32 (`| 0`), so that every index stays an integer for the JIT.
      switch (entry & 15) {
        case 0:
          stack[sp++] = tape[++i];
          break;
        case 1: {
          const end = at + (tape[++i] | 0);
          stack[sp++] = plain ? text.substring(at, end) : call(substring, text, at, end);
          at = end;
          break;
        }
        case 2:
          stack[sp++] = true;
          break;
        case 3:
          stack[sp++] = false;
          break;
        case 5:
          stack[sp++] = undefined;
          break;
        case 6: {
          const end = at + (tape[++i] | 0);
          stack[sp++] = toBigInt(plain ? text.substring(at, end) : call(substring, text, at, end));
          at = end;
          break;
        }
        case 7:
          stack[sp++] = images[image++];
          break;
        case 8: {
          const start = sp - (tape[i + 1] | 0);
          const j = i + 3;
          let o;
          switch (entry >> 4) {
)js";

// Then one case per shape known, `case N: o = {...}; break;`, and:
constexpr const char* kBuilderTail = R"js(
            default:
              throw new Error('zel: a result names a shape the builder does not know');
          }
          i += 2 + (tape[i + 2] | 0);
          sp = start;
          stack[sp++] = o;
          break;
        }
        case 9: {
          const start = sp - 2 * (tape[++i] | 0);
          const o = {};
          for (let j = start; j < sp; j += 2) {
            const key = stack[j];
            // Assignment would reach an inherited accessor ("__proto__") or fail on a frozen inherited property.
            if (key in o) own(o, key, stack[j + 1]);
            else o[key] = stack[j + 1];
          }
          sp = start;
          stack[sp++] = o;
          break;
        }
        case 10: {
          const start = sp - (tape[++i] | 0);
          let a;
          switch (sp - start) {
)js";

// Then `case N: a = [stack[start], ...]; break;` for the short lengths (a literal is made fastest), and:
constexpr const char* kBuilderEnd = R"js(
            default:
              a = call(slice, stack, start, sp);
          }
          sp = start;
          stack[sp++] = a;
          break;
        }
      }
    }
    if (state !== undefined) state.sp = sp;
    return stack[0];
  };
})
)js";

// Lists the library fills from native code (arrays without a prototype, where no setting of an index reaches an
// inherited accessor), made into arrays when JS gets them, and the states of values made in steps.
constexpr const char* kListsSource = R"js(
(function (setPrototypeOf, arrayPrototype) {
  'use strict';
  const list = (length) => {
    const made = setPrototypeOf([], null);
    made.length = length;
    return made;
  };
  return [list, (made) => setPrototypeOf(made, arrayPrototype),
          () => ({stack: setPrototypeOf([], null), sp: 0})];
})
)js";

jsi::Function evaluateFunction(jsi::Runtime& rt, const char* source, const char* name) {
  return rt.evaluateJavaScript(std::make_shared<jsi::StringBuffer>(source), name).asObject(rt).asFunction(rt);
}

std::vector<jsi::Value> builtInsOf(jsi::Runtime& rt) {
  jsi::Object global = rt.global();
  jsi::Object object = global.getPropertyAsObject(rt, "Object");
  jsi::Object stringPrototype = global.getPropertyAsObject(rt, "String").getPropertyAsObject(rt, "prototype");
  std::vector<jsi::Value> builtIns;
  builtIns.push_back(stringPrototype.getProperty(rt, "substring"));
  builtIns.push_back(global.getProperty(rt, "BigInt"));
  builtIns.push_back(object.getProperty(rt, "defineProperty"));
  builtIns.push_back(
      evaluateFunction(rt, "(function () { const c = Function.prototype.call; return c.bind(c); })", "zel-call.js")
          .call(rt));
  builtIns.push_back(object.getProperty(rt, "setPrototypeOf"));
  builtIns.push_back(
      global.getPropertyAsObject(rt, "Array").getPropertyAsObject(rt, "prototype").getProperty(rt, "slice"));
  builtIns.push_back(object.getProperty(rt, "getOwnPropertyDescriptor"));
  builtIns.push_back(std::move(stringPrototype));
  return builtIns;
}

std::array<jsi::Function, 3> listFunctions(jsi::Runtime& rt) {
  jsi::Object global = rt.global();
  jsi::Array made = evaluateFunction(rt, kListsSource, "zel-lists.js")
                        .call(rt, global.getPropertyAsObject(rt, "Object").getProperty(rt, "setPrototypeOf"),
                              global.getPropertyAsObject(rt, "Array").getProperty(rt, "prototype"))
                        .asObject(rt)
                        .asArray(rt);
  return {made.getValueAtIndex(rt, 0).asObject(rt).asFunction(rt),
          made.getValueAtIndex(rt, 1).asObject(rt).asFunction(rt),
          made.getValueAtIndex(rt, 2).asObject(rt).asFunction(rt)};
}

// Arrays up to this length are made by a literal; longer ones by slicing the stack.
constexpr size_t kLiteralArrays = 16;

std::string arrayCases() {
  std::string source;
  for (size_t n = 0; n <= kLiteralArrays; ++n) {
    source += "            case " + std::to_string(n) + ": a = [";
    for (size_t k = 0; k < n; ++k) source += (k > 0 ? ", stack[start + " : "stack[start + ") + std::to_string(k) + ']';
    source += "]; break;\n";
  }
  return source;
}

void appendQuoted(std::string& out, const char* key) {
  out += '"';
  for (const char* c = key; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
  out += '"';
}

// `case N: o = {...}; break;`: the object of a shape from the values on the stack from `start` on and its numbers on
// the tape from `j` on.
std::string caseSource(const ShapeCase& shape) {
  std::string source = "            case " + std::to_string(shape.shape) + ": o = {";
  size_t values = 0;
  size_t numbers = 0;
  for (size_t i = 0; i < shape.keys.size(); ++i) {
    const ShapeKey& key = shape.keys[i];
    if (i > 0) source += ", ";
    // "__proto__": in a literal would set the prototype; a computed key defines a property of that name.
    const bool computed = std::strcmp(key.name, "__proto__") == 0;
    if (computed) source += '[';
    appendQuoted(source, key.name);
    if (computed) source += ']';
    source += key.number ? ": tape[j + " + std::to_string(numbers++) + ']'
                         : ": stack[start + " + std::to_string(values++) + ']';
  }
  source += "}; break;\n";
  return source;
}

}  // namespace

// The tape's memory, which JS sees through a Float64Array. The engine may free it on any thread; it holds no JS value.
class TapeMemory final : public jsi::MutableBuffer {
 public:
  explicit TapeMemory(size_t entries) : entries_(new double[entries]), size_(entries * sizeof(double)) {}
  size_t size() const override { return size_; }
  uint8_t* data() override { return reinterpret_cast<uint8_t*>(entries_.get()); }
  double* entries() { return entries_.get(); }

 private:
  std::unique_ptr<double[]> entries_;
  size_t size_;
};

// How a tape becomes a value: the builder's cases are added as shapes are met, then values are made step by step
// (see ResultBuilder::step).
class ResultMaker {
 public:
  virtual ~ResultMaker() = default;
  virtual void addCases(const ShapeCases& cases) = 0;
  virtual jsi::Value newState(jsi::Runtime& rt, const jsi::Function& makeState) = 0;
  virtual jsi::Value step(jsi::Runtime& rt, TapeSegment& segment, size_t fromEntry, size_t fromUnit,
                          const jsi::Value& images, const jsi::Value& state) = 0;
  // The value is over; `live` are the tapes' memories kept for the next one.
  virtual void ended(const std::vector<const TapeMemory*>& live) = 0;
};

namespace {

// Makes values by one call of a JS function compiled from the shapes met: on an engine that compiles JS to machine
// code this costs a fraction of what a JSI call per property costs.
class CompiledMaker final : public ResultMaker {
 public:
  explicit CompiledMaker(jsi::Runtime& rt)
      : float64Array_(rt.global().getPropertyAsFunction(rt, "Float64Array")), builtIns_(builtInsOf(rt)) {}

  void addCases(const ShapeCases& cases) override {
    for (const ShapeCase& shape : cases) cases_ += caseSource(shape);
    if (!cases.empty()) casesChanged_ = true;
  }

  jsi::Value newState(jsi::Runtime& rt, const jsi::Function& makeState) override { return makeState.call(rt); }

  jsi::Value step(jsi::Runtime& rt, TapeSegment& segment, size_t fromEntry, size_t fromUnit, const jsi::Value& images,
                  const jsi::Value& state) override {
    if (casesChanged_) {
      std::string source = kBuilderHead;
      source += cases_;
      source += kBuilderTail;
      source += arrayCases();
      source += kBuilderEnd;
      jsi::Function make = evaluateFunction(rt, source.c_str(), "zel-results.js");
      builder_.emplace(make.call(rt, static_cast<const jsi::Value*>(builtIns_.data()), builtIns_.size())
                           .asObject(rt)
                           .asFunction(rt));
      casesChanged_ = false;
    }
    const TextBuffer& text = segment.text;
    const jsi::Value args[] = {
        jsi::Value(rt, viewOf(rt, segment.tape)),
        jsi::Value(static_cast<double>(fromEntry)),
        jsi::Value(static_cast<double>(segment.tape.size())),
        jsi::String::createFromUtf16(rt, text.size() > fromUnit ? text.data() + fromUnit : u"", text.size() - fromUnit),
        jsi::Value(rt, images),
        jsi::Value(rt, state),
    };
    return builder_->call(rt, args, std::size(args));
  }

  void ended(const std::vector<const TapeMemory*>& live) override {
    // Views of memory the tapes gave back go: JS frees the memory once the view is collected.
    std::erase_if(
        views_, [&](const auto& view) { return std::find(live.begin(), live.end(), view.first.get()) == live.end(); });
  }

 private:
  const jsi::Value& viewOf(jsi::Runtime& rt, TapeBuffer& tape) {
    const std::shared_ptr<TapeMemory>& memory = tape.memory();
    for (const auto& [viewed, view] : views_) {
      if (viewed == memory) return view;
    }
    views_.emplace_back(memory, float64Array_.callAsConstructor(rt, jsi::ArrayBuffer(rt, memory)));
    return views_.back().second;
  }

  jsi::Function float64Array_;
  std::vector<jsi::Value> builtIns_;  // what the builder calls (see kBuilderHead)
  std::string cases_;                 // the builder's cases, one per shape met
  bool casesChanged_ = true;          // the builder is made again before it runs
  std::optional<jsi::Function> builder_;
  std::vector<std::pair<std::shared_ptr<TapeMemory>, jsi::Value>> views_;  // Float64Arrays of the tapes
};

// Makes values natively, a JSI call per object, property and element: on an engine that interprets JS (Hermes) this
// costs a fraction of what the compiled builder costs there. Objects and arrays are filled while they have no
// prototype, so that no inherited accessor or setter can take a property or an index, then given the built-in
// prototype taken when the runtime first used the library.
class NativeMaker final : public ResultMaker {
 public:
  explicit NativeMaker(jsi::Runtime& rt)
      : objectPrototype_(rt.global().getPropertyAsObject(rt, "Object").getProperty(rt, "prototype")),
        arrayPrototype_(rt.global().getPropertyAsObject(rt, "Array").getProperty(rt, "prototype")) {}

  void addCases(const ShapeCases& cases) override { pending_.insert(pending_.end(), cases.begin(), cases.end()); }

  jsi::Value newState(jsi::Runtime& rt, const jsi::Function&) override { return jsi::Object(rt); }

  jsi::Value step(jsi::Runtime& rt, TapeSegment& segment, size_t fromEntry, size_t fromUnit, const jsi::Value& images,
                  const jsi::Value&) override {
    takePending(rt);
    const double* tape = segment.tape.data();
    const size_t count = segment.tape.size();
    const char16_t* text = segment.text.data();
    size_t at = fromUnit;
    std::optional<jsi::Array> imageList;
    if (images.isObject()) imageList.emplace(images.getObject(rt).getArray(rt));
    size_t image = 0;
    const jsi::Value null = jsi::Value::null();
    for (size_t i = fromEntry; i < count; ++i) {
      const double entry = tape[i];
      const auto code = static_cast<std::uint32_t>(entry);
      switch (static_cast<Tape>(code & 15)) {
        case Tape::kNumber:
          stack_.emplace_back(tape[++i]);
          break;
        case Tape::kString: {
          const auto length = static_cast<size_t>(tape[++i]);
          stack_.emplace_back(jsi::String::createFromUtf16(rt, text + at, length));
          at += length;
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
          const auto length = static_cast<size_t>(tape[++i]);
          stack_.emplace_back(jsi::BigInt::fromInt64(rt, digitsToInt64(text + at, length)));
          at += length;
          break;
        }
        case Tape::kImage:
          if (!imageList) throw Error("A result names an image it was not given");
          stack_.push_back(imageList->getValueAtIndex(rt, image++));
          break;
        case Tape::kObject: {
          const size_t shape = code >> 4;
          if (shape >= shapes_.size() || !shapes_[shape])
            throw Error("A result names a shape the builder does not know");
          const size_t start = stack_.size() - static_cast<size_t>(tape[i + 1]);
          const double* numbers = tape + i + 3;
          jsi::Object object = jsi::Object::create(rt, null);
          size_t value = start;
          for (const Key& key : *shapes_[shape]) {
            if (key.number) {
              object.setProperty(rt, key.name, *numbers++);
            } else {
              object.setProperty(rt, key.name, stack_[value++]);
            }
          }
          object.setPrototype(rt, objectPrototype_);
          i += 2 + static_cast<size_t>(tape[i + 2]);
          replaceTop(start, std::move(object));
          break;
        }
        case Tape::kMap: {
          const size_t start = stack_.size() - 2 * static_cast<size_t>(tape[++i]);
          jsi::Object object = jsi::Object::create(rt, null);
          // Without a prototype, a "__proto__" key is a property like any other; a repeated key keeps its place.
          for (size_t k = start; k < stack_.size(); k += 2)
            object.setProperty(rt, stack_[k].getString(rt), stack_[k + 1]);
          object.setPrototype(rt, objectPrototype_);
          replaceTop(start, std::move(object));
          break;
        }
        case Tape::kArray: {
          const auto length = static_cast<size_t>(tape[++i]);
          const size_t start = stack_.size() - length;
          jsi::Array array(rt, length);
          if (length > 0) {
            array.setPrototype(rt, null);
            for (size_t k = 0; k < length; ++k) array.setValueAtIndex(rt, k, stack_[start + k]);
            array.setPrototype(rt, arrayPrototype_);
          }
          replaceTop(start, std::move(array));
          break;
        }
        default:
          throw Error("A result's tape has an entry the builder does not know");
      }
    }
    if (stack_.empty()) return jsi::Value::undefined();
    return jsi::Value(rt, stack_.front());
  }

  void ended(const std::vector<const TapeMemory*>&) override { stack_.clear(); }

 private:
  struct Key {
    jsi::PropNameID name;
    bool number;
  };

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

bool jsiCallsBeatCompiledJs(jsi::Runtime& rt) { return rt.description().find("Hermes") != std::string::npos; }

ShapeTable::ShapeTable(std::uint32_t slot) : slot_(slot) { nodes_.push_back({nullptr, false, 0, -1, kEmpty, {}}); }

ShapeTable::Node ShapeTable::withKey(Node node, const char* key, bool number) {
  Entry& entry = nodes_[node];
  const auto is = [&](Node n) { return nodes_[n].key == key && nodes_[n].number == number; };
  if (entry.lastChild != kEmpty && is(entry.lastChild)) return entry.lastChild;
  for (Node child : entry.children) {
    if (is(child)) return entry.lastChild = child;
  }
  const auto child = static_cast<Node>(nodes_.size());
  entry.children.push_back(child);
  entry.lastChild = child;
  nodes_.push_back({key, number, node, -1, kEmpty, {}});  // `entry` is not used after this
  return child;
}

std::uint32_t ShapeTable::shapeOf(Node node) {
  Entry& entry = nodes_[node];
  if (entry.shape < 0) {
    entry.shape = static_cast<std::int64_t>(shapes_.size()) * kSlots + slot_;
    shapes_.push_back(node);
  }
  return static_cast<std::uint32_t>(entry.shape);
}

ShapeCases ShapeTable::takeNewCases() {
  ShapeCases cases;
  for (; made_ < shapes_.size(); ++made_) {
    const Node shape = shapes_[made_];
    ShapeCase& made = cases.emplace_back();
    made.shape = static_cast<std::uint32_t>(nodes_[shape].shape);
    for (Node n = shape; n != kEmpty; n = nodes_[n].parent) made.keys.push_back({nodes_[n].key, nodes_[n].number});
    std::reverse(made.keys.begin(), made.keys.end());
  }
  return cases;
}

TapeBuffer::TapeBuffer() = default;
TapeBuffer::~TapeBuffer() = default;

void TapeBuffer::grow(size_t needed) {
  size_t capacity = capacity_ == 0 ? 4096 : capacity_;
  while (capacity < needed) capacity *= 2;
  auto memory = std::make_shared<TapeMemory>(capacity);
  if (size_ > 0) std::memcpy(memory->entries(), entries_, size_ * sizeof(double));
  memory_ = std::move(memory);
  entries_ = memory_->entries();
  capacity_ = capacity;
}

void TapeBuffer::trim(size_t entries) {
  if (capacity_ <= entries) return;
  memory_.reset();
  entries_ = nullptr;
  size_ = capacity_ = 0;
}

const std::shared_ptr<TapeMemory>& TapeBuffer::memory() {
  if (!memory_) grow(1);
  return memory_;
}

ResultBuilder::ResultBuilder(jsi::Runtime& rt) : lists_(listFunctions(rt)) {
  if (jsiCallsBeatCompiledJs(rt)) {
    maker_ = std::make_unique<NativeMaker>(rt);
  } else {
    maker_ = std::make_unique<CompiledMaker>(rt);
  }
  for (std::uint32_t slot = 0; slot < ShapeTable::kSlots; ++slot) shapes_.emplace_back(slot);
}

ResultBuilder::~ResultBuilder() = default;

TapeSegment& ResultBuilder::begin() {
  if (writing_) throw Error("A result is already being made");
  writing_ = true;
  main_.clear();
  return main_;
}

TapeSegment& ResultBuilder::part(size_t i) {
  while (parts_.size() <= i) parts_.push_back(std::make_unique<TapeSegment>());
  TapeSegment& segment = *parts_[i];
  segment.clear();
  return segment;
}

void ResultBuilder::end() {
  writing_ = false;
  main_.clear();
  main_.text.trim(kKeptUnits);
  main_.tape.trim(kKeptEntries);
  std::vector<const TapeMemory*> live = {main_.tape.memoryIfAny()};
  for (auto& part : parts_) {
    part->clear();
    part->text.trim(kPartKeptUnits);
    part->tape.trim(kPartKeptEntries);
    live.push_back(part->tape.memoryIfAny());
  }
  maker_->ended(live);
}

void ResultBuilder::abandon() { end(); }

jsi::Value ResultBuilder::build(jsi::Runtime& rt, const jsi::Value& images) {
  for (ShapeTable& table : shapes_) addCases(table.takeNewCases());
  return step(rt, main_, 0, 0, images, jsi::Value::undefined(), true);
}

jsi::Value ResultBuilder::newState(jsi::Runtime& rt) { return maker_->newState(rt, lists_[2]); }

jsi::Array ResultBuilder::newList(jsi::Runtime& rt, size_t length) {
  return lists_[0].call(rt, static_cast<double>(length)).asObject(rt).asArray(rt);
}

jsi::Array ResultBuilder::toArray(jsi::Runtime& rt, const jsi::Array& list) {
  return lists_[1].call(rt, list).asObject(rt).asArray(rt);
}

void ResultBuilder::addCases(const ShapeCases& cases) {
  if (!cases.empty()) maker_->addCases(cases);
}

jsi::Value ResultBuilder::step(jsi::Runtime& rt, TapeSegment& segment, size_t fromEntry, size_t fromUnit,
                               const jsi::Value& images, const jsi::Value& state, bool last) {
  struct Ending {
    ResultBuilder& builder;
    bool last;
    ~Ending() {
      if (last) builder.end();
    }
  } ending{*this, last};
  addCases(shapes_[0].takeNewCases());  // the JS thread's own table
  return maker_->step(rt, segment, fromEntry, fromUnit, images, state);
}

}  // namespace zel
