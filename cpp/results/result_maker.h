#pragma once
// How a tape becomes a JS value on one engine: the interface of the two makers a ResultBuilder chooses between.

#include <jsi/jsi.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "results/tape.h"

namespace zel {

// How a tape becomes a value: the builder's cases are added as shapes are met, then values are made step by step
// (see ResultBuilder::step).
class ResultMaker {
 public:
  virtual ~ResultMaker() = default;
  virtual void addCases(const ShapeCases& cases) = 0;
  virtual facebook::jsi::Value newState(facebook::jsi::Runtime& rt, const facebook::jsi::Function& makeState) = 0;
  virtual facebook::jsi::Value step(facebook::jsi::Runtime& rt, TapeSegment& segment, size_t fromEntry, size_t fromUnit,
                                    const facebook::jsi::Value& images, const facebook::jsi::Value& state) = 0;
  // The value is over; `live` are the tapes' memories kept for the next one.
  virtual void ended(const std::vector<const TapeMemory*>& live) = 0;
};

// By one call of the compiled builder, a JS function compiled from the shapes met (the compiled maker,
// compiled_maker.cpp; its JS in compiled_builder.js): engines that compile JS.
std::unique_ptr<ResultMaker> makeCompiledMaker(facebook::jsi::Runtime& rt);
// By JSI calls, natively (the JSI maker, jsi_maker.cpp): Hermes, where JSI calls cost less than interpreted JS.
std::unique_ptr<ResultMaker> makeJsiMaker(facebook::jsi::Runtime& rt);

}  // namespace zel
