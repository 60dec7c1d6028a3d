#pragma once
// The arguments of one host function call, read by position, and the place that words their errors.
//
// An error names the function, the argument (its position and what it is), the property or element within it where
// that applies, then what was expected and what was given:
//   imageDataToBase64: argument 0 (image): "width" must be a number, got a string
//   imageDrawer_drawOnImage: argument 1 (quadrilaterals): [0]."points"[2]."x" must be a number, got undefined
//   captureImageData: argument 1 (template name) is missing (1 given)
// Writing a property of an image host object is not an argument of a call: ImageDataHostObject::set words its own
// errors ("An image's \"width\" must be a number, got a string", "An image's buffer must be an ArrayBuffer, got
// null"), ending the same way through ArgPlace::kindOf and asArrayBuffer below.

#include <jsi/jsi.h>

#include <cstdint>
#include <string>

namespace zel {

// Where a value being read comes from. Cheap to make: the words are put together only when an error is raised.
class ArgPlace {
 public:
  ArgPlace(facebook::jsi::Runtime& rt, const char* function, size_t index, const char* what)
      : rt_(rt), function_(function), index_(index), what_(what) {}

  // A property or an element of the value at this place. The result refers to this place: use it while this lives.
  ArgPlace property(const char* name) const { return ArgPlace(*this, name, 0); }
  ArgPlace element(size_t index) const { return ArgPlace(*this, nullptr, index); }

  // The value as one kind; any other kind raises an error saying so.
  double number(const facebook::jsi::Value& value) const;
  bool boolean(const facebook::jsi::Value& value) const;
  std::u16string string(const facebook::jsi::Value& value) const;
  facebook::jsi::Object object(const facebook::jsi::Value& value) const;
  facebook::jsi::Array array(const facebook::jsi::Value& value) const;
  facebook::jsi::ArrayBuffer arrayBuffer(const facebook::jsi::Value& value) const;

  // Raises "<place> must be <expected>, got <given>".
  [[noreturn]] void fail(const char* expected, const std::string& given) const;
  // What a value is, as an error says it: "undefined", "null", "a number", "an array", ...
  static std::string kindOf(facebook::jsi::Runtime& rt, const facebook::jsi::Value& value);

  facebook::jsi::Runtime& rt() const { return rt_; }

 private:
  ArgPlace(const ArgPlace& parent, const char* property, size_t element)
      : rt_(parent.rt_),
        function_(parent.function_),
        index_(parent.index_),
        what_(parent.what_),
        parent_(&parent),
        property_(property),
        element_(element) {}
  std::string describe() const;

  facebook::jsi::Runtime& rt_;
  const char* function_;
  size_t index_;
  const char* what_;
  const ArgPlace* parent_ = nullptr;  // null for the argument itself
  const char* property_ = nullptr;    // this place's property, or null for an element
  size_t element_ = 0;
};

class Args {
 public:
  Args(facebook::jsi::Runtime& rt, const char* function, const facebook::jsi::Value* values, size_t count)
      : rt_(rt), function_(function), values_(values), count_(count) {}

  const char* function() const { return function_; }

  // Argument `index`, which is `what` ("image", "template name", ...): raises an error when the call gave fewer.
  const facebook::jsi::Value& value(size_t index, const char* what) const;
  ArgPlace place(size_t index, const char* what) const { return ArgPlace(rt_, function_, index, what); }

  facebook::jsi::Object object(size_t index, const char* what) const;
  facebook::jsi::Array array(size_t index, const char* what) const;
  // The string's UTF-16 code units, exactly as JS holds them.
  std::u16string string(size_t index, const char* what) const;
  std::int32_t int32(size_t index, const char* what) const;  // the number rule: truncation, saturation, NaN gives 0
  std::int32_t argb(size_t index, const char* what) const;   // an ARGB colour: JS ToInt32 (modulo 2^32)
  float float32(size_t index, const char* what) const;       // rounded to the nearest float
  bool boolean(size_t index, const char* what) const;
  facebook::jsi::ArrayBuffer arrayBuffer(size_t index, const char* what) const;

 private:
  facebook::jsi::Runtime& rt_;
  const char* function_;
  const facebook::jsi::Value* values_;
  size_t count_;
};

// `value` as an ArrayBuffer; anything else raises "<what> must be an ArrayBuffer, got <kind>", for values that are not
// an argument of a call (an image's "buffer" being set).
facebook::jsi::ArrayBuffer asArrayBuffer(facebook::jsi::Runtime& rt, const facebook::jsi::Value& value,
                                         const std::string& what);

}  // namespace zel
