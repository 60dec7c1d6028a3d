// The tape alone: values written by ValueWriter and made by the runtime's builder (the compiled JS builder on
// JavaScriptCore, the builder by JSI calls on Hermes), each compared whole with the value JS source says it is.
#include <jsi/jsi.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "image/image.h"
#include "results/result_builder.h"
#include "results/value_writer.h"

namespace zel::pieces {
namespace {

namespace jsi = facebook::jsi;
using zel::ValueWriter;

// differ(made, expected) says where a made value first differs from the expected one, or "": the same primitive
// (by Object.is: NaN, -0), the same own keys in the same order, each a writable, enumerable and configurable data
// property, and the built-in prototype of an object or an array. image(width, height) in the expected value stands
// for an image host object of that size.
constexpr const char* kCompare = R"js(
(function () {
  'use strict';
  const imageTag = Symbol('image');
  const show = (v) => typeof v === 'bigint' ? v + 'n' : typeof v === 'string' ? JSON.stringify(v)
                      : Object.is(v, -0) ? '-0' : String(v);
  function differ(made, expected, at) {
    if (typeof expected !== 'object' || expected === null) {
      return Object.is(made, expected) ? '' : at + ': ' + show(made) + ' where ' + show(expected) + ' was written';
    }
    if (typeof made !== 'object' || made === null) return at + ': ' + show(made) + ' where an object was written';
    if (expected[imageTag]) {
      return made.width === expected.width && made.height === expected.height && typeof made.release === 'function'
          ? '' : at + ': not the image written';
    }
    if (Array.isArray(made) !== Array.isArray(expected)) return at + ': an array and an object';
    if (Object.getPrototypeOf(made) !== (Array.isArray(expected) ? Array.prototype : Object.prototype)) {
      return at + ': not the built-in prototype';
    }
    const keys = JSON.stringify(Reflect.ownKeys(made));
    if (keys !== JSON.stringify(Reflect.ownKeys(expected))) return at + ': the keys ' + keys;
    for (const key of Reflect.ownKeys(made)) {
      if (Array.isArray(made) && key === 'length') continue;
      const own = Object.getOwnPropertyDescriptor(made, key);
      if (!('value' in own) || !own.writable || !own.enumerable || !own.configurable) {
        return at + '.' + key + ': not a plain data property';
      }
      const inner = differ(own.value, Object.getOwnPropertyDescriptor(expected, key).value, at + '.' + key);
      if (inner !== '') return inner;
    }
    return '';
  }
  return [(made, expected) => differ(made, expected, 'value'),
          (width, height) => ({[imageTag]: true, width, height})];
})()
)js";

zel::image::Image image(std::int32_t width, std::int32_t height) {
  zel::image::Image made;
  made.width = width;
  made.height = height;
  return made;
}

std::u16string digits(int i) {
  std::u16string text;
  for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
  return text;
}

class TapeTest : public engine::testing::EngineTest {
 protected:
  // Where `made` differs from the value of the JS expression `expected` (which may call image()), or "".
  std::string differ(const jsi::Value& made, const std::string& expected) {
    const jsi::Value value = function("function (image) { return (" + expected + "); }").call(rt, image_);
    return differ_.call(rt, made, value).getString(rt).utf8(rt);
  }

  // An item of a large value: a few shapes that repeat, some first met late, and every kind of entry.
  static void writeItem(ValueWriter& out, int i, int late) {
    out.beginObject();
    out.property("index", static_cast<double>(i));
    if (i % 3 == 0) {
      out.property("text", std::u16string_view(u"t" + digits(i)));
      out.property("even", i % 2 == 0);
    } else if (i % 3 == 1) {
      out.key("list");
      out.beginArray();
      out.number(-0.0);
      out.bigint(-i);
      out.endArray();
    } else {
      out.key("fields");
      out.beginMap();
      out.key(u"__proto__");
      out.number(i);
      out.endMap();
    }
    if (i % 10 == 5) {
      out.key("image");
      out.image(image(i, 1));
    }
    if (i >= late) {
      out.key("late");
      out.undefined();
    }
    out.endObject();
  }
  // The same items as JS makes them, for (count, late).
  static constexpr const char* kItems = R"js(
      Array.from({length: count}, (_, i) => {
        const o = {index: i};
        if (i % 3 === 0) {
          o.text = 't' + i;
          o.even = i % 2 === 0;
        } else if (i % 3 === 1) {
          o.list = [-0, BigInt(-i)];
        } else {
          o.fields = {['__proto__']: i};
        }
        if (i % 10 === 5) o.image = image(i, 1);
        if (i >= late) o.late = undefined;
        return o;
      }))js";

  // Makes {head, items, tail} as a large result is made: the items written in parts, the parts of each slot in turn
  // on a thread of that slot with its table of shapes, while the JS thread makes each part in order on the value
  // made so far; "tail" is of a shape the JS thread meets only in the last step.
  jsi::Value madeInParts(const std::vector<std::uint32_t>& slotOfPart, int perPart, int late) {
    ResultBuilder& builder = ResultBuilder::of(rt);
    ValueWriter out(rt);
    out.beginObject();
    out.property("head", std::u16string_view(u"h"));
    out.key("items");
    out.beginArray();
    const jsi::Value state = builder.newState(rt);
    out.step(rt, builder, state);

    const size_t parts = slotOfPart.size();
    std::vector<TapeSegment*> segments;
    for (size_t p = 0; p < parts; ++p) segments.push_back(&builder.part(p));
    std::vector<std::optional<ValueWriter>> writers(parts);
    std::vector<ShapeCases> cases(parts);
    std::map<std::uint32_t, std::vector<size_t>> partsOfSlot;
    for (size_t p = 0; p < parts; ++p) partsOfSlot[slotOfPart[p]].push_back(p);
    std::vector<std::thread> threads;
    for (const auto& [slot, itsParts] : partsOfSlot) {
      threads.emplace_back([&, slot = slot, itsParts = itsParts] {
        for (size_t p : itsParts) {
          ValueWriter& writer = writers[p].emplace(*segments[p], builder.shapes(slot));
          for (int i = static_cast<int>(p) * perPart; i < static_cast<int>(p + 1) * perPart; ++i)
            writeItem(writer, i, late);
          cases[p] = builder.shapes(slot).takeNewCases();
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t p = 0; p < parts; ++p) {
      builder.addCases(cases[p]);
      writers[p]->step(rt, builder, state);
    }
    out.counted(static_cast<double>(parts) * perPart);
    out.endArray();
    out.key("tail");
    out.beginObject();
    out.property("end", true);
    out.endObject();
    out.endObject();
    return out.step(rt, builder, state, true);
  }

 private:
  jsi::Array compare_ = eval(kCompare).asObject(rt).asArray(rt);
  jsi::Function differ_ = compare_.getValueAtIndex(rt, 0).asObject(rt).asFunction(rt);
  jsi::Value image_ = compare_.getValueAtIndex(rt, 1);
};

// A value written at once, and the JS value it must make.
struct WrittenValue {
  const char* name;
  void (*write)(ValueWriter& out);
  const char* expected;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const WrittenValue kWrittenValues[] = {
    {"a number alone", [](ValueWriter& out) { out.number(-0.0); }, "-0"},
    {"a string alone", [](ValueWriter& out) { out.text(u""); }, "''"},
    {"undefined alone", [](ValueWriter& out) { out.undefined(); }, "undefined"},
    {"numbers in an array",
     [](ValueWriter& out) {
       out.beginArray();
       for (double n : {kNaN, kInfinity, -kInfinity, -0.0, 0.0, 1.5, 9007199254740992.0, -1e308, 5e-324}) out.number(n);
       out.integer(std::numeric_limits<std::int32_t>::min());
       out.endArray();
     },
     "[NaN, Infinity, -Infinity, -0, 0, 1.5, 9007199254740992, -1e308, 5e-324, -2147483648]"},
    {"numbers of an object, among its other values",
     [](ValueWriter& out) {
       out.beginObject();
       out.property("nan", kNaN);
       out.property("text", std::u16string_view(u"x"));
       out.property("minusZero", -0.0);
       out.property("yes", true);
       out.property("infinity", -kInfinity);
       out.endObject();
     },
     "{nan: NaN, text: 'x', minusZero: -0, yes: true, infinity: -Infinity}"},
    {"strings: empty, non-ASCII, surrogate pairs, lone surrogates, NUL",
     [](ValueWriter& out) {
       out.beginArray();
       for (std::u16string_view s :
            {std::u16string_view(u""), std::u16string_view(u"zel"), std::u16string_view(u"ünï €"),
             std::u16string_view(u"😀"), std::u16string_view(u"\xD800"), std::u16string_view(u"\xDC00z\xD83D"),
             std::u16string_view(u"a\0b", 3)})
         out.text(s);
       out.endArray();
     },
     R"(['', 'zel', 'ünï €', '\ud83d\ude00', '\ud800', '\udc00z\ud83d', 'a\u0000b'])"},
    {"booleans and undefined, in an array and in an object",
     [](ValueWriter& out) {
       out.beginArray();
       out.boolean(true);
       out.boolean(false);
       out.undefined();
       out.beginObject();
       out.property("t", true);
       out.property("f", false);
       out.key("u");
       out.undefined();
       out.endObject();
       out.endArray();
     },
     "[true, false, undefined, {t: true, f: false, u: undefined}]"},
    {"BigInts at the ends of their range",
     [](ValueWriter& out) {
       out.beginArray();
       for (std::int64_t n : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                              std::int64_t{0}, std::int64_t{-1}})
         out.bigint(n);
       out.endArray();
     },
     "[-9223372036854775808n, 9223372036854775807n, 0n, -1n]"},
    {"images, in an array and in an object",
     [](ValueWriter& out) {
       out.beginArray();
       out.image(image(3, 2));
       out.beginObject();
       out.key("picture");
       out.image(image(5, 1));
       out.endObject();
       out.image(image(3, 2));
       out.endArray();
     },
     "[image(3, 2), {picture: image(5, 1)}, image(3, 2)]"},
    {"objects of shapes: nested, empty, a key whose value is a number in one and not in another, __proto__",
     [](ValueWriter& out) {
       out.beginArray();
       for (int i = 0; i < 2; ++i) {
         out.beginObject();
         out.property("a", 1.0);
         out.endObject();
         out.beginObject();
         out.property("a", std::u16string_view(u"one"));
         out.endObject();
       }
       out.beginObject();
       out.property("n", 1.0);
       out.key("inner");
       out.beginObject();
       out.key("empty");
       out.beginObject();
       out.endObject();
       out.property("m", 2.0);
       out.endObject();
       out.property("__proto__", 3.0);
       out.key("__proto__ too");
       out.beginObject();
       out.property("__proto__", std::u16string_view(u"p"));
       out.endObject();
       out.endObject();
       out.endArray();
     },
     "[{a: 1}, {a: 'one'}, {a: 1}, {a: 'one'},"
     " {n: 1, inner: {empty: {}, m: 2}, ['__proto__']: 3, '__proto__ too': {['__proto__']: 'p'}}]"},
    {"maps: __proto__, repeated keys, index keys, empty keys, lone surrogates, no entries",
     [](ValueWriter& out) {
       out.beginArray();
       out.beginMap();
       out.key(u"b");
       out.number(1);
       out.key(u"__proto__");
       out.text(u"own");
       out.key(u"1");
       out.boolean(true);
       out.key(u"b");
       out.number(2);
       out.key(u"");
       out.undefined();
       out.key(u"\xD800");
       out.bigint(7);
       out.endMap();
       out.beginMap();
       out.endMap();
       out.endArray();
     },
     R"([{b: 1, ['__proto__']: 'own', '1': true, b: 2, '': undefined, '\ud800': 7n}, {}])"},
    {"arrays: empty, nested, and as long as a literal makes and longer",
     [](ValueWriter& out) {
       out.beginArray();
       out.beginArray();
       out.endArray();
       out.beginArray();
       out.beginArray();
       out.beginArray();
       out.endArray();
       out.endArray();
       out.endArray();
       for (int length : {16, 17, 1000}) {
         out.beginArray();
         for (int i = 0; i < length; ++i) out.text(digits(i));
         out.endArray();
       }
       out.endArray();
     },
     "[[], [[[]]], ...[16, 17, 1000].map((n) => Array.from({length: n}, (_, i) => String(i)))]"},
};

TEST_F(TapeTest, EveryKindOfEntryIsMadeAsItWasWritten) {
  for (const WrittenValue& value : kWrittenValues) {
    ValueWriter out(rt);
    value.write(out);
    const jsi::Value made = out.build(rt);
    EXPECT_EQ(differ(made, value.expected), "") << value.name;
  }
}

TEST_F(TapeTest, AValueMadeInStepsIsTheValueWritten) {
  ResultBuilder& builder = ResultBuilder::of(rt);
  ValueWriter out(rt);
  const jsi::Value state = builder.newState(rt);
  out.beginObject();
  out.property("head", 1.0);
  out.key("images");
  out.beginArray();
  out.image(image(1, 1));
  out.step(rt, builder, state);  // inside open containers, with an image
  out.image(image(2, 1));
  out.endArray();
  out.step(rt, builder, state);  // nothing new but the array's end
  out.step(rt, builder, state);  // nothing at all
  out.key("rest");
  out.beginMap();
  out.key(u"k");
  out.text(u"v");
  out.endMap();
  out.endObject();
  EXPECT_EQ(differ(out.step(rt, builder, state, true), "{head: 1, images: [image(1, 1), image(2, 1)], rest: {k: 'v'}}"),
            "");
}

// Parts of a large value, each written on a thread with its slot's table: which slot writes which part, how many
// items a part holds, and the first item of a shape met only from then on.
struct Parts {
  const char* name;
  std::vector<std::uint32_t> slotOfPart;
  int perPart;
  int late;
};

TEST_F(TapeTest, PartsWrittenWithOtherSlotsTablesAreMadeInOrder) {
  const Parts cases[] = {
      {"a part for each helper", {1, 2, 3, 4}, 32, 1000},
      {"helpers taking parts in turn, a shape first met in the last part", {1, 2, 1, 3, 2, 1}, 20, 110},
      {"one helper, a shape first met in its second part", {4, 4}, 40, 45},
      {"more parts than helpers, of one item each", {1, 2, 3, 4, 1, 2, 3, 4, 1}, 1, 5},
  };
  // Each value twice, in one runtime: the second meets only shapes its builder made before.
  for (int round = 0; round < 2; ++round) {
    for (const Parts& parts : cases) {
      const jsi::Value made = madeInParts(parts.slotOfPart, parts.perPart, parts.late);
      const std::string expected = "{head: 'h', items: ((count, late) => " + std::string(kItems) + ")(" +
                                   std::to_string(parts.slotOfPart.size() * parts.perPart) + ", " +
                                   std::to_string(parts.late) + "), tail: {end: true}}";
      EXPECT_EQ(differ(made, expected), "") << parts.name << ", round " << round;
    }
  }
  // A value made at once after them, of shapes the helpers' tables met.
  ValueWriter out(rt);
  out.beginArray();
  for (int i = 0; i < 12; ++i) writeItem(out, i, 6);
  out.endArray();
  EXPECT_EQ(differ(out.build(rt), "((count, late) => " + std::string(kItems) + ")(12, 6)"), "");
}

}  // namespace
}  // namespace zel::pieces
