#pragma once
// Builds large JS values fast: native code writes a value as a tape of numbers (a Float64Array over memory of the
// library's own) and one text holding all of its strings, and one call of a JS function, compiled per runtime (and
// again when new shapes are met), reads the tape and makes the value. Objects are made by object literals that stand
// in that function, one per shape (the sequence of keys an object has, and which of their values are numbers), so
// the engine allocates each object with its final layout at once. Made this way,
// thousands of objects cost one call into the engine and about a tenth of what setting them property by property
// costs, and less than half of what JSON.parse of the same value costs.
//
// The tape, entry by entry (an entry is a double; some take the next one as their operand):
//   kNumber, value        the number (any double: NaN, infinities and -0 stay what they are)
//   kString, length       the next `length` code units of the text
//   kTrue, kFalse, kUndefined
//   kBigInt, length       a BigInt from the decimal digits that are the next `length` code units of the text
//   kImage                the next of the images handed to build()
//   kObject + 16 * shape, count, n, n numbers   an object of that shape from the last `count` values and its own
//                         numbers, which follow here
//   kMap, count           an object from the last 2 * `count` values: key, value, key, value...; any keys, each an
//                         own data property ("__proto__" included), a repeated key keeping its first place
//   kArray, count         an array of the last `count` values
// Values come before the container that holds them, so the value last made is the whole.

#include <jsi/jsi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/text_buffer.h"

namespace zel {

enum class Tape : std::uint8_t {
  kNumber = 0,
  kString = 1,
  kTrue = 2,
  kFalse = 3,
  kUndefined = 5,
  kBigInt = 6,
  kImage = 7,
  kObject = 8,
  kMap = 9,
  kArray = 10,
};

// One key of a shape: the library's own name, and whether its value is a number (carried by the object's entry).
struct ShapeKey {
  const char* name;
  bool number;
};
// A shape met for the first time: its number, and its keys in order.
struct ShapeCase {
  std::uint32_t shape;
  std::vector<ShapeKey> keys;
};
using ShapeCases = std::vector<ShapeCase>;

// The shapes of objects met so far: a tree of keys from an empty object, each node a shape once an object ends there.
// Keys are the library's own names, strings with static storage: their addresses tell them apart. A key's value is
// either a number, which the object's own entry carries, or any other value, taken from those made before. Each thread
// that writes a part of one value has a table of its own (its slot); shape numbers are shared out among the slots.
class ShapeTable {
 public:
  using Node = std::uint32_t;
  static constexpr Node kEmpty = 0;
  static constexpr std::uint32_t kSlots = 5;

  explicit ShapeTable(std::uint32_t slot = 0);
  // The shape of an object of `node`'s keys and then `key`, whose value is a number or not.
  Node withKey(Node node, const char* key, bool number);
  // The shape number of the objects with `node`'s keys.
  std::uint32_t shapeOf(Node node);
  // The shapes met since the last call, for the builder to make objects of. Only the thread that writes with this
  // table calls it.
  ShapeCases takeNewCases();

 private:
  struct Entry {
    const char* key;  // null for the empty object
    bool number;      // whether the key's value is a number
    Node parent;
    std::int64_t shape = -1;
    Node lastChild = kEmpty;  // the child found last: objects of one shape follow each other
    std::vector<Node> children;
  };
  std::uint32_t slot_;
  std::vector<Entry> nodes_;
  std::vector<Node> shapes_;  // the node of each shape of this slot
  std::uint32_t made_ = 0;    // shapes whose functions exist
};

class TapeMemory;

// A growing tape in memory that JS can see.
class TapeBuffer {
 public:
  TapeBuffer();
  ~TapeBuffer();
  TapeBuffer(const TapeBuffer&) = delete;
  TapeBuffer& operator=(const TapeBuffer&) = delete;

  // Room for `n` more entries at the end.
  double* extend(size_t n) {
    if (size_ + n > capacity_) grow(size_ + n);
    double* at = entries_ + size_;
    size_ += n;
    return at;
  }
  void clear() { size_ = 0; }
  // Frees the memory when it holds more than `entries`.
  void trim(size_t entries);
  size_t size() const { return size_; }
  const double* data() const { return entries_; }
  // The memory, replaced when the tape grows.
  const std::shared_ptr<TapeMemory>& memory();
  const TapeMemory* memoryIfAny() const { return memory_.get(); }

 private:
  void grow(size_t needed);

  std::shared_ptr<TapeMemory> memory_;
  double* entries_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// What one writer writes: the tape, and the text its strings are read from.
struct TapeSegment {
  TapeBuffer tape;
  TextBuffer text;
  void clear() {
    tape.clear();
    text.clear();
  }
};

// Whether JSI calls cost less than JS compiled by the engine: true on an engine that interprets JS (Hermes).
bool jsiCallsBeatCompiledJs(facebook::jsi::Runtime& rt);

// How a tape becomes a JS value on one engine (see result_builder.cpp).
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

  // Starts a value: the main segment is empty. One value is written at a time. Returns the main segment.
  TapeSegment& begin();
  // The table of shapes of a slot (0 for the JS thread, the others for the threads of java_workers.h).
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

  std::array<facebook::jsi::Function, 3> lists_;  // makes a list, makes a list an array, makes a state
  std::unique_ptr<ResultMaker> maker_;
  TapeSegment main_;
  std::vector<std::unique_ptr<TapeSegment>> parts_;
  std::vector<ShapeTable> shapes_;
  bool writing_ = false;
};

}  // namespace zel
