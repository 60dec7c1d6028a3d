/*
 * Reads the arguments of a host function call strictly by kind: nothing is coerced, so the string
 * "5" is refused where a number is expected. An accessor of Args first fetches the value by
 * position, which throws if the call gave too few, then has an ArgPlace check its kind and unwrap
 * it; the numeric accessors narrow the resulting double last. Kind mismatches found by an ArgPlace
 * end in one throwing function, which builds the path to the offending value only then.
 */
#include "js/js_args.h"

#include <vector>

#include "js/numbers.h"

namespace jsi = facebook::jsi;

namespace zel {

// The primitive kinds must be ruled out first, because getObject requires a value that is an
// object. Functions, arrays, ArrayBuffers and host objects are objects too, so the plain "an
// object" answer has to come last.
std::string ArgPlace::kindOf(jsi::Runtime& rt, const jsi::Value& value) {
  if (value.isUndefined()) return "undefined";
  if (value.isNull()) return "null";
  if (value.isBool()) return "a boolean";
  if (value.isNumber()) return "a number";
  if (value.isString()) return "a string";
  if (value.isSymbol()) return "a symbol";
  if (value.isBigInt()) return "a bigint";
  const jsi::Object object = value.getObject(rt);
  if (object.isFunction(rt)) return "a function";
  if (object.isArray(rt)) return "an array";
  if (object.isArrayBuffer(rt)) return "an ArrayBuffer";
  if (object.isHostObject(rt)) return "a host object";
  return "an object";
}

std::string ArgPlace::describe() const {
  std::vector<const ArgPlace*> chain;
  // Follows the parent pointers from the innermost place outward, so every enclosing place must
  // still be alive here. The argument itself has no parent and stays out of the chain.
  for (const ArgPlace* p = this; p->parent_ != nullptr; p = p->parent_) chain.push_back(p);
  std::string text = std::string(function_) + ": argument " + std::to_string(index_) + " (" + what_ + ")";
  if (chain.empty()) return text;
  text += ": ";
  // Reversed to read from the outside in: a chain of "x", 2, "points" is written as
  // "points"[2]."x". A dot goes before a property unless it comes first, and never before an
  // element.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const ArgPlace& p = **it;
    if (p.property_ != nullptr) {
      if (it != chain.rbegin()) text += '.';
      text += '"';
      text += p.property_;
      text += '"';
    } else {
      text += '[' + std::to_string(p.element_) + ']';
    }
  }
  return text;
}

void ArgPlace::fail(const char* expected, const std::string& given) const {
  throw jsi::JSError(rt_, describe() + " must be " + expected + ", got " + given);
}

double ArgPlace::number(const jsi::Value& value) const {
  if (!value.isNumber()) fail("a number", kindOf(rt_, value));
  return value.getNumber();
}

bool ArgPlace::boolean(const jsi::Value& value) const {
  if (!value.isBool()) fail("a boolean", kindOf(rt_, value));
  return value.getBool();
}

std::u16string ArgPlace::string(const jsi::Value& value) const {
  if (!value.isString()) fail("a string", kindOf(rt_, value));
  return value.getString(rt_).utf16(rt_);
}

jsi::Object ArgPlace::object(const jsi::Value& value) const {
  if (!value.isObject()) fail("an object", kindOf(rt_, value));
  return value.getObject(rt_);
}

jsi::Array ArgPlace::array(const jsi::Value& value) const {
  if (value.isObject()) {
    jsi::Object object = value.getObject(rt_);
    if (object.isArray(rt_)) return std::move(object).getArray(rt_);
  }
  // Reached by non-objects and by objects of another kind alike; fail never returns, so no value
  // is needed after it.
  fail("an array", kindOf(rt_, value));
}

jsi::ArrayBuffer ArgPlace::arrayBuffer(const jsi::Value& value) const {
  if (value.isObject()) {
    jsi::Object object = value.getObject(rt_);
    if (object.isArrayBuffer(rt_)) return std::move(object).getArrayBuffer(rt_);
  }
  fail("an ArrayBuffer", kindOf(rt_, value));
}

// Returns a reference into the caller's argument array, not a copy. An undefined passed explicitly
// counts as given and is left to the kind check.
const jsi::Value& Args::value(size_t index, const char* what) const {
  if (index >= count_) {
    throw jsi::JSError(rt_, std::string(function_) + ": argument " + std::to_string(index) + " (" + what +
                                ") is missing (" + std::to_string(count_) + " given)");
  }
  return values_[index];
}

jsi::Object Args::object(size_t index, const char* what) const { return place(index, what).object(value(index, what)); }

jsi::Array Args::array(size_t index, const char* what) const { return place(index, what).array(value(index, what)); }

std::u16string Args::string(size_t index, const char* what) const {
  return place(index, what).string(value(index, what));
}

std::int32_t Args::int32(size_t index, const char* what) const {
  return toInt32(place(index, what).number(value(index, what)));
}

// Wraps where int32 saturates: opaque black, 0xFF000000 (4278190080), becomes -16777216 here,
// while int32 would turn it into 2147483647.
std::int32_t Args::argb(size_t index, const char* what) const {
  return jsToInt32(place(index, what).number(value(index, what)));
}

float Args::float32(size_t index, const char* what) const {
  return toFloat(place(index, what).number(value(index, what)));
}

bool Args::boolean(size_t index, const char* what) const { return place(index, what).boolean(value(index, what)); }

jsi::ArrayBuffer Args::arrayBuffer(size_t index, const char* what) const {
  return place(index, what).arrayBuffer(value(index, what));
}

jsi::ArrayBuffer asArrayBuffer(jsi::Runtime& rt, const jsi::Value& value, const std::string& what) {
  // The isObject test must come first, since it keeps getObject from being called on a primitive.
  if (!value.isObject() || !value.getObject(rt).isArrayBuffer(rt)) {
    throw jsi::JSError(rt, what + " must be an ArrayBuffer, got " + ArgPlace::kindOf(rt, value));
  }
  return value.getObject(rt).getArrayBuffer(rt);
}

}  // namespace zel
