#include "results/result_builder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "js/engine.h"
#include "js/errors.h"
#include "js/runtime_state.h"
#include "results/result_maker.h"

namespace jsi = facebook::jsi;

namespace zel {
namespace {

// Memory this large is given back after the value that needed it, instead of being kept for the next one.
// A part of a large value (at most 24 of them) keeps less.
constexpr size_t kKeptEntries = size_t{2} << 20;       // 16 MiB
constexpr size_t kKeptUnits = size_t{4} << 20;         // 8 MiB
constexpr size_t kPartKeptEntries = size_t{64} << 10;  // 512 KiB
constexpr size_t kPartKeptUnits = size_t{128} << 10;   // 256 KiB

// Lists the library fills from native code (arrays without a prototype, where no setting of an index reaches an
// inherited accessor), made into arrays when JS gets them, and the states of values made in steps: made by the
// three functions it returns, in the order of ResultBuilder::ListFunctions.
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

const RuntimeData<ResultBuilder> kBuilders;

}  // namespace

ResultBuilder& ResultBuilder::of(jsi::Runtime& rt) { return kBuilders.of(rt); }

ResultBuilder::ListFunctions ResultBuilder::listFunctions(jsi::Runtime& rt) {
  jsi::Object global = rt.global();
  jsi::Array made = evaluateFunction(rt, kListsSource, "zel-lists.js")
                        .call(rt, global.getPropertyAsObject(rt, "Object").getProperty(rt, "setPrototypeOf"),
                              global.getPropertyAsObject(rt, "Array").getProperty(rt, "prototype"))
                        .asObject(rt)
                        .asArray(rt);
  const auto function = [&](size_t i) { return made.getValueAtIndex(rt, i).asObject(rt).asFunction(rt); };
  return {function(0), function(1), function(2)};
}

ResultBuilder::ResultBuilder(jsi::Runtime& rt) : lists_(listFunctions(rt)) {
  maker_ = jsiCallsBeatCompiledJs(rt) ? makeJsiMaker(rt) : makeCompiledMaker(rt);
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

jsi::Value ResultBuilder::newState(jsi::Runtime& rt) { return maker_->newState(rt, lists_.newState); }

jsi::Array ResultBuilder::newList(jsi::Runtime& rt, size_t length) {
  return lists_.newList.call(rt, static_cast<double>(length)).asObject(rt).asArray(rt);
}

jsi::Array ResultBuilder::toArray(jsi::Runtime& rt, const jsi::Array& list) {
  return lists_.toArray.call(rt, list).asObject(rt).asArray(rt);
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
