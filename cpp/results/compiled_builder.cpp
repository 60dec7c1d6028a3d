#include <jsi/jsi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "js/engine.h"
#include "results/result_maker.h"

namespace jsi = facebook::jsi;

namespace zel {
namespace {

// Reads a tape (see tape.h), whose numbers it writes by their names there (`{{kObject}}`, see withTapeNumbers). The
// built-ins it calls are taken when the runtime's state is made, so that a script replacing them later does not change
// results; String.prototype.substring is called as a method while it is still the built-in, which is much faster than
// any other way of calling it. No script code may run inside it, so it never assigns what an inherited accessor or a
// proxy on a prototype could take: its stack is an array without a prototype, arrays are made by slicing the stack,
// descriptors have no prototype, and the method is found by its own descriptor. Each shape's object literal stands in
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
      switch (entry & {{kTapeKindMask}}) {
        case {{kNumber}}:
          stack[sp++] = tape[++i];
          break;
        case {{kString}}: {
          const end = at + (tape[++i] | 0);
          stack[sp++] = plain ? text.substring(at, end) : call(substring, text, at, end);
          at = end;
          break;
        }
        case {{kTrue}}:
          stack[sp++] = true;
          break;
        case {{kFalse}}:
          stack[sp++] = false;
          break;
        case {{kUndefined}}:
          stack[sp++] = undefined;
          break;
        case {{kBigInt}}: {
          const end = at + (tape[++i] | 0);
          stack[sp++] = toBigInt(plain ? text.substring(at, end) : call(substring, text, at, end));
          at = end;
          break;
        }
        case {{kImage}}:
          stack[sp++] = images[image++];
          break;
        case {{kObject}}: {
          const start = sp - (tape[i + 1] | 0);
          const j = i + 3;
          let o;
          switch (entry >> {{kTapeKindBits}}) {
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
        case {{kMap}}: {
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
        case {{kArray}}: {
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

// Calls `text` with each run of `source` between its labels and `label` with the number each `{{name}}` stands for
// (kTapeLabels). False for a label that names nothing or is not closed.
template <typename Text, typename Label>
constexpr bool forEachPiece(std::string_view source, Text&& text, Label&& label) {
  for (size_t at = 0;;) {
    const size_t open = source.find("{{", at);
    if (open == std::string_view::npos) {
      text(source.substr(at));
      return true;
    }
    text(source.substr(at, open - at));
    const size_t close = source.find("}}", open);
    if (close == std::string_view::npos) return false;
    const std::string_view name = source.substr(open + 2, close - open - 2);
    const TapeLabel* found = std::find_if(std::begin(kTapeLabels), std::end(kTapeLabels),
                                          [&](const TapeLabel& known) { return known.name == name; });
    if (found == std::end(kTapeLabels)) return false;
    label(found->value);
    at = close + 2;
  }
}

constexpr bool labelsKnown(std::string_view source) {
  return forEachPiece(
      source, [](std::string_view) {}, [](std::uint32_t) {});
}
static_assert(labelsKnown(kBuilderHead) && labelsKnown(kBuilderTail) && labelsKnown(kBuilderEnd));

std::string withTapeNumbers(std::string_view source) {
  std::string made;
  forEachPiece(
      source, [&](std::string_view piece) { made += piece; },
      [&](std::uint32_t value) { made += std::to_string(value); });
  return made;
}

// The builder's source around its cases, with the tape's numbers in place: made once.
struct BuilderSource {
  std::string head = withTapeNumbers(kBuilderHead);
  std::string tail = withTapeNumbers(kBuilderTail);
  std::string end = withTapeNumbers(kBuilderEnd);
};

const BuilderSource& builderSource() {
  static const BuilderSource source;
  return source;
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
      const BuilderSource& around = builderSource();
      std::string source = around.head;
      source += cases_;
      source += around.tail;
      source += arrayCases();
      source += around.end;
      jsi::Function make = evaluateFunction(rt, std::move(source), "zel-results.js");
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

}  // namespace

std::unique_ptr<ResultMaker> makeCompiledMaker(jsi::Runtime& rt) { return std::make_unique<CompiledMaker>(rt); }

}  // namespace zel
