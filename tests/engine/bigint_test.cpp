// BigInt across the JSI boundary: exact in both directions at the edges of int64 and uint64.
#include <cstdint>
#include <string>

#include "engine_fixture.h"

namespace zel::engine::testing {
namespace {

// One table of edge values drives two parameterized tests. In one, JS parses a row's decimal text
// and native code reads the result; in the other, native code builds a BigInt from the row's low
// 64 bits and JS compares it with the same text. The two range flags decide which checked reads
// must succeed or throw and which native constructors are tried. The remaining tests cover host
// function calls, equality and radix limits, each in a fresh runtime.
struct BigIntCase {
  const char* name;
  const char* decimal;  // the value, as JS's BigInt() and toString(10) spell it
  const char* hex;      // toString(16)
  bool isInt64;
  bool isUint64;
  // Holds both signednesses: -1 is stored as UINT64_MAX, and casting that to int64_t gives -1
  // back.
  uint64_t truncated;  // the low 64 bits (BigInt.asUintN(64, v))
};

// Different values can share their low bits: -2^63 - 1 wraps to 2^63 - 1, the same as MaxInt64, so
// only the flags and the text tell those rows apart.
const BigIntCase kBigIntCases[] = {
    {"MinInt64", "-9223372036854775808", "-8000000000000000", true, false, 0x8000000000000000u},
    {"MinusOne", "-1", "-1", true, false, UINT64_MAX},
    {"Zero", "0", "0", true, true, 0},
    {"TwoPow62", "4611686018427387904", "4000000000000000", true, true, 0x4000000000000000u},
    {"MaxInt64", "9223372036854775807", "7fffffffffffffff", true, true, 0x7fffffffffffffffu},
    {"MaxUint64", "18446744073709551615", "ffffffffffffffff", false, true, UINT64_MAX},
    // Just outside both ranges: truncation must not make them look exact.
    {"TwoPow64", "18446744073709551616", "10000000000000000", false, false, 0},
    {"BelowMinInt64", "-9223372036854775809", "-8000000000000001", false, false, 0x7fffffffffffffffu},
};

class BigIntTest : public EngineTest, public ::testing::WithParamInterface<BigIntCase> {};

TEST_P(BigIntTest, FromJsIsExact) {
  const BigIntCase& c = GetParam();
  // The digits are passed as a string because a Number literal would round values beyond 2^53.
  jsi::Value value = eval(std::string("BigInt('") + c.decimal + "')");
  ASSERT_TRUE(value.isBigInt());
  jsi::BigInt bigint = value.getBigInt(rt);

  EXPECT_EQ(bigint.isInt64(rt), c.isInt64);
  EXPECT_EQ(bigint.isUint64(rt), c.isUint64);
  // The get calls truncate instead of throwing, so they are checked even for rows outside both
  // ranges.
  EXPECT_EQ(bigint.getUint64(rt), c.truncated);
  EXPECT_EQ(bigint.getInt64(rt), static_cast<int64_t>(c.truncated));
  if (c.isInt64) {
    EXPECT_EQ(bigint.asInt64(rt), static_cast<int64_t>(c.truncated));
  } else {
    EXPECT_THROW(bigint.asInt64(rt), jsi::JSIException);
  }
  if (c.isUint64) {
    EXPECT_EQ(bigint.asUint64(rt), c.truncated);
  } else {
    EXPECT_THROW(bigint.asUint64(rt), jsi::JSIException);
  }
  EXPECT_EQ(bigint.toString(rt, 10).utf8(rt), c.decimal);
  // Negative values print as a sign and magnitude, not two's complement: -1 gives "-1", not
  // sixteen f digits.
  EXPECT_EQ(bigint.toString(rt, 16).utf8(rt), c.hex);
}

TEST_P(BigIntTest, ToJsIsExact) {
  const BigIntCase& c = GetParam();
  jsi::Function equalsLiteral = function("(v, s) => typeof v === 'bigint' && v === BigInt(s)");
  jsi::String decimal = jsi::String::createFromAscii(rt, c.decimal);
  // A row with both flags, such as Zero, goes through both constructors; a row with neither has no
  // exact 64-bit form to build from.
  if (c.isInt64) {
    jsi::BigInt bigint = jsi::BigInt::fromInt64(rt, static_cast<int64_t>(c.truncated));
    EXPECT_TRUE(equalsLiteral.call(rt, bigint, decimal).getBool());
  }
  if (c.isUint64) {
    jsi::BigInt bigint = jsi::BigInt::fromUint64(rt, c.truncated);
    EXPECT_TRUE(equalsLiteral.call(rt, bigint, decimal).getBool());
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, BigIntTest, ::testing::ValuesIn(kBigIntCases),
                         [](const ::testing::TestParamInfo<BigIntCase>& param) {
                           return std::string(param.param.name);
                         });

using BigIntValueTest = EngineTest;

TEST_F(BigIntValueTest, CrossesHostFunctionsAndCopies) {
  // A host function sees a BigInt argument and returns a copy of it.
  auto echo = jsi::Function::createFromHostFunction(
      rt, jsi::PropNameID::forAscii(rt, "echo"), 1,
      [](jsi::Runtime& r, const jsi::Value&, const jsi::Value* args, size_t count) {
        // jsi::Value cannot be copied implicitly, so the copy is made through the runtime.
        return count > 0 ? jsi::Value(r, args[0]) : jsi::Value();
      });
  rt.global().setProperty(rt, "echo", echo);
  EXPECT_TRUE(eval("echo(2n ** 64n - 1n) === 2n ** 64n - 1n").getBool());
  EXPECT_TRUE(eval("typeof echo(-(2n ** 100n)) === 'bigint'").getBool());
}

TEST_F(BigIntValueTest, StrictEqualsComparesValues) {
  jsi::BigInt fromJs = eval("2n ** 63n - 1n").getBigInt(rt);
  jsi::BigInt fromNative = jsi::BigInt::fromInt64(rt, INT64_MAX);
  jsi::BigInt other = jsi::BigInt::fromInt64(rt, INT64_MAX - 1);
  EXPECT_TRUE(jsi::BigInt::strictEquals(rt, fromJs, fromNative));
  EXPECT_FALSE(jsi::BigInt::strictEquals(rt, fromJs, other));
  EXPECT_TRUE(jsi::Value::strictEquals(rt, jsi::Value(rt, fromJs), jsi::Value(rt, fromNative)));
}

TEST_F(BigIntValueTest, ToStringRejectsBadRadix) {
  jsi::BigInt bigint = jsi::BigInt::fromInt64(rt, 255);
  EXPECT_EQ(bigint.toString(rt, 2).utf8(rt), "11111111");
  // 255 is 7 * 36 + 3, hence "73".
  EXPECT_EQ(bigint.toString(rt, 36).utf8(rt), "73");
  // 1 and 37 lie just outside the valid radix range of 2 to 36.
  EXPECT_THROW(bigint.toString(rt, 1), jsi::JSIException);
  EXPECT_THROW(bigint.toString(rt, 37), jsi::JSIException);
}

}  // namespace
}  // namespace zel::engine::testing
