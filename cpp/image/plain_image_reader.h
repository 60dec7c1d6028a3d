#pragma once
// Reads a plain JS image (an object with an image's property names, not a host object) in the order and the way the
// library always has: each number property tested with `in`, then read, stopping at the first that holds no number;
// then "buffer". How it reads is chosen once per runtime, by what is faster on its engine: by one call of a JS
// function compiled for the runtime (engines that compile JS), or by JSI calls with names made once (Hermes).

#include <jsi/jsi.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "image/image.h"

namespace zel::image {

// The number properties of a plain JS image, read in kImageNumbers' order.
inline constexpr size_t kNumberCount = std::size(kImageNumbers);

// The bit of PlainImage::present that says kImageNumbers[i] is there.
constexpr unsigned presentBit(size_t i) { return 1u << i; }

// What was read of one plain image.
struct PlainImage {
  // The bit of `present` that says "buffer" is there.
  static constexpr unsigned kBuffer = presentBit(kNumberCount);

  double numbers[kNumberCount] = {};
  unsigned present = 0;        // the mask of the properties present
  int wrong = -1;              // the index of the first that was not a number (-1 for none)
  facebook::jsi::Value value;  // that property's value, or else "buffer"'s
};

// One per runtime (the runtime's data, see js/runtime_state.h).
class PlainImageReader {
 public:
  explicit PlainImageReader(facebook::jsi::Runtime& rt);

  // The reader of `rt`. JS thread only.
  static const PlainImageReader& of(facebook::jsi::Runtime& rt);

  PlainImage read(facebook::jsi::Runtime& rt, const facebook::jsi::Object& object) const;

 private:
  // On engines that compile JS: the function, and the memory of the library's own where it leaves the numbers.
  std::shared_ptr<facebook::jsi::MutableBuffer> numbers_;
  std::optional<facebook::jsi::Function> reader_;
  // On the others: the numbers' names, then "buffer".
  std::vector<facebook::jsi::PropNameID> names_;
};

}  // namespace zel::image
