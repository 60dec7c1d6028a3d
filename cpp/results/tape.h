#pragma once
// The tape: a JS value written natively as numbers (a Float64Array over memory of the library's own) and one text
// holding all of its strings, for a builder (result_builder.h) to make in one go.
//
// The tape, entry by entry (an entry is a double; some take the next one as their operand):
//   kNumber, value        the number (any double: NaN, infinities and -0 stay what they are)
//   kString, length       the next `length` code units of the text
//   kTrue, kFalse, kUndefined
//   kBigInt, length       a BigInt from the decimal digits that are the next `length` code units of the text
//   kImage                the next of the images handed to build()
//   objectEntry(shape), count, n, n numbers   an object of that shape from the last `count` values and its own
//                         numbers, which follow here
//   kMap, count           an object from the last 2 * `count` values: key, value, key, value...; any keys, each an
//                         own data property ("__proto__" included), a repeated key keeping its first place
//   kArray, count         an array of the last `count` values
// Values come before the container that holds them, so the value last made is the whole.

#include <jsi/jsi.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "jni/java_workers.h"
#include "results/text_buffer.h"

namespace zel {

// The kind of an entry. The compiled JS builder's case labels are made from these numbers (compiled_builder.js).
// 4 stands for no kind: no result holds JS null (the converters make a Java null undefined, an empty object, an
// empty string or no property), so there is no entry for it, and the other kinds keep their numbers, which the
// builder's source is made with. A new kind may take it.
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

// An entry's kind is its low kTapeKindBits bits; an object's entry holds its shape number in the bits above them.
inline constexpr std::uint32_t kTapeKindBits = 4;
inline constexpr std::uint32_t kTapeKindMask = (1u << kTapeKindBits) - 1;
static_assert(static_cast<std::uint32_t>(Tape::kArray) <= kTapeKindMask, "every kind fits below the shape");

// An object's entry. Exact as a double, and as the int32 JS reads it with `&` and `>>`, while the shape is below
// 2^27.
constexpr double objectEntry(std::uint32_t shape) {
  return static_cast<double>(Tape::kObject) + static_cast<double>(1u << kTapeKindBits) * shape;
}
// The kind of an entry, read as an integer, and the shape number of an object's entry.
constexpr Tape entryKind(std::uint32_t entry) { return static_cast<Tape>(entry & kTapeKindMask); }
constexpr std::uint32_t entryShape(std::uint32_t entry) { return entry >> kTapeKindBits; }
static_assert(entryKind(static_cast<std::uint32_t>(objectEntry(12345))) == Tape::kObject &&
              entryShape(static_cast<std::uint32_t>(objectEntry(12345))) == 12345);

// The tape's numbers by the names JS source of the library's own writes in their place (`$kObject`, see
// compiled_builder.js).
struct TapeLabel {
  std::string_view name;
  std::uint32_t value;
};
inline constexpr TapeLabel kTapeLabels[] = {
    {"kNumber", static_cast<std::uint32_t>(Tape::kNumber)},
    {"kString", static_cast<std::uint32_t>(Tape::kString)},
    {"kTrue", static_cast<std::uint32_t>(Tape::kTrue)},
    {"kFalse", static_cast<std::uint32_t>(Tape::kFalse)},
    {"kUndefined", static_cast<std::uint32_t>(Tape::kUndefined)},
    {"kBigInt", static_cast<std::uint32_t>(Tape::kBigInt)},
    {"kImage", static_cast<std::uint32_t>(Tape::kImage)},
    {"kObject", static_cast<std::uint32_t>(Tape::kObject)},
    {"kMap", static_cast<std::uint32_t>(Tape::kMap)},
    {"kArray", static_cast<std::uint32_t>(Tape::kArray)},
    {"kTapeKindBits", kTapeKindBits},
    {"kTapeKindMask", kTapeKindMask},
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
  // One for the JS thread (slot 0) and one for each helper thread that reads a part (jni/java_workers.h).
  static constexpr auto kSlots = static_cast<std::uint32_t>(1 + kMaxJavaHelpers);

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

// The tape's memory, which JS sees through a Float64Array. The engine may free it on any thread; it holds no JS value.
class TapeMemory final : public facebook::jsi::MutableBuffer {
 public:
  explicit TapeMemory(size_t entries) : entries_(new double[entries]), size_(entries * sizeof(double)) {}
  size_t size() const override { return size_; }
  uint8_t* data() override { return reinterpret_cast<uint8_t*>(entries_.get()); }
  double* entries() { return entries_.get(); }

 private:
  std::unique_ptr<double[]> entries_;
  size_t size_;
};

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

}  // namespace zel
