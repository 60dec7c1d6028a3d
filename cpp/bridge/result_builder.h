#pragma once
// Builds large JS values fast: native code writes a value as a tape of numbers (a Float64Array over memory of the
// library's own) and one text holding all of its strings, and one call of a JS function, compiled once per runtime,
// reads the tape and makes the value. Objects are made by object literals, one small function per shape (the
// sequence of keys an object has), so the engine allocates each object with its final layout at once. Made this way,
// thousands of objects cost one call into the engine and about a tenth of what setting them property by property
// costs, and less than half of what JSON.parse of the same value costs.
//
// The tape, entry by entry (an entry is a double; some take the next one as their operand):
//   kNumber, value        the number (any double: NaN, infinities and -0 stay what they are)
//   kString, length       the next `length` code units of the text
//   kTrue, kFalse, kUndefined
//   kBigInt, length       a BigInt from the decimal digits that are the next `length` code units of the text
//   kImage                the next of the images handed to build()
//   kObject + 16 * shape, count   an object of that shape from the last `count` values
//   kMap, count           an object from the last 2 * `count` values: key, value, key, value...; any keys, each an
//                         own data property ("__proto__" included), a repeated key keeping its first place
//   kArray, count         an array of the last `count` values
// Values come before the container that holds them, so the value last made is the whole.

#include <jsi/jsi.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/text_buffer.h"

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

// The shapes of objects met so far: a tree of keys from an empty object, each node a shape once an object ends there.
// Keys are the library's own names, strings with static storage: their addresses tell them apart.
class ShapeTable {
 public:
  using Node = std::uint32_t;
  static constexpr Node kEmpty = 0;

  ShapeTable();
  // The shape of an object of `node`'s keys and then `key`.
  Node withKey(Node node, const char* key);
  // The shape number of the objects with `node`'s keys.
  std::uint32_t shapeOf(Node node);
  // A JS array of one function per shape numbered from `first` on, each (values, start) => object; "" when there are
  // none. Marks them made.
  std::string takeNewShapes(std::uint32_t& first);

 private:
  struct Entry {
    const char* key;  // null for the empty object
    Node parent;
    std::int64_t shape = -1;
    Node lastChild = kEmpty;  // the child found last: objects of one shape follow each other
    std::vector<Node> children;
  };
  std::vector<Entry> nodes_;
  std::vector<Node> shapes_;  // the node of each shape
  std::uint32_t made_ = 0;    // shapes whose functions exist
};

class ResultBuilder {
 public:
  explicit ResultBuilder(facebook::jsi::Runtime& rt);
  ResultBuilder(const ResultBuilder&) = delete;
  ResultBuilder& operator=(const ResultBuilder&) = delete;
  ~ResultBuilder();

  // Room for `n` more entries at the end of the tape.
  double* extend(size_t n) {
    if (size_ + n > capacity_) grow(size_ + n);
    double* at = tape_ + size_;
    size_ += n;
    return at;
  }
  TextBuffer& text() { return text_; }
  ShapeTable& shapes() { return shapes_; }

  // Starts a value: the tape and the text are empty. One value is written at a time.
  void begin();
  // Makes the value written, with `images` (a JS array, or undefined) for its kImage entries, and ends it.
  facebook::jsi::Value build(facebook::jsi::Runtime& rt, const facebook::jsi::Value& images);
  // Ends the value without making it (after an error).
  void abandon();

 private:
  class Memory;
  void grow(size_t needed);
  void end();

  facebook::jsi::Function float64Array_;
  facebook::jsi::Function builder_;
  facebook::jsi::Object shapeFunctions_;  // a JS array, by shape number
  std::shared_ptr<Memory> memory_;
  std::optional<facebook::jsi::Value> view_;  // a Float64Array over memory_, made again when it grows
  double* tape_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  TextBuffer text_;
  ShapeTable shapes_;
  bool writing_ = false;
};

}  // namespace zel
