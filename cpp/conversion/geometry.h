#pragma once
// JS geometry as the Java objects the image-manager module takes: points, quadrilaterals and rectangles.
// Only the properties named here are read ("x", "y"; "points"; "left", "top", "right", "bottom",
// "measuredInPercentage"), so a quadrilateral that came out of a captured result can be passed back as it is.
// Each converter returns a new local reference owned by the caller, or null when a property it needs is missing;
// a property or element of the wrong kind raises an error that says where (`place`: where the value came from).

#include <jni.h>
#include <jsi/jsi.h>

#include "jni/jni_refs.h"
#include "js/js_args.h"

// An android.graphics.Point; null when "x" or "y" is missing.
zel::LocalRef<jobject> jsPointToJobject(const zel::ArgPlace& place, JNIEnv* env, const facebook::jsi::Object& point);

// A Quadrilateral with one entry per element of "points" (a point with a missing coordinate gives a null entry);
// null when "points" is missing.
zel::LocalRef<jobject> jsQuadToJobject(const zel::ArgPlace& place, JNIEnv* env, const facebook::jsi::Object& quad);

// A Quadrilateral[] with one entry per JS element (null where the element has no "points"); never null.
zel::LocalRef<jobjectArray> jsQuadArrayToJobjectArray(const zel::ArgPlace& place, JNIEnv* env,
                                                      const facebook::jsi::Array& quads);

// An NVRect; null when any of its five properties is missing.
zel::LocalRef<jobject> jsNvRectToJobject(const zel::ArgPlace& place, JNIEnv* env, const facebook::jsi::Object& rect);
