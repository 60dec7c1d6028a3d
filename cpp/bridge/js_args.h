#pragma once
// The arguments of one host function call, read by position. A position past the end of the call's arguments raises
// a JS error naming the function and the position; a value of the wrong kind raises the JSI accessor's own error.

#include <jsi/jsi.h>

#include <cstdint>
#include <string>

namespace zel {

class Args {
 public:
  Args(facebook::jsi::Runtime& rt, const char* function, const facebook::jsi::Value* values, size_t count)
      : rt_(rt), function_(function), values_(values), count_(count) {}

  const char* function() const { return function_; }
  const facebook::jsi::Value& operator[](size_t index) const;

  facebook::jsi::Object object(size_t index) const { return (*this)[index].asObject(rt_); }
  // The string's UTF-16 code units, exactly as JS holds them.
  std::u16string string(size_t index) const { return (*this)[index].asString(rt_).utf16(rt_); }
  std::int32_t int32(size_t index) const;  // the number rule: truncation, saturation, NaN gives 0
  float float32(size_t index) const;       // rounded to the nearest float
  bool boolean(size_t index) const { return (*this)[index].asBool(); }
  // An object that must be an ArrayBuffer.
  facebook::jsi::ArrayBuffer arrayBuffer(size_t index) const;

 private:
  facebook::jsi::Runtime& rt_;
  const char* function_;
  const facebook::jsi::Value* values_;
  size_t count_;
};

// `value` as an ArrayBuffer; any other object raises a JS error that says what `what` is.
facebook::jsi::ArrayBuffer asArrayBuffer(facebook::jsi::Runtime& rt, const facebook::jsi::Value& value,
                                         const std::string& what);

}  // namespace zel
