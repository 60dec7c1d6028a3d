#pragma once
// Process-wide references: the Java VM, the registered module objects (weak global references), the geometry
// classes that JS-to-Java conversion instantiates, and the class loader of the module classes.
// Written by JNI_OnLoad and the module exports, read by the operations, on the JS thread.

#include <jni.h>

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

// The class loader recorded last, or null before any module registered. A global reference.
jobject classLoader();

}  // namespace zel::registry
