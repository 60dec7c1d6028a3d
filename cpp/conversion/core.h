#pragma once
// Shared pieces of result conversion: points, quadrilaterals, item headers and the item type codes, and the JS
// shapes of Java matrices and primitive arrays that several item converters use.

#include <jni.h>

#include <cstdint>
#include <span>
#include <utility>

#include "bridge/jni_calls.h"
#include "conversion/value_writer.h"

namespace jsiConversion::core {

// The type codes of captured-result items, by which each item reaches the converter of its kind. Exported: the
// library builds with hidden visibility.
[[gnu::visibility("default")]] extern const std::int32_t CRIT_BARCODE;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_TEXT_LINE;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_DETECTED_QUAD;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_DESKEWED_IMAGE;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_PARSED_RESULT;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_ENHANCED_IMAGE;

// Every converter writes the JS value of a Java object into a ValueWriter (see conversion/value_writer.h), property by
// property in a fixed order; the caller builds the JS value from it once.

// "x" and "y" of an android.graphics.Point (not null), into the object being written.
void jPointToJsObject(JNIEnv* env, jobject point, ValueWriter& out);

// A Quadrilateral as a JS object: "points", "area", "centrePoint" and "boundingRect". A null quadrilateral is an
// empty object; null points give only "points", undefined. A null element of the points array becomes an empty
// object at its index and counts for neither the centre nor the bounds; the bounds of no points are
// {x: 0, y: 0, width: 0, height: 0}.
void jQuadToJsObject(JNIEnv* env, jobject quad, ValueWriter& out);

// The item header ("type", "taskName", "targetROIDefName") of a Java item (not null), into the object being
// written; returns the item's type code.
int jCapturedItemToJsObject(JNIEnv* env, jobject item, ValueWriter& out);

// The nine values of an android.graphics.Matrix (not null), row by row, as an array of numbers.
void jMatrixToJsArray(JNIEnv* env, jobject matrix, ValueWriter& out);

enum class ByteSign { kSigned, kUnsigned };

// The elements of a Java byte array (not null) as an array of numbers: -128 to 127, or 0 to 255.
void jByteArrayToJsArray(JNIEnv* env, jbyteArray array, ByteSign sign, ValueWriter& out);

// The elements of a Java int array (not null) as an array of numbers.
void jIntArrayToJsArray(JNIEnv* env, jintArray array, ValueWriter& out);

// The class `className`, checked to be the class of `item` (or one of its superclasses): a captured-result item
// whose type code names another class than its own raises an error instead of reaching the wrong converter.
zel::LocalRef<jclass> itemClass(const zel::Jni& jni, jobject item, const char* className);

// An array with one object per element of a Java array: `fill(element)` writes the properties of a non-null element
// into its object; a null element gives an empty object. Each element's local reference is deleted before the next
// is read.
template <typename Fill>
void jObjectArrayToJsArray(const zel::Jni& jni, jobjectArray array, ValueWriter& out, Fill&& fill) {
  const jsize count = jni.length(array);
  out.beginArray();
  for (jsize i = 0; i < count; ++i) {
    zel::LocalRef<jobject> element = jni.element(array, i);
    out.beginObject();
    if (element) fill(element.get());
    out.endObject();
  }
  out.endArray();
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

// Writes JS properties from the members of one Java object of class `cls` (or a subclass); `cls` is a kept class
// (from findClass), so its member IDs are looked up once.
class JavaObjectReader {
 public:
  JavaObjectReader(const zel::Jni& jni, jobject object, jclass cls) : jni_(jni), object_(object), cls_(cls) {}

  // Writes the properties in order into the object being written.
  void write(ValueWriter& out, std::span<const Property> properties) const;
  void write(ValueWriter& out, const Property& property) const;
  zel::LocalRef<jobject> callObject(const zel::java::Member& getter) const;

  const zel::Jni& jni() const { return jni_; }
  jclass cls() const { return cls_; }

 private:
  zel::Method method(const char* name, const char* signature) const { return jni_.method(cls_, name, signature); }
  zel::Field field(const char* name, const char* signature) const { return jni_.field(cls_, name, signature); }
  // Writes one property, read through the member `id` (a method or a field ID, as the property's kind says).
  void write(ValueWriter& out, const Property& property, void* id) const;
  // `name` with the array `write(array)` writes, unless the array is null.
  template <typename Write>
  void arrayProperty(ValueWriter& out, const char* name, const zel::LocalRef<jobject>& array, Write write) const {
    if (!array) return;
    out.key(name);
    write(array.get());
  }

  const zel::Jni& jni_;
  jobject object_;
  jclass cls_;
};

// Writes the properties of a captured-result item of class `className` in a local frame of its own: the `properties`
// in order, then whatever `more(reader)` adds.
template <typename More>
void convertItem(JNIEnv* env, jobject item, const char* className, std::span<const Property> properties,
                 ValueWriter& out, More&& more) {
  const zel::Jni jni(env);
  zel::LocalFrame frame(env, 16);
  zel::LocalRef<jclass> cls = itemClass(jni, item, className);
  const JavaObjectReader reader(jni, item, cls.get());
  reader.write(out, properties);
  more(reader);
}

inline void convertItem(JNIEnv* env, jobject item, const char* className, std::span<const Property> properties,
                        ValueWriter& out) {
  convertItem(env, item, className, properties, out, [](const JavaObjectReader&) {});
}

}  // namespace jsiConversion::core
