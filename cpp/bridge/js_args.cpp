/*
 * Reads host call arguments by position: the typed readers go through operator[], so the bounds
 * check comes before any conversion.
 */
#include "bridge/js_args.h"

#include "bridge/numbers.h"

namespace jsi = facebook::jsi;

namespace zel {

const jsi::Value& Args::operator[](size_t index) const {
  // Positions count from zero: with two arguments given, index 2 raises "argument 2 is missing (2
  // given)".
  if (index >= count_) {
    throw jsi::JSError(rt_, std::string(function_) + ": argument " + std::to_string(index) + " is missing (" +
                                std::to_string(count_) + " given)");
  }
  return values_[index];
}

std::int32_t Args::int32(size_t index) const { return toInt32((*this)[index].asNumber()); }

float Args::float32(size_t index) const { return toFloat((*this)[index].asNumber()); }

jsi::ArrayBuffer Args::arrayBuffer(size_t index) const {
  return asArrayBuffer(rt_, (*this)[index], std::string(function_) + ": argument " + std::to_string(index));
}

jsi::ArrayBuffer asArrayBuffer(jsi::Runtime& rt, const jsi::Value& value, const std::string& what) {
  jsi::Object object = value.asObject(rt);
  // A non-object has already failed in asObject, without `what`; getArrayBuffer requires this
  // check first.
  if (!object.isArrayBuffer(rt)) throw jsi::JSError(rt, what + " must be an ArrayBuffer");
  return object.getArrayBuffer(rt);
}

}  // namespace zel
