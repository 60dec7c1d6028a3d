#include "conversion/geometry.h"

#include <cstdint>
#include <string>

#include "bridge/java_names.h"
#include "bridge/jni_calls.h"
#include "bridge/numbers.h"
#include "bridge/registry.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

namespace {

// A local reference to one of the geometry classes that the image-manager module records when it registers.
LocalRef<jclass> recordedClass(JNIEnv* env, const jclass& slot, const char* name) {
  bool recorded = false;
  LocalRef<jclass> cls = zel::registry::read(env, slot, recorded);
  if (!cls) {
    throw zel::Error(std::string("The class ") + name +
                     (recorded ? " is no longer available (it was unloaded)"
                               : " is not known yet: the image manager module has not registered"));
  }
  return cls;
}

// A JS array's length as a Java array length.
jsize javaLength(size_t length) {
  if (length > static_cast<size_t>(INT32_MAX)) {
    throw zel::Error("An array of " + std::to_string(length) + " elements is too long for Java");
  }
  return static_cast<jsize>(length);
}

double number(const zel::ArgPlace& place, const jsi::Object& object, const char* name) {
  return place.property(name).number(object.getProperty(place.rt(), name));
}

// A Java array of a recorded class with one entry per JS element, each element an object converted by `convert`;
// a null conversion leaves a null entry.
template <typename Convert>
LocalRef<jobjectArray> javaArrayOf(const zel::ArgPlace& place, JNIEnv* env, const jsi::Array& elements,
                                   const jclass& slot, const char* className, Convert convert) {
  jsi::Runtime& rt = place.rt();
  const jsize count = javaLength(elements.size(rt));
  zel::Jni jni(env);
  LocalRef<jobjectArray> array;
  {
    LocalRef<jclass> elementClass = recordedClass(env, slot, className);
    array = jni.newObjectArray(count, elementClass.get());
  }
  for (jsize i = 0; i < count; ++i) {
    const zel::ArgPlace at = place.element(static_cast<size_t>(i));
    LocalRef<jobject> element = convert(at, env, at.object(elements.getValueAtIndex(rt, static_cast<size_t>(i))));
    if (element) jni.setElement(array.get(), i, element.get());
  }
  return array;
}

}  // namespace

LocalRef<jobject> jsPointToJobject(const zel::ArgPlace& place, JNIEnv* env, const jsi::Object& point) {
  jsi::Runtime& rt = place.rt();
  if (!point.hasProperty(rt, "x") || !point.hasProperty(rt, "y")) return {};
  const jint x = zel::toInt32(number(place, point, "x"));
  const jint y = zel::toInt32(number(place, point, "y"));
  zel::Jni jni(env);
  LocalRef<jclass> cls = recordedClass(env, jclzPoint, java::kPoint);
  zel::Method constructor = jni.method(cls.get(), java::members::kPointConstructor);
  return jni.newObject(cls.get(), constructor, x, y);
}

LocalRef<jobject> jsQuadToJobject(const zel::ArgPlace& place, JNIEnv* env, const jsi::Object& quad) {
  jsi::Runtime& rt = place.rt();
  if (!quad.hasProperty(rt, "points")) return {};
  const zel::ArgPlace pointsPlace = place.property("points");
  jsi::Array points = pointsPlace.array(quad.getProperty(rt, "points"));
  LocalRef<jobjectArray> javaPoints = javaArrayOf(pointsPlace, env, points, jclzPoint, java::kPoint, jsPointToJobject);
  zel::Jni jni(env);
  LocalRef<jclass> cls = recordedClass(env, jclzQuad, java::kQuadrilateral);
  zel::Method constructor = jni.method(cls.get(), java::members::kQuadConstructor);
  zel::Field pointsField = jni.field(cls.get(), java::members::kQuadPoints);
  LocalRef<jobject> javaQuad = jni.newObject(cls.get(), constructor);
  jni.setObject(javaQuad.get(), pointsField, javaPoints.get());
  return javaQuad;
}

LocalRef<jobjectArray> jsQuadArrayToJobjectArray(const zel::ArgPlace& place, JNIEnv* env, const jsi::Array& quads) {
  return javaArrayOf(place, env, quads, jclzQuad, java::kQuadrilateral, jsQuadToJobject);
}

LocalRef<jobject> jsNvRectToJobject(const zel::ArgPlace& place, JNIEnv* env, const jsi::Object& rect) {
  jsi::Runtime& rt = place.rt();
  for (const char* name : {"left", "top", "right", "bottom", "measuredInPercentage"}) {
    if (!rect.hasProperty(rt, name)) return {};
  }
  const jfloat top = zel::toFloat(number(place, rect, "top"));
  const jfloat left = zel::toFloat(number(place, rect, "left"));
  const jfloat bottom = zel::toFloat(number(place, rect, "bottom"));
  const jfloat right = zel::toFloat(number(place, rect, "right"));
  const jboolean inPercent =
      place.property("measuredInPercentage").boolean(rect.getProperty(rt, "measuredInPercentage")) ? JNI_TRUE
                                                                                                   : JNI_FALSE;
  zel::Jni jni(env);
  LocalRef<jclass> cls = recordedClass(env, jclzNVRect, java::kNVRect);
  zel::Method constructor = jni.method(cls.get(), java::members::kNVRectConstructor);
  // Through the variadic call each float travels as a double; the constructor receives it as a float.
  return jni.newObject(cls.get(), constructor, static_cast<jdouble>(left), static_cast<jdouble>(top),
                       static_cast<jdouble>(right), static_cast<jdouble>(bottom), inPercent);
}
