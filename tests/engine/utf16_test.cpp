// Strings cross the JSI boundary code unit for code unit: U+0000, unpaired surrogates and characters outside the BMP.
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace zel::engine::testing {
namespace {

using namespace std::string_literals;

struct TextCase {
  const char* name;
  std::u16string units;
  std::string utf8;  // what utf8() gives: unpaired surrogates become U+FFFD
};

const TextCase kTextCases[] = {
    {"Nul", u"\0"s, "\0"s},
    {"LoneHighSurrogate", u"\xD83D"s, "\xEF\xBF\xBD"},
    {"LoneLowSurrogate", u"\xDE00"s, "\xEF\xBF\xBD"},
    {"SwappedPair", u"\xDE00\xD83D"s, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"NonBmp", u"\xD83D\xDE00"s, "\xF0\x9F\x98\x80"},
    {"Mixed", u"a\0\x00E9\x4F60\xD83D\xDE00z\xDC00!"s, "a\0\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80z\xEF\xBF\xBD!"s},
};

// "97,0,233" for u"a\0é": the code units as JS sees them, for comparing across the boundary.
std::string joined(const std::u16string& units) {
  std::string out;
  for (char16_t unit : units) {
    out += (out.empty() ? "" : ",") + std::to_string(static_cast<unsigned>(unit));
  }
  return out;
}

class Utf16Test : public EngineTest, public ::testing::WithParamInterface<TextCase> {
 protected:
  jsi::Function codeUnits = function("s => Array.from({length: s.length}, (_, i) => s.charCodeAt(i)).join(',')");
  jsi::Function fromCodeUnits = function("csv => csv === '' ? '' : String.fromCharCode(...csv.split(',').map(Number))");
};

TEST_P(Utf16Test, NativeStringReadInJs) {
  const TextCase& c = GetParam();
  jsi::String str = jsi::String::createFromUtf16(rt, c.units);
  EXPECT_EQ(codeUnits.call(rt, str).asString(rt).utf8(rt), joined(c.units));
  EXPECT_EQ(str.utf16(rt), c.units);
  EXPECT_EQ(str.utf8(rt), c.utf8);
}

TEST_P(Utf16Test, JsStringReadNatively) {
  const TextCase& c = GetParam();
  jsi::String str = fromCodeUnits.call(rt, joined(c.units)).asString(rt);
  EXPECT_EQ(str.utf16(rt), c.units);
  EXPECT_EQ(str.utf8(rt), c.utf8);
}

TEST_P(Utf16Test, PropertyNames) {
  const TextCase& c = GetParam();
  jsi::PropNameID name = jsi::PropNameID::forUtf16(rt, c.units);
  EXPECT_EQ(name.utf16(rt), c.units);
  jsi::Object object(rt);
  object.setProperty(rt, name, 1);
  jsi::Function hasKey = function("(o, k) => Object.keys(o).length === 1 && o[k] === 1");
  EXPECT_TRUE(hasKey.call(rt, object, fromCodeUnits.call(rt, joined(c.units))).getBool());
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf16Test, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

using Utf8Test = EngineTest;

// createFromUtf8 keeps U+0000. A malformed sequence is where the engines differ: JavaScriptCore turns each into
// U+FFFD; Hermes cuts the string at the first one.
TEST_F(Utf8Test, Decoding) {
  struct Utf8Case {
    std::string utf8;
    std::u16string jsc;
    std::u16string hermes;
  };
  const Utf8Case cases[] = {
      {"a\0b"s, u"a\0b"s, u"a\0b"s},
      {"\xC3\xA9\xF0\x9F\x98\x80", u"\x00E9\xD83D\xDE00", u"\x00E9\xD83D\xDE00"},
      {"x\xC3(", u"x\xFFFD(", u"x"},
      {"x\xF0\x9F\x98", u"x\xFFFD", u"x"},                        // truncated 4-byte sequence
      {"x\xED\xA0\x80y", u"x\xFFFD\xFFFD\xFFFDy", u"x"},          // an encoded surrogate
      {"x\xC0\xAF", u"x\xFFFD\xFFFD", u"x"},                      // overlong
      {"x\xF4\x90\x80\x80", u"x\xFFFD\xFFFD\xFFFD\xFFFD", u"x"},  // above U+10FFFF
      {"\xC3(", u"\xFFFD(", u""},
  };
  for (const Utf8Case& c : cases) {
    const std::u16string& units = kindOf(rt) == Kind::hermes ? c.hermes : c.jsc;
    SCOPED_TRACE(joined(units));
    EXPECT_EQ(jsi::String::createFromUtf8(rt, c.utf8).utf16(rt), units);
    EXPECT_EQ(jsi::PropNameID::forUtf8(rt, c.utf8).utf16(rt), units);
  }
  EXPECT_EQ(eval("'\\u00e9\\0x'").asString(rt).utf8(rt), "\xC3\xA9\0x"s);
  EXPECT_EQ(eval("'\xC3\xA9' + String.fromCharCode(0)").asString(rt).utf16(rt), u"\x00E9\0"s);
}

}  // namespace
}  // namespace zel::engine::testing
