#pragma once
// Process-wide references: the Java VM, the registered module objects (weak global references), the geometry
// classes that JS-to-Java conversion instantiates, and the class loader of the module classes.
// Written by JNI_OnLoad and the module exports, read by the operations. The exports may run on any thread while JS
// calls functions, so every reference is read and replaced under one lock, and read as a new local reference.

#include <jni.h>

#include <cstdint>

#include "jni/jni_refs.h"

extern JavaVM* gJvm;
extern jobject jLmrModule;
extern jobject jImageEditorViewModule;
extern jobject jImageManagerModule;
extern jclass jclzQuad;
extern jclass jclzPoint;
extern jclass jclzNVRect;

namespace zel::registry {

// Makes `slot` refer weakly to `module`: kept when it already refers to that object, replaced otherwise.
void recordModule(JNIEnv* env, jobject& slot, jobject module);

// Looks up and keeps the three geometry classes, each only while its reference is still null. A class that cannot
// be found stays null (and is looked up again by the next image-manager registration).
void recordGeometryClasses(JNIEnv* env);

// Keeps the class loader of `module`'s class, through which classes are found on threads the library attached.
void recordClassLoader(JNIEnv* env, jobject module);

// A local reference to what `slot` refers to: null when nothing was recorded there (`recorded` false) or its object
// was collected.
LocalRef<jobject> read(JNIEnv* env, const jobject& slot, bool& recorded);
LocalRef<jclass> read(JNIEnv* env, const jclass& slot, bool& recorded);

// A local reference to the class loader recorded last, or null before any module registered.
LocalRef<jobject> classLoader(JNIEnv* env);

// Counts the changes of the recorded class loader: classes and member IDs looked up under one generation are never
// used under another.
std::uint64_t classLoaderGeneration();

// A registered module object and its class. The class is a global reference kept for the life of the process.
struct ModuleObject {
  LocalRef<jobject> object;  // null when nothing was recorded (`recorded` false) or the object was collected
  jclass cls = nullptr;
};
ModuleObject readModule(JNIEnv* env, const jobject& slot, bool& recorded);

}  // namespace zel::registry
