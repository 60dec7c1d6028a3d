#include "conversion/geometry.h"

#include <cstdint>
#include <string>
#include <utility>

#include "jni/java_names.h"
#include "jni/jni_calls.h"
#include "jni/registry.h"
#include "js/numbers.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

namespace {

// One of the geometry classes that the image-manager module records when it registers: a local reference (it is
// held weakly) and the described class on the recorded reference.
template <typename C>
struct Recorded {
  LocalRef<jclass> local;
  zel::ClassRef<C> cls;
};

template <zel::java::Described C>
Recorded<C> recordedClass(const zel::Jni& jni, const jclass& slot) {
  bool recorded = false;
  LocalRef<jclass> cls = zel::registry::read(jni.env(), slot, recorded);
  if (!cls) {
    throw zel::Error(std::string("The class ") + C::kName +
                     (recorded ? " is no longer available (it was unloaded)"
                               : " is not known yet: the image manager module has not registered"));
  }
  // The slot is written once, from null, before the read above saw it: it no longer changes, and the weak reference
  // it holds is never deleted, so its member IDs are kept on it.
  return {std::move(cls), jni.lookUpOn<C>(slot)};
}

double number(const zel::ArgPlace& place, const jsi::Object& object, const char* name) {
  return place.property(name).number(object.getProperty(place.rt(), name));
}

// A Java array of a recorded class with one entry per JS element, each element an object converted by `convert`;
// a null conversion leaves a null entry.
template <zel::java::Described C, typename Convert>
LocalRef<jobjectArray> javaArrayOf(const zel::ArgPlace& place, JNIEnv* env, const jsi::Array& elements,
                                   const jclass& slot, Convert convert) {
  jsi::Runtime& rt = place.rt();
  const jsize count = zel::javaLength(elements.size(rt), "NewObjectArray");
  zel::Jni jni(env);
  LocalRef<jobjectArray> array;
  {
    const Recorded<C> elementClass = recordedClass<C>(jni, slot);
    array = jni.newObjectArray(count, elementClass.local.get());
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
  const Recorded<java::Point> cls = recordedClass<java::Point>(jni, jclzPoint);
  return jni.newObject(cls.local.get(), cls.cls.method(java::Point::kConstructor), x, y);
}

LocalRef<jobject> jsQuadToJobject(const zel::ArgPlace& place, JNIEnv* env, const jsi::Object& quad) {
  jsi::Runtime& rt = place.rt();
  if (!quad.hasProperty(rt, "points")) return {};
  const zel::ArgPlace pointsPlace = place.property("points");
  jsi::Array points = pointsPlace.array(quad.getProperty(rt, "points"));
  LocalRef<jobjectArray> javaPoints = javaArrayOf<java::Point>(pointsPlace, env, points, jclzPoint, jsPointToJobject);
  zel::Jni jni(env);
  const Recorded<java::Quadrilateral> cls = recordedClass<java::Quadrilateral>(jni, jclzQuad);
  zel::Method constructor = cls.cls.method(java::Quadrilateral::kConstructor);
  zel::Field pointsField = cls.cls.field(java::Quadrilateral::kPoints);
  LocalRef<jobject> javaQuad = jni.newObject(cls.local.get(), constructor);
  jni.setObject(javaQuad.get(), pointsField, javaPoints.get());
  return javaQuad;
}

LocalRef<jobjectArray> jsQuadArrayToJobjectArray(const zel::ArgPlace& place, JNIEnv* env, const jsi::Array& quads) {
  return javaArrayOf<java::Quadrilateral>(place, env, quads, jclzQuad, jsQuadToJobject);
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
  const Recorded<java::NVRect> cls = recordedClass<java::NVRect>(jni, jclzNVRect);
  // Through the variadic call each float travels as a double; the constructor receives it as a float.
  return jni.newObject(cls.local.get(), cls.cls.method(java::NVRect::kConstructor), static_cast<jdouble>(left),
                       static_cast<jdouble>(top), static_cast<jdouble>(right), static_cast<jdouble>(bottom), inPercent);
}
