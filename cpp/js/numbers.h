#pragma once
// How JS numbers become Java and native numbers.

#include <cmath>
#include <cstdint>
#include <limits>

namespace zel {

// Truncates toward zero, saturates at the int32 limits; NaN gives 0.
constexpr std::int32_t toInt32(double value) {
  if (value != value) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// JS ToInt32: truncates toward zero, then wraps modulo 2^32 into the int32 range; NaN and the infinities give 0. How
// an ARGB colour is read, which JS writes alike as an unsigned 0xAARRGGBB literal and as a signed 32-bit number.
inline std::int32_t jsToInt32(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kTwoTo32 = 4294967296.0;
  const double wrapped = std::fmod(std::trunc(value), kTwoTo32);  // exact, within (-2^32, 2^32)
  const auto bits = static_cast<std::uint32_t>(wrapped < 0 ? wrapped + kTwoTo32 : wrapped);
  return static_cast<std::int32_t>(bits);  // modulo 2^32
}

// Rounds to the nearest float; magnitudes beyond the float range become infinities, as IEEE rounding gives them.
inline float toFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // Halfway between the largest float and the next power of two: from there on, rounding gives infinity.
  constexpr double kOverflow = kMax + 0x1p103;
  if (value >= kOverflow) return std::numeric_limits<float>::infinity();
  if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
  if (value > kMax) return std::numeric_limits<float>::max();
  if (value < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

}  // namespace zel
