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
#include "results/compiled_builder.js.h"
#include "results/result_maker.h"

namespace jsi = facebook::jsi;

namespace zel {
namespace {

// The builder's source, from compiled_builder.js (which says how it is made): the file without its leading comment,
// in three pieces around the lines where the cases of shapes and of short arrays go.
struct BuilderPieces {
  std::string_view head;
  std::string_view tail;
  std::string_view end;
  bool found = false;  // both lines, once each
};

// `source` without its lines that begin with "//".
constexpr std::string_view withoutLeadingComment(std::string_view source) {
  while (source.starts_with("//")) {
    const size_t line = source.find('\n');
    source.remove_prefix(line == std::string_view::npos ? source.size() : line + 1);
  }
  return source;
}

// The text before the line of `source` that holds `mark` (and nothing else after its indent), and the text after it.
struct AroundLine {
  std::string_view before;
  std::string_view after;
  bool found = false;
};
constexpr AroundLine aroundLine(std::string_view source, std::string_view mark) {
  const size_t at = source.find(mark);
  if (at == std::string_view::npos || source.find(mark, at + 1) != std::string_view::npos) return {};
  const size_t lineStart = source.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
  const size_t lineEnd = at + mark.size();
  if (source.find_first_not_of(' ', lineStart) != at || lineEnd >= source.size() || source[lineEnd] != '\n') return {};
  return {source.substr(0, lineStart), source.substr(lineEnd + 1), true};
}

constexpr BuilderPieces builderPieces(std::string_view file) {
  const AroundLine shapes = aroundLine(withoutLeadingComment(file), "// @shapeCases");
  const AroundLine arrays = aroundLine(shapes.after, "// @arrayCases");
  return {shapes.before, arrays.before, arrays.after, shapes.found && arrays.found};
}
constexpr BuilderPieces kBuilderPieces = builderPieces(kCompiledBuilderJs);
static_assert(kBuilderPieces.found, "compiled_builder.js holds the lines // @shapeCases and // @arrayCases, once each");

constexpr bool isNameUnit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Calls `text` with each run of `source` between its labels and `label` with the number each `$name` stands for
// (kTapeLabels). False for a label that names nothing.
template <typename Text, typename Label>
constexpr bool forEachPiece(std::string_view source, Text&& text, Label&& label) {
  for (size_t at = 0;;) {
    const size_t sign = source.find('$', at);
    if (sign == std::string_view::npos) {
      text(source.substr(at));
      return true;
    }
    text(source.substr(at, sign - at));
    size_t after = sign + 1;
    while (after < source.size() && isNameUnit(source[after])) ++after;
    const std::string_view name = source.substr(sign + 1, after - sign - 1);
    const TapeLabel* found = std::find_if(std::begin(kTapeLabels), std::end(kTapeLabels),
                                          [&](const TapeLabel& known) { return known.name == name; });
    if (found == std::end(kTapeLabels)) return false;
    label(found->value);
    at = after;
  }
}

constexpr bool labelsKnown(std::string_view source) {
  return forEachPiece(
      source, [](std::string_view) {}, [](std::uint32_t) {});
}
static_assert(labelsKnown(kBuilderPieces.head) && labelsKnown(kBuilderPieces.tail) && labelsKnown(kBuilderPieces.end),
              "every $name in compiled_builder.js is one of kTapeLabels");

std::string withTapeNumbers(std::string_view source) {
  std::string made;
  forEachPiece(
      source, [&](std::string_view piece) { made += piece; },
      [&](std::uint32_t value) { made += std::to_string(value); });
  return made;
}

// The builder's source around its cases, with the tape's numbers in place: made once.
struct BuilderSource {
  std::string head = withTapeNumbers(kBuilderPieces.head);
  std::string tail = withTapeNumbers(kBuilderPieces.tail);
  std::string end = withTapeNumbers(kBuilderPieces.end);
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
  std::vector<jsi::Value> builtIns_;  // what the builder is given (see compiled_builder.js)
  std::string cases_;                 // the builder's cases, one per shape met
  bool casesChanged_ = true;          // the builder is made again before it runs
  std::optional<jsi::Function> builder_;
  std::vector<std::pair<std::shared_ptr<TapeMemory>, jsi::Value>> views_;  // Float64Arrays of the tapes
};

}  // namespace

std::unique_ptr<ResultMaker> makeCompiledMaker(jsi::Runtime& rt) { return std::make_unique<CompiledMaker>(rt); }

}  // namespace zel
