#include "conversion/core.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "bridge/fast_slots.h"
#include "bridge/java_names.h"
#include "bridge/jni_calls.h"
#include "image/image_bridge.h"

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
      : x(jni.field(cls.get(), java::capture::kPointX)), y(jni.field(cls.get(), java::capture::kPointY)) {}

  Point read(const zel::Jni& jni, jobject point) const { return {jni.getInt(point, x), jni.getInt(point, y)}; }

  zel::Field x;
  zel::Field y;
};

void writePoint(Point p, ValueWriter& out) {
  out.property("x", p.x);
  out.property("y", p.y);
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
  void centre(ValueWriter& out) const {
    out.beginObject();
    writePoint(count_ == 0 ? Point{0, 0} : Point{mean(sumX_), mean(sumY_)}, out);
    out.endObject();
  }

  void bounds(ValueWriter& out) const {
    const bool empty = count_ == 0;
    out.beginObject();
    out.property("x", empty ? 0 : minX_);
    out.property("y", empty ? 0 : minY_);
    out.property("width", empty ? 0.0 : static_cast<double>(std::int64_t{maxX_} - minX_));
    out.property("height", empty ? 0.0 : static_cast<double>(std::int64_t{maxY_} - minY_));
    out.endObject();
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

// The getters of CapturedResultItem.
struct ItemHeaderMethods {
  explicit ItemHeaderMethods(const zel::Jni& jni) : ItemHeaderMethods(jni, jni.findClass(java::kCapturedResultItem)) {}
  ItemHeaderMethods(const zel::Jni& jni, const LocalRef<jclass>& cls)
      : getType(jni.method(cls.get(), java::capture::kGetType)),
        getTaskName(jni.method(cls.get(), java::capture::kGetTaskName)),
        getTargetROIDefName(jni.method(cls.get(), java::capture::kGetTargetROIDefName)) {}

  zel::Method getType;
  zel::Method getTaskName;
  zel::Method getTargetROIDefName;
};

// The Java string's exact text as a JS string; "" for null.
void writeText(JNIEnv* env, jobject text, ValueWriter& out) { out.text(env, static_cast<jstring>(text)); }

template <typename T, typename ToNumber>
void writeNumbers(const std::vector<T>& values, ValueWriter& out, ToNumber toNumber) {
  out.beginArray();
  for (const T& value : values) out.integer(toNumber(value));
  out.endArray();
}

}  // namespace

void jPointToJsObject(JNIEnv* env, jobject point, ValueWriter& out) {
  zel::Jni jni(env);
  writePoint(PointFields(jni).read(jni, point), out);
}

void jQuadToJsObject(JNIEnv* env, jobject quad, ValueWriter& out) {
  out.beginObject();
  if (quad != nullptr) {
    zel::Jni jni(env);
    LocalRef<jclass> cls = jni.findClass(java::kQuadrilateral);
    LocalRef<jobject> points = jni.getObject(quad, jni.field(cls.get(), java::members::kQuadPoints));
    out.key("points");
    if (!points) {
      out.undefined();
    } else {
      const PointFields fields(jni);
      Extent extent;
      jObjectArrayToJsArray(jni, static_cast<jobjectArray>(points.get()), out, [&](jobject point) {
        const Point p = fields.read(jni, point);
        writePoint(p, out);
        extent.add(p);
      });
      out.property("area", jni.call<jint>(quad, jni.method(cls.get(), java::capture::kGetArea)));
      out.key("centrePoint");
      extent.centre(out);
      out.key("boundingRect");
      extent.bounds(out);
    }
  }
  out.endObject();
}

int jCapturedItemToJsObject(JNIEnv* env, jobject item, ValueWriter& out) {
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

void jMatrixToJsArray(JNIEnv* env, jobject matrix, ValueWriter& out) {
  zel::Jni jni(env);
  LocalRef<jclass> cls = jni.findClass(java::kMatrix);
  const zel::Method getValues = jni.method(cls.get(), java::capture::kGetValues);
  LocalRef<jfloatArray> values = jni.newFloatArray(9);
  jni.call<void>(matrix, getValues, values.get());
  out.beginArray();
  for (jfloat v : jni.floats(values.get())) out.number(static_cast<double>(v));
  out.endArray();
}

void jByteArrayToJsArray(JNIEnv* env, jbyteArray array, ByteSign sign, ValueWriter& out) {
  writeNumbers(zel::Jni(env).bytes(array), out, [sign](jbyte b) {
    return sign == ByteSign::kUnsigned ? static_cast<std::int32_t>(static_cast<std::uint8_t>(b))
                                       : static_cast<std::int32_t>(b);
  });
}

void jIntArrayToJsArray(JNIEnv* env, jintArray array, ValueWriter& out) {
  writeNumbers(zel::Jni(env).ints(array), out, [](jint v) { return static_cast<std::int32_t>(v); });
}

LocalRef<jclass> itemClass(const zel::Jni& jni, jobject item, const char* className) {
  LocalRef<jclass> cls = jni.findClass(className);
  if (!jni.isInstanceOf(item, cls.get())) {
    throw zel::Error(std::string("A captured-result item of type code ") +
                     std::to_string(jni.call<jint>(item, ItemHeaderMethods(jni).getType)) + " is not a " + className);
  }
  return cls;
}

namespace {

bool isField(As as) {
  return as == As::kIntField || as == As::kCharField || as == As::kStringField || as == As::kMatrixField;
}

// The JNI descriptor of the member a property is read from.
const char* descriptorOf(As as) {
  namespace capture = java::capture;
  switch (as) {
    case As::kInt:
      return java::kReturnsInt;
    case As::kBoolean:
      return java::kReturnsBoolean;
    case As::kInt64:
      return capture::kReturnsLong;
    case As::kByte:
      return capture::kReturnsByte;
    case As::kString:
      return java::kReturnsString;
    case As::kQuad:
      return java::kReturnsQuad;
    case As::kImage:
      return java::kReturnsImage;
    case As::kMatrix:
      return java::kReturnsMatrix;
    case As::kSignedBytes:
    case As::kUnsignedBytes:
      return capture::kReturnsBytes;
    case As::kInts:
      return capture::kReturnsInts;
    case As::kIntField:
      return java::kInt;
    case As::kCharField:
      return capture::kChar;
    case As::kStringField:
      return java::kString;
    case As::kMatrixField:
      return java::kMatrixType;
  }
  return "";
}

// The member IDs of a property table on one kept class (from findClass), looked up once: a table is read for
// thousands of objects of one class. Kept for the process, as the class references are.
const std::vector<void*>& tableIds(const zel::Jni& jni, jclass cls, std::span<const Property> table) {
  using Key = std::pair<const Property*, jclass>;
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.first) ^ (std::hash<const void*>()(k.second) * 31);
    }
  };
  static std::mutex mutex;
  static auto* tables = new std::unordered_map<Key, std::unique_ptr<std::vector<void*>>, KeyHash>();
  static const char kTag = 0;  // tells these slots from the class and member lookups
  const Key key{table.data(), cls};
  if (void* ids = zel::fastSlots().find(&kTag, table.data(), cls, table.size())) {
    return *static_cast<const std::vector<void*>*>(ids);
  }
  {
    std::lock_guard lock(mutex);
    auto it = tables->find(key);
    if (it != tables->end() && it->second->size() == table.size()) {
      zel::fastSlots().keep(&kTag, table.data(), cls, table.size(), it->second.get());
      return *it->second;
    }
  }
  auto ids = std::make_unique<std::vector<void*>>();
  for (const Property& p : table) {
    ids->push_back(isField(p.as) ? static_cast<void*>(jni.field(cls, p.member, descriptorOf(p.as)).id)
                                 : static_cast<void*>(jni.method(cls, p.member, descriptorOf(p.as)).id));
  }
  std::lock_guard lock(mutex);
  auto [it, inserted] = tables->try_emplace(key, std::move(ids));
  zel::fastSlots().keep(&kTag, table.data(), cls, table.size(), it->second.get());
  return *it->second;
}

}  // namespace

void JavaObjectReader::write(ValueWriter& out, std::span<const Property> properties) const {
  const std::vector<void*>& ids = tableIds(jni_, cls_, properties);
  for (size_t i = 0; i < properties.size(); ++i) write(out, properties[i], ids[i]);
}

void JavaObjectReader::write(ValueWriter& out, const Property& property) const {
  write(out, property,
        isField(property.as) ? static_cast<void*>(field(property.member, descriptorOf(property.as)).id)
                             : static_cast<void*>(method(property.member, descriptorOf(property.as)).id));
}

LocalRef<jobject> JavaObjectReader::callObject(const java::Member& getter) const {
  return jni_.call<LocalRef<jobject>>(object_, jni_.method(cls_, getter));
}

void JavaObjectReader::write(ValueWriter& out, const Property& p, void* id) const {
  JNIEnv* env = jni_.env();
  const zel::Method getter{static_cast<jmethodID>(id), p.member};
  const zel::Field member{static_cast<jfieldID>(id), p.member};
  const auto writeMatrix = [&](jobject matrix) { jMatrixToJsArray(env, matrix, out); };
  switch (p.as) {
    case As::kInt:
      out.property(p.name, jni_.call<jint>(object_, getter));
      return;
    case As::kBoolean:
      out.property(p.name, jni_.call<bool>(object_, getter));
      return;
    case As::kInt64: {
      const jlong value = jni_.call<jlong>(object_, getter);
      out.key(p.name);
      out.bigint(value);
      return;
    }
    case As::kByte:
      out.property(p.name, static_cast<std::int32_t>(jni_.call<jbyte>(object_, getter)));
      return;
    case As::kString: {
      LocalRef<jobject> text = jni_.call<LocalRef<jobject>>(object_, getter);
      out.key(p.name);
      writeText(env, text.get(), out);
      return;
    }
    case As::kQuad: {
      LocalRef<jobject> quad = jni_.call<LocalRef<jobject>>(object_, getter);
      out.key(p.name);
      jQuadToJsObject(env, quad.get(), out);
      return;
    }
    case As::kImage: {
      LocalRef<jobject> jImage = jni_.call<LocalRef<jobject>>(object_, getter);
      ImageDataHostObject image;
      getHOFromJImageData(env, jImage.get(), image);
      out.key(p.name);
      out.image(image);
      return;
    }
    case As::kMatrix:
      return arrayProperty(out, p.name, jni_.call<LocalRef<jobject>>(object_, getter), writeMatrix);
    case As::kSignedBytes:
    case As::kUnsignedBytes:
      return arrayProperty(out, p.name, jni_.call<LocalRef<jobject>>(object_, getter), [&](jobject bytes) {
        jByteArrayToJsArray(env, static_cast<jbyteArray>(bytes),
                            p.as == As::kSignedBytes ? ByteSign::kSigned : ByteSign::kUnsigned, out);
      });
    case As::kInts:
      return arrayProperty(out, p.name, jni_.call<LocalRef<jobject>>(object_, getter),
                           [&](jobject ints) { jIntArrayToJsArray(env, static_cast<jintArray>(ints), out); });
    case As::kIntField:
      out.property(p.name, jni_.getInt(object_, member));
      return;
    case As::kCharField: {
      const char16_t unit = jni_.getChar(object_, member);
      out.property(p.name, std::u16string_view(&unit, 1));
      return;
    }
    case As::kStringField: {
      LocalRef<jobject> text = jni_.getObject(object_, member);
      out.key(p.name);
      writeText(env, text.get(), out);
      return;
    }
    case As::kMatrixField:
      return arrayProperty(out, p.name, jni_.getObject(object_, member), writeMatrix);
  }
}

}  // namespace jsiConversion::core
