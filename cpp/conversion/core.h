#pragma once
// Shared pieces of result conversion: points, quadrilaterals, item headers and the item type codes, and the JS
// shapes of Java matrices and primitive arrays that several item converters use.

#include <jni.h>
#include <jsi/jsi.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "bridge/jni_calls.h"

namespace jsiConversion::core {

// The type codes of captured-result items, by which each item reaches the converter of its kind. Exported: the
// library builds with hidden visibility.
[[gnu::visibility("default")]] extern const std::int32_t CRIT_BARCODE;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_TEXT_LINE;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_DETECTED_QUAD;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_DESKEWED_IMAGE;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_PARSED_RESULT;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_ENHANCED_IMAGE;

// Writes "x" and "y" of an android.graphics.Point into `out`; a null point leaves `out` as it was.
void jPointToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject point, facebook::jsi::Object& out);

// Writes "points", "area", "centrePoint" and "boundingRect" of a Quadrilateral into `out`. A null quadrilateral
// leaves `out` as it was; null points give only "points", undefined. A null element of the points array becomes
// an empty object at its index and counts for neither the centre nor the bounds; the bounds of no points are
// {x: 0, y: 0, width: 0, height: 0}.
void jQuadToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject quad, facebook::jsi::Object& out);

// A new JS object filled by jQuadToJsObject (an empty one for a null quadrilateral).
facebook::jsi::Object jQuadToNewJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject quad);

// Writes the item header ("type", "taskName", "targetROIDefName") into `out` and stores the type code in `type`;
// a null item touches neither.
void jCapturedItemToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject item, int& type,
                             facebook::jsi::Object& out);

// Fills `out` with one item header object per Java item (replacing it when its length differs) and `types` with
// the items' type codes (0 for a null item). A null Java array leaves both as they were.
void jCapturedItemArrayToJsArray(facebook::jsi::Runtime& rt, JNIEnv* env, jobjectArray items, std::vector<int>& types,
                                 facebook::jsi::Array& out);

// The nine values of an android.graphics.Matrix (not null), row by row, as JS numbers.
facebook::jsi::Array jMatrixToJsArray(facebook::jsi::Runtime& rt, JNIEnv* env, jobject matrix);

enum class ByteSign { kSigned, kUnsigned };

// The elements of a Java byte array (not null) as JS numbers: -128 to 127, or 0 to 255.
facebook::jsi::Array jByteArrayToJsArray(facebook::jsi::Runtime& rt, JNIEnv* env, jbyteArray array, ByteSign sign);

// The elements of a Java int array (not null) as JS numbers.
facebook::jsi::Array jIntArrayToJsArray(facebook::jsi::Runtime& rt, JNIEnv* env, jintArray array);

// The class `className`, checked to be the class of `item` (or one of its superclasses): a captured-result item
// whose type code names another class than its own raises an error instead of reaching the wrong converter.
zel::LocalRef<jclass> itemClass(const zel::Jni& jni, jobject item, const char* className);

// Fills `out`, which has as many elements as the Java array, with one JS object per element: `fill(index,
// element, object)` fills the object of a non-null element; a null element gives an empty object. Each element's
// local reference is deleted before the next is read.
template <typename Fill>
void jObjectArrayIntoJsArray(facebook::jsi::Runtime& rt, const zel::Jni& jni, jobjectArray array,
                             facebook::jsi::Array& out, Fill&& fill) {
  const jsize count = jni.length(array);
  for (jsize i = 0; i < count; ++i) {
    facebook::jsi::Object object(rt);
    zel::LocalRef<jobject> element = jni.element(array, i);
    if (element) fill(static_cast<size_t>(i), element.get(), object);
    out.setValueAtIndex(rt, static_cast<size_t>(i), std::move(object));
  }
}

// A new JS array filled by jObjectArrayIntoJsArray.
template <typename Fill>
facebook::jsi::Array jObjectArrayToJsArray(facebook::jsi::Runtime& rt, const zel::Jni& jni, jobjectArray array,
                                           Fill&& fill) {
  facebook::jsi::Array out(rt, static_cast<size_t>(jni.length(array)));
  jObjectArrayIntoJsArray(rt, jni, array, out, std::forward<Fill>(fill));
  return out;
}

// How one member of a Java object becomes one JS property. Getters take no arguments; fields are read directly.
enum class As {
  kInt,            // "()I" getter: a number
  kBoolean,        // "()Z" getter: a boolean
  kInt64,          // "()J" getter: an exact BigInt
  kByte,           // "()B" getter: a number, -128 to 127
  kString,         // "()Ljava/lang/String;" getter: the exact text, "" for null
  kQuad,           // Quadrilateral getter: a JS quadrilateral, an empty object for null
  kImage,          // ImageData getter: a new image host object with its own copy of the bytes (empty for null)
  kMatrix,         // Matrix getter: the nine values; no property for null
  kSignedBytes,    // "()[B" getter: numbers, -128 to 127; no property for null
  kUnsignedBytes,  // "()[B" getter: numbers, 0 to 255; no property for null
  kInts,           // "()[I" getter: numbers; no property for null
  kIntField,       // "I" field: a number
  kCharField,      // "C" field: the one-code-unit string of the char
  kStringField,    // "Ljava/lang/String;" field: the exact text, "" for null
  kMatrixField,    // Matrix field: the nine values; no property for null
};

struct Property {
  const char* name;    // the JS property
  As as;               // what it is made from
  const char* member;  // the Java getter or field
};

// Sets JS properties from the members of one Java object of class `cls` (or a subclass), each member looked up on
// `cls` just before it is read.
class JavaObjectReader {
 public:
  JavaObjectReader(facebook::jsi::Runtime& rt, const zel::Jni& jni, jobject object, jclass cls)
      : rt_(rt), jni_(jni), object_(object), cls_(cls) {}

  // Sets the properties in order.
  void set(facebook::jsi::Object& target, std::span<const Property> properties) const;
  void set(facebook::jsi::Object& target, const Property& property) const;
  zel::LocalRef<jobject> callObject(const char* getter, const char* signature) const;

  const zel::Jni& jni() const { return jni_; }
  jclass cls() const { return cls_; }

 private:
  zel::Method method(const char* name, const char* signature) const { return jni_.method(cls_, name, signature); }
  zel::Field field(const char* name, const char* signature) const { return jni_.field(cls_, name, signature); }
  zel::LocalRef<jobject> getObject(const char* name, const char* signature) const {
    return jni_.getObject(object_, field(name, signature));
  }
  // A JS array from the primitive array `array`, set unless the array is null.
  template <typename Convert>
  void setArray(facebook::jsi::Object& target, const char* name, const zel::LocalRef<jobject>& array,
                Convert convert) const {
    if (array) target.setProperty(rt_, name, convert(array.get()));
  }

  facebook::jsi::Runtime& rt_;
  const zel::Jni& jni_;
  jobject object_;
  jclass cls_;
};

// Converts a captured-result item of class `className` in a local frame of its own: the `properties` in order,
// then whatever `more(reader)` adds.
template <typename More>
void convertItem(facebook::jsi::Runtime& rt, JNIEnv* env, jobject item, const char* className,
                 std::span<const Property> properties, facebook::jsi::Object& target, More&& more) {
  const zel::Jni jni(env);
  zel::LocalFrame frame(env, 16);
  zel::LocalRef<jclass> cls = itemClass(jni, item, className);
  const JavaObjectReader reader(rt, jni, item, cls.get());
  reader.set(target, properties);
  more(reader);
}

inline void convertItem(facebook::jsi::Runtime& rt, JNIEnv* env, jobject item, const char* className,
                        std::span<const Property> properties, facebook::jsi::Object& target) {
  convertItem(rt, env, item, className, properties, target, [](const JavaObjectReader&) {});
}

}  // namespace jsiConversion::core
