// The JS layer's number rule and argument descriptions (js/numbers.h, js/js_args.h) and the UTF-8 of error text
// (jni/utf.h), alone: each a table of cases at its edges.
#include <jsi/jsi.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "jni/utf.h"
#include "js/js_args.h"
#include "js/numbers.h"

namespace zel::pieces {
namespace {

namespace jsi = facebook::jsi;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct IntCase {
  double value;
  std::int32_t numberRule;  // toInt32: truncation, saturation, NaN 0
  std::int32_t jsToInt32;   // ARGB colours: truncation, then modulo 2^32
};

// The two rules agree inside the int32 range and part beyond it: saturating there, wrapping here.
TEST(Numbers, Int32RulesAtTheirEdges) {
  const IntCase cases[] = {
      {0.0, 0, 0},
      {-0.0, 0, 0},
      {0.5, 0, 0},
      {-0.5, 0, 0},
      {1.9, 1, 1},
      {-1.9, -1, -1},
      {2147483647.0, kMax, kMax},
      {2147483647.9, kMax, kMax},
      {2147483648.0, kMax, kMin},
      {-2147483648.0, kMin, kMin},
      {-2147483648.9, kMin, kMin},
      {-2147483649.0, kMin, kMax},
      {4278239296.0, kMax, -16728000},  // 0xff00c040, an opaque green written as JS writes it
      {4294967295.0, kMax, -1},
      {4294967296.0, kMax, 0},
      {-4294967297.0, kMin, -1},
      {9007199254740994.0, kMax, 2},  // 2^53 + 2
      {1e300, kMax, 0},
      {-1e300, kMin, 0},
      {kInf, kMax, 0},
      {-kInf, kMin, 0},
      {kNaN, 0, 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(toInt32(c.value), c.numberRule);
    EXPECT_EQ(jsToInt32(c.value), c.jsToInt32);
  }
}

// Rounding to the nearest float, with magnitudes from halfway past the largest float on infinities.
TEST(Numbers, FloatsRoundToTheNearestAndOverflowToInfinity) {
  constexpr float kFloatMax = std::numeric_limits<float>::max();
  constexpr double kHalfwayPastMax = static_cast<double>(kFloatMax) + 0x1p103;
  struct Case {
    double value;
    float expected;
  };
  const Case cases[] = {
      {0.1, 0.1f},
      {-0.0, -0.0f},
      {1.0 + 0x1p-24, 1.0f},  // a tie rounds to even
      {1.0 + 0x1p-24 + 0x1p-40, 1.0f + 0x1p-23f},
      {static_cast<double>(kFloatMax), kFloatMax},
      {std::nextafter(kHalfwayPastMax, 0.0), kFloatMax},
      {kHalfwayPastMax, std::numeric_limits<float>::infinity()},
      {-kHalfwayPastMax, -std::numeric_limits<float>::infinity()},
      {1e300, std::numeric_limits<float>::infinity()},
      {-1e300, -std::numeric_limits<float>::infinity()},
      {0x1p-149, 0x1p-149f},  // the smallest float
      {0x1p-151, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const float made = toFloat(c.value);
    EXPECT_EQ(made, c.expected);
    EXPECT_EQ(std::signbit(made), std::signbit(c.expected));
  }
  EXPECT_TRUE(std::isnan(toFloat(kNaN)));
}

using ArgumentPlaces = engine::testing::EngineTest;

// The message of the error `read` raises.
template <typename Read>
std::string errorOf(Read&& read) {
  try {
    read();
  } catch (const jsi::JSError& error) {
    return error.getMessage();
  }
  return "(no error)";
}

// A place is described from the argument down, each property quoted and each element in brackets.
TEST_F(ArgumentPlaces, NestedPlacesAreDescribedFromTheArgumentDown) {
  const ArgPlace argument(rt, "imageDrawer_drawOnImage", 1, "quadrilaterals");
  const jsi::Value text = jsi::String::createFromAscii(rt, "a");
  const ArgPlace element = argument.element(1);
  const ArgPlace points = element.property("points");
  const ArgPlace point = points.element(0);
  const ArgPlace rect = argument.property("rect");
  struct Case {
    const ArgPlace& place;
    const char* expected;
  };
  const Case cases[] = {
      {argument, "imageDrawer_drawOnImage: argument 1 (quadrilaterals) must be a number, got a string"},
      {element, "imageDrawer_drawOnImage: argument 1 (quadrilaterals): [1] must be a number, got a string"},
      {points, "imageDrawer_drawOnImage: argument 1 (quadrilaterals): [1].\"points\" must be a number, got a string"},
      {point, "imageDrawer_drawOnImage: argument 1 (quadrilaterals): [1].\"points\"[0] must be a number, got a string"},
      {point.property("y"),
       "imageDrawer_drawOnImage: argument 1 (quadrilaterals): [1].\"points\"[0].\"y\" must be a number, got a string"},
      {rect.property("top"),
       "imageDrawer_drawOnImage: argument 1 (quadrilaterals): \"rect\".\"top\" must be a number, got a string"},
      {rect.element(3),
       "imageDrawer_drawOnImage: argument 1 (quadrilaterals): \"rect\"[3] must be a number, got a string"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf([&] { c.place.number(text); }), c.expected);
}

// What a value is, as every argument error ends, and the missing argument's own wording.
TEST_F(ArgumentPlaces, KindsOfValuesAndMissingArguments) {
  eval("globalThis.values = [undefined, null, true, 1, 's', Symbol('s'), 1n, () => 1, [], new ArrayBuffer(1), {}];");
  const std::vector<std::string> expected = {"undefined", "null",           "a boolean", "a number",
                                             "a string",  "a symbol",       "a bigint",  "a function",
                                             "an array",  "an ArrayBuffer", "an object"};
  jsi::Array values = rt.global().getPropertyAsObject(rt, "values").getArray(rt);
  ASSERT_EQ(values.size(rt), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(ArgPlace::kindOf(rt, values.getValueAtIndex(rt, i)), expected[i]);
  const jsi::Value hostObject = jsi::Object::createFromHostObject(rt, std::make_shared<jsi::HostObject>());
  EXPECT_EQ(ArgPlace::kindOf(rt, hostObject), "a host object");

  const jsi::Value given[] = {jsi::Value(1.0)};
  const Args args(rt, "captureImageData", given, 1);
  EXPECT_EQ(errorOf([&] { args.string(1, "template name"); }),
            "captureImageData: argument 1 (template name) is missing (1 given)");
  EXPECT_EQ(errorOf([&] { args.boolean(0, "overwrite"); }),
            "captureImageData: argument 0 (overwrite) must be a boolean, got a number");
}

// UTF-16 to UTF-8 keeps every character, pairs included, and makes each lone surrogate U+FFFD; UTF-8 to UTF-16 makes
// each byte that begins no well-formed sequence U+FFFD.
TEST(Utf, LoneSurrogatesAndMalformedBytesBecomeReplacementCharacters) {
  struct ToUtf8 {
    std::u16string text;
    std::string expected;
  };
  const ToUtf8 toUtf8[] = {
      {u"", ""},
      {std::u16string(u"a\0z", 3), std::string("a\0z", 3)},
      {u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      {u"\xd83d", "\xef\xbf\xbd"},                              // a high surrogate at the end
      {u"\xde00x", "\xef\xbf\xbdx"},                            // a low surrogate alone
      {u"\xd83d\xd83d\xde00", "\xef\xbf\xbd\xf0\x9f\x98\x80"},  // a high one, then a pair
      {u"\xde00\xd83d", "\xef\xbf\xbd\xef\xbf\xbd"},            // the pair's halves in the wrong order
  };
  for (const ToUtf8& c : toUtf8) EXPECT_EQ(utf16ToUtf8(c.text), c.expected);

  struct ToUtf16 {
    std::string text;
    std::u16string expected;
  };
  const ToUtf16 toUtf16[] = {
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", u"\u00e9\u20ac\U0001F600"},
      {"\xed\xa0\xbd", u"\ufffd\ufffd\ufffd"},            // a surrogate, encoded: not well formed
      {"\xc0\xaf", u"\ufffd\ufffd"},                      // overlong
      {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // past U+10FFFF
      {"\xe2\x82", u"\ufffd\ufffd"},                      // cut short
      {"\x80z", u"\ufffdz"},
  };
  for (const ToUtf16& c : toUtf16) EXPECT_EQ(utf8ToUtf16(c.text), c.expected);
}

}  // namespace
}  // namespace zel::pieces
