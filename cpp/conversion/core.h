#pragma once
// Shared pieces of result conversion: points, quadrilaterals, item headers and the item type codes, and the JS
// shapes of Java matrices and primitive arrays that several item converters use.

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "jni/java_names.h"
#include "jni/jni_calls.h"
#include "results/value_writer.h"

namespace jsiConversion::core {

// The type codes of captured-result items, by which each item reaches the converter of its kind. Exported: the
// library builds with hidden visibility.
[[gnu::visibility("default")]] extern const std::int32_t CRIT_BARCODE;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_TEXT_LINE;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_DETECTED_QUAD;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_DESKEWED_IMAGE;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_PARSED_RESULT;
[[gnu::visibility("default")]] extern const std::int32_t CRIT_ENHANCED_IMAGE;

// Every converter writes the JS value of a Java object into a ValueWriter (see results/value_writer.h), property by
// property in a fixed order; the caller builds the JS value from it once.

// "x" and "y" of an android.graphics.Point (not null), into the object being written.
void jPointToJsObject(JNIEnv* env, jobject point, zel::ValueWriter& out);

// A Quadrilateral as a JS object: "points", "area", "centrePoint" and "boundingRect". A null quadrilateral is an
// empty object; null points give only "points", undefined. A null element of the points array becomes an empty
// object at its index and counts for neither the centre nor the bounds; the bounds of no points are
// {x: 0, y: 0, width: 0, height: 0}.
void jQuadToJsObject(JNIEnv* env, jobject quad, zel::ValueWriter& out);

// The item header ("type", "taskName", "targetROIDefName") of a Java item (not null), into the object being
// written; returns the item's type code.
int jCapturedItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out);

// The nine values of an android.graphics.Matrix (not null), row by row, as an array of numbers.
void jMatrixToJsArray(JNIEnv* env, jobject matrix, zel::ValueWriter& out);

enum class ByteSign { kSigned, kUnsigned };

// The elements of a Java byte array (not null) as an array of numbers: -128 to 127, or 0 to 255.
void jByteArrayToJsArray(JNIEnv* env, jbyteArray array, ByteSign sign, zel::ValueWriter& out);

// The elements of a Java int array (not null) as an array of numbers.
void jIntArrayToJsArray(JNIEnv* env, jintArray array, zel::ValueWriter& out);

// Raises the error of an item that is not an instance of `className`.
[[noreturn]] void notAnItemOf(const zel::Jni& jni, jobject item, const char* className);

// The described class C (java_names.h), checked to be the class of `item` (or one of its superclasses): a
// captured-result item whose type code names another class than its own raises an error instead of reaching the
// wrong converter.
template <zel::java::Described C>
zel::ClassRef<C> itemClass(const zel::Jni& jni, jobject item) {
  zel::ClassRef<C> cls = jni.lookUp<C>();
  if (!jni.isInstanceOf(item, cls.get())) notAnItemOf(jni, item, C::kName);
  return cls;
}
// An array with one object per element of a Java array: `fill(element)` writes the properties of a non-null element
// into its object; a null element gives an empty object. Each element's local reference is deleted before the next
// is read.
template <typename Fill>
void jObjectArrayToJsArray(const zel::Jni& jni, jobjectArray array, zel::ValueWriter& out, Fill&& fill) {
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

constexpr bool isField(As as) {
  return as == As::kIntField || as == As::kCharField || as == As::kStringField || as == As::kMatrixField;
}

// The JNI type a property of this kind is read as: a getter's result type or a field's type.
constexpr std::string_view typeOf(As as) {
  switch (as) {
    case As::kInt:
    case As::kIntField:
      return "I";
    case As::kBoolean:
      return "Z";
    case As::kInt64:
      return "J";
    case As::kByte:
      return "B";
    case As::kCharField:
      return "C";
    case As::kSignedBytes:
    case As::kUnsignedBytes:
      return "[B";
    case As::kInts:
      return "[I";
    case As::kString:
    case As::kStringField:
      return zel::java::types::kString;
    case As::kQuad:
      return zel::java::types::kQuad;
    case As::kImage:
      return zel::java::types::kImage;
    case As::kMatrix:
    case As::kMatrixField:
      return zel::java::types::kMatrix;
  }
  return "";
}

// Whether `descriptor` is that of the member a property of this kind is read from: a getter without parameters or a
// field, of the property's type.
constexpr bool readsAs(std::string_view descriptor, As as) {
  if (isField(as)) return descriptor == typeOf(as);
  return descriptor.starts_with("()") && descriptor.substr(2) == typeOf(as);
}

struct Property {
  const char* name;    // the JS property
  As as;               // what it is made from
  std::size_t member;  // the Java getter or field: its index in the class's description
};

// The properties of one described class C, in the order they are written. Made only by `properties`, which checks
// at compile time that each property's kind matches its member's kind and descriptor.
template <typename C, std::size_t N>
struct Properties {
  Property list[N];
};

template <zel::java::Described C, std::size_t N>
consteval Properties<C, N> properties(const Property (&list)[N]) {
  Properties<C, N> checked{};
  for (std::size_t i = 0; i < N; ++i) {
    const zel::java::Member& m = C::kMembers[list[i].member];
    const bool field = m.kind == zel::java::Kind::kField;
    if (field != isField(list[i].as) || !readsAs(m.descriptor, list[i].as)) {
      throw "a property's kind does not match its Java member";  // stops the compilation
    }
    checked.list[i] = list[i];
  }
  return checked;
}

// Writes one property of `object`, read through `id` (a method or a field ID, as the property's kind says) of the
// member `memberName`.
void writeProperty(const zel::Jni& jni, jobject object, const Property& property, const char* memberName, void* id,
                   zel::ValueWriter& out);

// Writes JS properties from the members of one Java object of the described class C (or a subclass).
template <typename C>
class JavaObjectReader {
 public:
  JavaObjectReader(const zel::Jni& jni, jobject object, const zel::ClassRef<C>& cls)
      : jni_(jni), object_(object), cls_(cls) {}

  // Writes the properties in order into the object being written.
  template <std::size_t N>
  void write(zel::ValueWriter& out, const Properties<C, N>& properties) const {
    for (const Property& p : properties.list) {
      writeProperty(jni_, object_, p, C::kMembers[p.member].name, cls_.ids().id(jni_.env(), p.member), out);
    }
  }
  // Calls the getter `m` of C, which returns an object.
  zel::LocalRef<jobject> callObject(std::size_t m) const {
    return jni_.call<zel::LocalRef<jobject>>(object_, cls_.method(m));
  }

  const zel::Jni& jni() const { return jni_; }
  const zel::ClassRef<C>& cls() const { return cls_; }

 private:
  const zel::Jni& jni_;
  jobject object_;
  zel::ClassRef<C> cls_;
};

// Writes the properties of a captured-result item of the described class C in a local frame of its own: the
// `properties` in order, then whatever `more(reader)` adds.
template <typename C, std::size_t N, typename More>
void convertItem(JNIEnv* env, jobject item, const Properties<C, N>& properties, zel::ValueWriter& out, More&& more) {
  const zel::Jni jni(env);
  zel::LocalFrame frame(env, 16);
  const JavaObjectReader<C> reader(jni, item, itemClass<C>(jni, item));
  reader.write(out, properties);
  more(reader);
}

template <typename C, std::size_t N>
void convertItem(JNIEnv* env, jobject item, const Properties<C, N>& properties, zel::ValueWriter& out) {
  convertItem(env, item, properties, out, [](const JavaObjectReader<C>&) {});
}

}  // namespace jsiConversion::core
