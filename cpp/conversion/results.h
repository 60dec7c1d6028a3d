#pragma once
// Captured results and their items, Java to JS. Each item converter writes its kind's properties, in a fixed order,
// into the item object being written, after the item header (see conversion/core.h).

#include <jni.h>
#include <jsi/jsi.h>

#include "results/value_writer.h"

namespace jsiConversion {

namespace lmr {
// The result's own properties and "items", one JS item per Java item, each written by the converter its type code
// names, as a new JS object. A null result gives an empty object.
facebook::jsi::Object jCapturedResultToJsiObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject result);
}  // namespace lmr

namespace sym {
void jBarcodeResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out);
// The bounds of an android.util.Range of java.lang.Float; 0 and 0 for a null range.
void getUpperAndLowerFromJRange(JNIEnv* env, jobject range, float& lower, float& upper);
}  // namespace sym

namespace txt {
void jTextLineResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out);
void jCharacterResultToJsObject(JNIEnv* env, jobject character, zel::ValueWriter& out);
}  // namespace txt

namespace pgs {
void jDetectedQuadResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out);
void jDeskewedImageResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out);
void jEnhancedImageResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out);
}  // namespace pgs

namespace lex {
void jParsedResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out);
}  // namespace lex

}  // namespace jsiConversion
