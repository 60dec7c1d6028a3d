#include "bridge/result_builder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "bridge/errors.h"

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
  return [() => setPrototypeOf([], null), (list) => setPrototypeOf(list, arrayPrototype),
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

std::string ShapeTable::takeNewCases() {
  std::string source;
  for (; made_ < shapes_.size(); ++made_) {
    const Node shape = shapes_[made_];
    std::vector<Node> keys;
    for (Node n = shape; n != kEmpty; n = nodes_[n].parent) keys.push_back(n);
    source += "            case " + std::to_string(nodes_[shape].shape) + ": o = {";
    size_t values = 0;
    size_t numbers = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      const Entry& key = nodes_[keys[keys.size() - 1 - i]];
      if (i > 0) source += ", ";
      // "__proto__": in a literal would set the prototype; a computed key defines a property of that name.
      const bool computed = std::strcmp(key.key, "__proto__") == 0;
      if (computed) source += '[';
      appendQuoted(source, key.key);
      if (computed) source += ']';
      source += key.number ? ": tape[j + " + std::to_string(numbers++) + ']'
                           : ": stack[start + " + std::to_string(values++) + ']';
    }
    source += "}; break;\n";
  }
  return source;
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

ResultBuilder::ResultBuilder(jsi::Runtime& rt)
    : float64Array_(rt.global().getPropertyAsFunction(rt, "Float64Array")),
      builtIns_(builtInsOf(rt)),
      lists_(listFunctions(rt)) {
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
  for (auto& part : parts_) {
    part->clear();
    part->text.trim(kPartKeptUnits);
    part->tape.trim(kPartKeptEntries);
  }
  // Views of memory the tapes gave back go: JS frees the memory once the view is collected.
  std::erase_if(views_, [&](const auto& view) {
    if (view.first.get() == main_.tape.memoryIfAny()) return false;
    return std::none_of(parts_.begin(), parts_.end(),
                        [&](const auto& part) { return view.first.get() == part->tape.memoryIfAny(); });
  });
}

const jsi::Value& ResultBuilder::viewOf(jsi::Runtime& rt, TapeBuffer& tape) {
  const std::shared_ptr<TapeMemory>& memory = tape.memory();
  for (const auto& [viewed, view] : views_) {
    if (viewed == memory) return view;
  }
  views_.emplace_back(memory, float64Array_.callAsConstructor(rt, jsi::ArrayBuffer(rt, memory)));
  return views_.back().second;
}

void ResultBuilder::abandon() { end(); }

jsi::Value ResultBuilder::build(jsi::Runtime& rt, const jsi::Value& images) {
  for (ShapeTable& table : shapes_) addCases(table.takeNewCases());
  return step(rt, main_, 0, 0, images, jsi::Value::undefined(), true);
}

jsi::Value ResultBuilder::newState(jsi::Runtime& rt) { return lists_[2].call(rt); }

jsi::Array ResultBuilder::newList(jsi::Runtime& rt) { return lists_[0].call(rt).asObject(rt).asArray(rt); }

jsi::Array ResultBuilder::toArray(jsi::Runtime& rt, const jsi::Array& list) {
  return lists_[1].call(rt, list).asObject(rt).asArray(rt);
}

void ResultBuilder::addCases(const std::string& cases) {
  if (cases.empty()) return;
  cases_ += cases;
  casesChanged_ = true;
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
  if (casesChanged_) {
    std::string source = kBuilderHead;
    source += cases_;
    source += kBuilderTail;
    source += arrayCases();
    source += kBuilderEnd;
    jsi::Function make = rt.evaluateJavaScript(std::make_shared<jsi::StringBuffer>(std::move(source)), "zel-results.js")
                             .asObject(rt)
                             .asFunction(rt);
    builder_.emplace(
        make.call(rt, static_cast<const jsi::Value*>(builtIns_.data()), builtIns_.size()).asObject(rt).asFunction(rt));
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

}  // namespace zel
