#include "conversion/core.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "bridge/java_names.h"
#include "bridge/jni_calls.h"
#include "conversion/text.h"
#include "image/image_bridge.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

namespace jsiConversion::core {

const std::int32_t CRIT_BARCODE = 2;
const std::int32_t CRIT_TEXT_LINE = 4;
const std::int32_t CRIT_DETECTED_QUAD = 8;
const std::int32_t CRIT_DESKEWED_IMAGE = 16;
const std::int32_t CRIT_PARSED_RESULT = 32;
const std::int32_t CRIT_ENHANCED_IMAGE = 64;

namespace {

struct Point {
  std::int32_t x;
  std::int32_t y;
};

// The fields of android.graphics.Point, looked up once per conversion.
struct PointFields {
  explicit PointFields(const zel::Jni& jni) : PointFields(jni, jni.findClass(java::kPoint)) {}
  PointFields(const zel::Jni& jni, const LocalRef<jclass>& cls)
      : x(jni.field(cls.get(), "x", java::kInt)), y(jni.field(cls.get(), "y", java::kInt)) {}

  Point read(const zel::Jni& jni, jobject point) const { return {jni.getInt(point, x), jni.getInt(point, y)}; }

  zel::Field x;
  zel::Field y;
};

void writePoint(jsi::Runtime& rt, Point p, jsi::Object& out) {
  out.setProperty(rt, "x", p.x);
  out.setProperty(rt, "y", p.y);
}

// The centre and the bounding rectangle of a set of points. Sums and differences are exact: they are kept in 64
// bits, and the centre (a mean of 32-bit values) always fits 32 bits again.
class Extent {
 public:
  void add(Point p) {
    ++count_;
    sumX_ += p.x;
    sumY_ += p.y;
    minX_ = std::min(minX_, p.x);
    minY_ = std::min(minY_, p.y);
    maxX_ = std::max(maxX_, p.x);
    maxY_ = std::max(maxY_, p.y);
  }

  // The integer mean of the points, truncated toward zero; (0, 0) for none.
  jsi::Object centre(jsi::Runtime& rt) const {
    jsi::Object out(rt);
    writePoint(rt, count_ == 0 ? Point{0, 0} : Point{mean(sumX_), mean(sumY_)}, out);
    return out;
  }

  jsi::Object bounds(jsi::Runtime& rt) const {
    jsi::Object out(rt);
    const bool empty = count_ == 0;
    out.setProperty(rt, "x", empty ? 0 : minX_);
    out.setProperty(rt, "y", empty ? 0 : minY_);
    out.setProperty(rt, "width", empty ? 0.0 : static_cast<double>(std::int64_t{maxX_} - minX_));
    out.setProperty(rt, "height", empty ? 0.0 : static_cast<double>(std::int64_t{maxY_} - minY_));
    return out;
  }

 private:
  std::int32_t mean(std::int64_t sum) const { return static_cast<std::int32_t>(sum / count_); }

  std::int64_t count_ = 0;
  std::int64_t sumX_ = 0;
  std::int64_t sumY_ = 0;
  std::int32_t minX_ = std::numeric_limits<std::int32_t>::max();
  std::int32_t minY_ = std::numeric_limits<std::int32_t>::max();
  std::int32_t maxX_ = std::numeric_limits<std::int32_t>::min();
  std::int32_t maxY_ = std::numeric_limits<std::int32_t>::min();
};

// The getters of CapturedResultItem, looked up once per conversion.
struct ItemHeaderMethods {
  explicit ItemHeaderMethods(const zel::Jni& jni) : ItemHeaderMethods(jni, jni.findClass(java::kCapturedResultItem)) {}
  ItemHeaderMethods(const zel::Jni& jni, const LocalRef<jclass>& cls)
      : getType(jni.method(cls.get(), "getType", java::kReturnsInt)),
        getTaskName(jni.method(cls.get(), "getTaskName", java::kReturnsString)),
        getTargetROIDefName(jni.method(cls.get(), "getTargetROIDefName", java::kReturnsString)) {}

  void write(jsi::Runtime& rt, const zel::Jni& jni, jobject item, int& type, jsi::Object& out) const {
    type = jni.callInt(item, getType);
    out.setProperty(rt, "type", type);
    LocalRef<jobject> taskName = jni.callObject(item, getTaskName);
    LocalRef<jobject> targetROIDefName = jni.callObject(item, getTargetROIDefName);
    out.setProperty(rt, "taskName", jStringToJsString(rt, jni.env(), taskName.get()));
    out.setProperty(rt, "targetROIDefName", jStringToJsString(rt, jni.env(), targetROIDefName.get()));
  }

  zel::Method getType;
  zel::Method getTaskName;
  zel::Method getTargetROIDefName;
};

template <typename T, typename ToNumber>
jsi::Array numbersToJsArray(jsi::Runtime& rt, const std::vector<T>& values, ToNumber toNumber) {
  jsi::Array out(rt, values.size());
  for (size_t i = 0; i < values.size(); ++i) out.setValueAtIndex(rt, i, toNumber(values[i]));
  return out;
}

}  // namespace

void jPointToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject point, jsi::Object& out) {
  if (point == nullptr) return;
  zel::Jni jni(env);
  writePoint(rt, PointFields(jni).read(jni, point), out);
}

void jQuadToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject quad, jsi::Object& out) {
  if (quad == nullptr) return;
  zel::Jni jni(env);
  LocalRef<jclass> cls = jni.findClass(java::kQuadrilateral);
  LocalRef<jobject> points = jni.getObject(quad, jni.field(cls.get(), "points", java::kPointArray));
  if (!points) {
    out.setProperty(rt, "points", jsi::Value::undefined());
    return;
  }
  const PointFields fields(jni);
  Extent extent;
  jsi::Array jsPoints = jObjectArrayToJsArray(rt, jni, static_cast<jobjectArray>(points.get()),
                                              [&](size_t, jobject point, jsi::Object& jsPoint) {
                                                const Point p = fields.read(jni, point);
                                                writePoint(rt, p, jsPoint);
                                                extent.add(p);
                                              });
  out.setProperty(rt, "points", std::move(jsPoints));
  out.setProperty(rt, "area", jni.callInt(quad, jni.method(cls.get(), "getArea", java::kReturnsInt)));
  out.setProperty(rt, "centrePoint", extent.centre(rt));
  out.setProperty(rt, "boundingRect", extent.bounds(rt));
}

jsi::Object jQuadToNewJsObject(jsi::Runtime& rt, JNIEnv* env, jobject quad) {
  jsi::Object out(rt);
  jQuadToJsObject(rt, env, quad, out);
  return out;
}

void jCapturedItemToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject item, int& type, jsi::Object& out) {
  if (item == nullptr) return;
  zel::Jni jni(env);
  ItemHeaderMethods(jni).write(rt, jni, item, type, out);
}

void jCapturedItemArrayToJsArray(jsi::Runtime& rt, JNIEnv* env, jobjectArray items, std::vector<int>& types,
                                 jsi::Array& out) {
  if (items == nullptr) return;
  zel::Jni jni(env);
  const auto count = static_cast<size_t>(jni.length(items));
  if (out.size(rt) != count) out = jsi::Array(rt, count);
  types.assign(count, 0);
  const ItemHeaderMethods header(jni);
  jObjectArrayIntoJsArray(rt, jni, items, out, [&](size_t i, jobject item, jsi::Object& jsItem) {
    header.write(rt, jni, item, types[i], jsItem);
  });
}

jsi::Array jMatrixToJsArray(jsi::Runtime& rt, JNIEnv* env, jobject matrix) {
  zel::Jni jni(env);
  LocalRef<jclass> cls = jni.findClass(java::kMatrix);
  const zel::Method getValues = jni.method(cls.get(), "getValues", java::kGetValues);
  LocalRef<jfloatArray> values = jni.newFloatArray(9);
  jni.callVoid(matrix, getValues, values.get());
  return numbersToJsArray(rt, jni.floats(values.get()), [](jfloat v) { return static_cast<double>(v); });
}

jsi::Array jByteArrayToJsArray(jsi::Runtime& rt, JNIEnv* env, jbyteArray array, ByteSign sign) {
  return numbersToJsArray(rt, zel::Jni(env).bytes(array), [sign](jbyte b) {
    return sign == ByteSign::kUnsigned ? static_cast<int>(static_cast<std::uint8_t>(b)) : static_cast<int>(b);
  });
}

jsi::Array jIntArrayToJsArray(jsi::Runtime& rt, JNIEnv* env, jintArray array) {
  return numbersToJsArray(rt, zel::Jni(env).ints(array), [](jint v) { return static_cast<int>(v); });
}

LocalRef<jclass> itemClass(const zel::Jni& jni, jobject item, const char* className) {
  LocalRef<jclass> cls = jni.findClass(className);
  if (!jni.isInstanceOf(item, cls.get())) {
    throw zel::Error(std::string("A captured-result item of type code ") +
                     std::to_string(jni.callInt(item, ItemHeaderMethods(jni).getType)) + " is not a " + className);
  }
  return cls;
}

void JavaObjectReader::set(jsi::Object& target, std::span<const Property> properties) const {
  for (const Property& property : properties) set(target, property);
}

LocalRef<jobject> JavaObjectReader::callObject(const char* getter, const char* signature) const {
  return jni_.callObject(object_, method(getter, signature));
}

void JavaObjectReader::set(jsi::Object& target, const Property& p) const {
  JNIEnv* env = jni_.env();
  namespace capture = java::capture;
  switch (p.as) {
    case As::kInt:
      target.setProperty(rt_, p.name, jni_.callInt(object_, method(p.member, java::kReturnsInt)));
      return;
    case As::kBoolean:
      target.setProperty(rt_, p.name, jni_.callBoolean(object_, method(p.member, java::kReturnsBoolean)));
      return;
    case As::kInt64:
      target.setProperty(rt_, p.name,
                         jsi::BigInt::fromInt64(rt_, jni_.callLong(object_, method(p.member, capture::kReturnsLong))));
      return;
    case As::kByte:
      target.setProperty(rt_, p.name,
                         static_cast<int>(jni_.callByte(object_, method(p.member, capture::kReturnsByte))));
      return;
    case As::kString:
      target.setProperty(rt_, p.name, jStringToJsString(rt_, env, callObject(p.member, java::kReturnsString).get()));
      return;
    case As::kQuad:
      target.setProperty(rt_, p.name, jQuadToNewJsObject(rt_, env, callObject(p.member, java::kReturnsQuad).get()));
      return;
    case As::kImage:
      target.setProperty(rt_, p.name, jImageDataToJsObject(rt_, env, callObject(p.member, java::kReturnsImage).get()));
      return;
    case As::kMatrix:
      return setArray(target, p.name, callObject(p.member, java::kReturnsMatrix),
                      [&](jobject matrix) { return jMatrixToJsArray(rt_, env, matrix); });
    case As::kSignedBytes:
    case As::kUnsignedBytes:
      return setArray(target, p.name, callObject(p.member, capture::kReturnsBytes), [&](jobject bytes) {
        return jByteArrayToJsArray(rt_, env, static_cast<jbyteArray>(bytes),
                                   p.as == As::kSignedBytes ? ByteSign::kSigned : ByteSign::kUnsigned);
      });
    case As::kInts:
      return setArray(target, p.name, callObject(p.member, capture::kReturnsInts),
                      [&](jobject ints) { return jIntArrayToJsArray(rt_, env, static_cast<jintArray>(ints)); });
    case As::kIntField:
      target.setProperty(rt_, p.name, jni_.getInt(object_, field(p.member, java::kInt)));
      return;
    case As::kCharField:
      target.setProperty(rt_, p.name, jCharToJsString(rt_, jni_.getChar(object_, field(p.member, capture::kChar))));
      return;
    case As::kStringField:
      target.setProperty(rt_, p.name, jStringToJsString(rt_, env, getObject(p.member, java::kString).get()));
      return;
    case As::kMatrixField:
      return setArray(target, p.name, getObject(p.member, java::kMatrixType),
                      [&](jobject matrix) { return jMatrixToJsArray(rt_, env, matrix); });
  }
}

}  // namespace jsiConversion::core
