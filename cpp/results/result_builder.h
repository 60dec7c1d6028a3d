#pragma once
// Builds large JS values fast: native code writes a value as a tape (tape.h), and one of two makers (result_maker.h)
// makes the value of it. On an engine that compiles JS, one call of a JS function, compiled per runtime (and again
// when new shapes are met), reads the tape and makes the value. Objects are made by object literals that stand in that
// function, one per shape (the sequence of keys an object has, and which of their values are numbers), so the engine
// allocates each object with its final layout at once. On Hermes the library reads the tape itself and makes the value
// by JSI calls.

#include <jsi/jsi.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "results/tape.h"

namespace zel {

// How a tape becomes a JS value on one engine (see result_maker.h).
class ResultMaker;

// Writes values as tapes and makes them, in the way that is fastest on the runtime's engine, chosen once: by a JS
// function compiled from the shapes met (engines that compile JS to machine code), or natively by JSI calls
// (Hermes, where JSI calls cost less than interpreted JS). Either way every object and array is made with the
// built-ins' prototypes of the runtime's first use and its own data properties, and no accessor, setter or proxy a
// script put on a prototype runs.
class ResultBuilder {
 public:
  explicit ResultBuilder(facebook::jsi::Runtime& rt);
  ResultBuilder(const ResultBuilder&) = delete;
  ResultBuilder& operator=(const ResultBuilder&) = delete;
  ~ResultBuilder();

  // The builder of `rt` (the runtime's data, see js/runtime_state.h). JS thread only.
  static ResultBuilder& of(facebook::jsi::Runtime& rt);

  // Starts a value: the main segment is empty. One value is written at a time. Returns the main segment.
  TapeSegment& begin();
  // The table of shapes of a slot (0 for the JS thread, the others for the threads of jni/java_workers.h).
  ShapeTable& shapes(size_t slot) { return shapes_[slot]; }
  // Segment `i` of those that parts of a value are written into on other threads; empty, and kept from one value to
  // the next. The JS thread takes the segments it needs before the other threads start.
  TapeSegment& part(size_t i);
  // Makes the value written in the main segment, with `images` (a JS array, or undefined) for its kImage entries, and
  // ends it.
  facebook::jsi::Value build(facebook::jsi::Runtime& rt, const facebook::jsi::Value& images);

  // A value made in steps, while its parts are still being written: each step makes the entries of a segment from
  // `fromEntry` on (and its text from `fromUnit` on) on top of those made before, kept in `state` (from newState()).
  // A step returns the value made first (the whole, once the last step is made); the last step ends the value.
  facebook::jsi::Value newState(facebook::jsi::Runtime& rt);
  facebook::jsi::Value step(facebook::jsi::Runtime& rt, TapeSegment& segment, size_t fromEntry, size_t fromUnit,
                            const facebook::jsi::Value& images, const facebook::jsi::Value& state, bool last);
  // A new list of `length` holes for native code to fill by index (an array without a prototype: no index set
  // reaches an inherited accessor), and a list made into an array of this runtime. The builder's images are lists.
  facebook::jsi::Array newList(facebook::jsi::Runtime& rt, size_t length);
  facebook::jsi::Array toArray(facebook::jsi::Runtime& rt, const facebook::jsi::Array& list);
  // Adds cases taken from a slot's table on another thread (ShapeTable::takeNewCases): made before the first step
  // that needs them, and never dropped (the table will not give them again).
  void addCases(const ShapeCases& cases);

  // Ends the value without making it (after an error).
  void abandon();

 private:
  void end();

  // The JS functions of kListsSource (result_builder.cpp).
  struct ListFunctions {
    facebook::jsi::Function newList;   // (length): a list of that many holes
    facebook::jsi::Function toArray;   // (list): the list, an array of this runtime
    facebook::jsi::Function newState;  // (): the state of a value made in steps, for the compiled maker
  };
  static ListFunctions listFunctions(facebook::jsi::Runtime& rt);

  ListFunctions lists_;
  std::unique_ptr<ResultMaker> maker_;
  TapeSegment main_;
  std::vector<std::unique_ptr<TapeSegment>> parts_;
  std::vector<ShapeTable> shapes_;
  bool writing_ = false;
};

}  // namespace zel
