/*
 * Reads Java objects through JNI and writes what they hold into a ValueWriter. Control enters
 * either at a function for one Java type or at writeProperty, which picks a getter or field read
 * from p.as and hands quads, matrices and arrays on to those same functions. The order of writer
 * calls matters, since a key is written directly before its value. The point and captured-item
 * functions add properties to an object the caller has already opened, while the quad, matrix and
 * array functions open and close their own container.
 */
#include "conversion/core.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "image/ImageDataHostObject.h"
#include "jni/java_names.h"
#include "jni/jni_calls.h"

using zel::LocalRef;
namespace java = zel::java;

namespace jsiConversion::core {

// Each code is a single bit, so several fit in one int without clashing: 2 | 8 is 10, and 10 & 8
// still finds the second.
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
  // The class reference is a temporary that lives just long enough for the delegated constructor
  // to take both fields from it.
  explicit PointFields(const zel::Jni& jni) : PointFields(jni.lookUp<java::Point>()) {}
  explicit PointFields(const zel::ClassRef<java::Point>& cls)
      : x(cls.field(java::Point::kX)), y(cls.field(java::Point::kY)) {}

  Point read(const zel::Jni& jni, jobject point) const { return {jni.getInt(point, x), jni.getInt(point, y)}; }

  zel::Field x;
  zel::Field y;
};

// Neither begins nor ends an object, so the caller must have one open.
void writePoint(Point p, zel::ValueWriter& out) {
  out.property("x", p.x);
  out.property("y", p.y);
}

// The centre and the bounding rectangle of a set of points. Sums and differences are exact: they are kept in 64
// bits, and the centre (a mean of 32-bit values) always fits 32 bits again.
class Extent {
 public:
  // Must have run for every point before centre() or bounds() is called, because those read the
  // running totals.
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
  void centre(zel::ValueWriter& out) const {
    out.beginObject();
    writePoint(count_ == 0 ? Point{0, 0} : Point{mean(sumX_), mean(sumY_)}, out);
    out.endObject();
  }

  void bounds(zel::ValueWriter& out) const {
    const bool empty = count_ == 0;
    out.beginObject();
    // Without the test for no points, the starting value 2147483647 would be written as the
    // corner.
    out.property("x", empty ? 0 : minX_);
    out.property("y", empty ? 0 : minY_);
    // Widened before subtracting, because the distance can exceed 32 bits: from -2147483648 to
    // 2147483647 it is 4294967295, which a double holds exactly. This is a difference, not a count
    // of pixels, so x from 10 to 30 gives 20.
    out.property("width", empty ? 0.0 : static_cast<double>(std::int64_t{maxX_} - minX_));
    out.property("height", empty ? 0.0 : static_cast<double>(std::int64_t{maxY_} - minY_));
    out.endObject();
  }

 private:
  // Must not be called with no points, as it would divide by zero; centre() checks first. A sum of
  // -7 over 4 points gives -1, not -2.
  std::int32_t mean(std::int64_t sum) const { return static_cast<std::int32_t>(sum / count_); }

  std::int64_t count_ = 0;
  std::int64_t sumX_ = 0;
  std::int64_t sumY_ = 0;
  // The minima start at the largest value and the maxima at the smallest, so the first point
  // replaces all four, even when its coordinates are negative.
  std::int32_t minX_ = std::numeric_limits<std::int32_t>::max();
  std::int32_t minY_ = std::numeric_limits<std::int32_t>::max();
  std::int32_t maxX_ = std::numeric_limits<std::int32_t>::min();
  std::int32_t maxY_ = std::numeric_limits<std::int32_t>::min();
};

// The getters of CapturedResultItem.
struct ItemHeaderMethods {
  explicit ItemHeaderMethods(const zel::Jni& jni) : ItemHeaderMethods(jni.lookUp<java::CapturedResultItem>()) {}
  explicit ItemHeaderMethods(const zel::ClassRef<java::CapturedResultItem>& cls)
      : getType(cls.method(java::CapturedResultItem::kGetType)),
        getTaskName(cls.method(java::CapturedResultItem::kGetTaskName)),
        getTargetROIDefName(cls.method(java::CapturedResultItem::kGetTargetROIDefName)) {}

  zel::Method getType;
  zel::Method getTaskName;
  zel::Method getTargetROIDefName;
};

// The Java string's exact text as a JS string; "" for null.
void writeText(JNIEnv* env, jobject text, zel::ValueWriter& out) { out.text(env, static_cast<jstring>(text)); }

// toNumber decides how an element becomes a 32-bit integer; an empty vector gives an empty array.
template <typename T, typename ToNumber>
void writeNumbers(const std::vector<T>& values, zel::ValueWriter& out, ToNumber toNumber) {
  out.beginArray();
  for (const T& value : values) out.integer(toNumber(value));
  out.endArray();
}

}  // namespace

// Looks the fields up again on each call, so code with many points should keep one PointFields, as
// jQuadToJsObject does.
void jPointToJsObject(JNIEnv* env, jobject point, zel::ValueWriter& out) {
  zel::Jni jni(env);
  writePoint(PointFields(jni).read(jni, point), out);
}

// A null quad gives an empty object. A quad whose points are null gives an object with just
// `points`, set to undefined, and no area, centre or rectangle.
void jQuadToJsObject(JNIEnv* env, jobject quad, zel::ValueWriter& out) {
  out.beginObject();
  if (quad != nullptr) {
    zel::Jni jni(env);
    const zel::ClassRef<java::Quadrilateral> cls = jni.lookUp<java::Quadrilateral>();
    LocalRef<jobject> points = jni.getObject(quad, cls.field(java::Quadrilateral::kPoints));
    out.key("points");
    if (!points) {
      out.undefined();
    } else {
      const PointFields fields(jni);
      Extent extent;
      // One pass both writes the points and feeds the extent, which is why the centre and
      // rectangle come after the array.
      jObjectArrayToJsArray(jni, static_cast<jobjectArray>(points.get()), out, [&](jobject point) {
        const Point p = fields.read(jni, point);
        writePoint(p, out);
        extent.add(p);
      });
      out.property("area", jni.call<jint>(quad, cls.method(java::Quadrilateral::kGetArea)));
      out.key("centrePoint");
      extent.centre(out);
      out.key("boundingRect");
      extent.bounds(out);
    }
  }
  out.endObject();
}

// Leaves the object open for the caller to add what is specific to the item's type; the type is
// returned so that it need not be asked for again.
int jCapturedItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out) {
  zel::Jni jni(env);
  const ItemHeaderMethods header(jni);
  const int type = jni.call<jint>(item, header.getType);
  out.property("type", type);
  LocalRef<jobject> taskName = jni.call<LocalRef<jobject>>(item, header.getTaskName);
  LocalRef<jobject> targetROIDefName = jni.call<LocalRef<jobject>>(item, header.getTargetROIDefName);
  out.key("taskName");
  writeText(env, taskName.get(), out);
  out.key("targetROIDefName");
  writeText(env, targetROIDefName.get(), out);
  return type;
}

void jMatrixToJsArray(JNIEnv* env, jobject matrix, zel::ValueWriter& out) {
  zel::Jni jni(env);
  const zel::Method getValues = jni.lookUp<java::Matrix>().method(java::Matrix::kGetValues);
  // getValues fills the array it is given rather than returning one, so it needs room for all nine
  // floats of the 3x3 matrix beforehand.
  LocalRef<jfloatArray> values = jni.newFloatArray(9);
  jni.call<void>(matrix, getValues, values.get());
  out.beginArray();
  // Widening to double is exact, so a float 0.1 reaches JS as 0.10000000149011612.
  for (jfloat v : jni.floats(values.get())) out.number(static_cast<double>(v));
  out.endArray();
}

void jByteArrayToJsArray(JNIEnv* env, jbyteArray array, ByteSign sign, zel::ValueWriter& out) {
  writeNumbers(zel::Jni(env).bytes(array), out, [sign](jbyte b) {
    // jbyte is signed, so the unsigned reading goes through uint8_t first: the byte 0xFF gives 255
    // unsigned and -1 signed.
    return sign == ByteSign::kUnsigned ? static_cast<std::int32_t>(static_cast<std::uint8_t>(b))
                                       : static_cast<std::int32_t>(b);
  });
}

void jIntArrayToJsArray(JNIEnv* env, jintArray array, zel::ValueWriter& out) {
  writeNumbers(zel::Jni(env).ints(array), out, [](jint v) { return static_cast<std::int32_t>(v); });
}

// Never returns normally. It asks the item for its actual type code, so `item` must be a
// captured-result item even though it is not a `className`.
void notAnItemOf(const zel::Jni& jni, jobject item, const char* className) {
  throw zel::Error(std::string("A captured-result item of type code ") +
                   std::to_string(jni.call<jint>(item, ItemHeaderMethods(jni).getType)) + " is not a " + className);
}

namespace {

// `name` with the array `write(array)` writes, unless the array is null.
template <typename Write>
void arrayProperty(zel::ValueWriter& out, const char* name, const LocalRef<jobject>& array, Write write) {
  // A null array leaves the property out altogether, unlike a null string, which is written as "",
  // or a null quad, which is written as {}.
  if (!array) return;
  out.key(name);
  write(array.get());
}

}  // namespace

void writeProperty(const zel::Jni& jni, jobject object, const Property& p, const char* memberName, void* id,
                   zel::ValueWriter& out) {
  JNIEnv* env = jni.env();
  // `id` is a method ID or a field ID depending on p.as. Both wrappers are made from it, but a
  // case may use only the one that matches; passing the other to JNI is undefined behaviour.
  const zel::Method getter{static_cast<jmethodID>(id), memberName};
  const zel::Field member{static_cast<jfieldID>(id), memberName};
  const auto writeMatrix = [&](jobject matrix) { jMatrixToJsArray(env, matrix, out); };
  // Every case returns, and a value that matches none writes nothing, not even the key.
  switch (p.as) {
    case As::kInt:
      out.property(p.name, jni.call<jint>(object, getter));
      return;
    case As::kBoolean:
      out.property(p.name, jni.call<bool>(object, getter));
      return;
    case As::kInt64: {
      // Written as a BigInt because a JS number is exact only up to 2^53: 9007199254740993 would
      // turn into 9007199254740992.
      const jlong value = jni.call<jlong>(object, getter);
      out.key(p.name);
      out.bigint(value);
      return;
    }
    case As::kByte:
      // Stays signed, so the byte 0xFF is written as -1.
      out.property(p.name, static_cast<std::int32_t>(jni.call<jbyte>(object, getter)));
      return;
    case As::kString: {
      LocalRef<jobject> text = jni.call<LocalRef<jobject>>(object, getter);
      out.key(p.name);
      writeText(env, text.get(), out);
      return;
    }
    case As::kQuad: {
      LocalRef<jobject> quad = jni.call<LocalRef<jobject>>(object, getter);
      out.key(p.name);
      jQuadToJsObject(env, quad.get(), out);
      return;
    }
    case As::kImage: {
      LocalRef<jobject> jImage = jni.call<LocalRef<jobject>>(object, getter);
      out.key(p.name);
      out.image(zel::image::getHOFromJImageData(env, jImage.get()));
      return;
    }
    case As::kMatrix:
      return arrayProperty(out, p.name, jni.call<LocalRef<jobject>>(object, getter), writeMatrix);
    case As::kSignedBytes:
    case As::kUnsignedBytes:
      return arrayProperty(out, p.name, jni.call<LocalRef<jobject>>(object, getter), [&](jobject bytes) {
        jByteArrayToJsArray(env, static_cast<jbyteArray>(bytes),
                            p.as == As::kSignedBytes ? ByteSign::kSigned : ByteSign::kUnsigned, out);
      });
    case As::kInts:
      return arrayProperty(out, p.name, jni.call<LocalRef<jobject>>(object, getter),
                           [&](jobject ints) { jIntArrayToJsArray(env, static_cast<jintArray>(ints), out); });
    case As::kIntField:
      out.property(p.name, jni.getInt(object, member));
      return;
    case As::kCharField: {
      const char16_t unit = jni.getChar(object, member);
      // The length is given explicitly, so a zero char makes a string of one code unit rather than
      // an empty one.
      out.property(p.name, std::u16string_view(&unit, 1));
      return;
    }
    case As::kStringField: {
      LocalRef<jobject> text = jni.getObject(object, member);
      out.key(p.name);
      writeText(env, text.get(), out);
      return;
    }
    case As::kMatrixField:
      return arrayProperty(out, p.name, jni.getObject(object, member), writeMatrix);
  }
}

}  // namespace jsiConversion::core
