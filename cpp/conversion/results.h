#pragma once
// Captured results and their items, Java to JS. Each item converter adds its kind's properties, in a fixed order,
// to a JS item object that already holds the item header (see conversion/core.h).

#include <jni.h>
#include <jsi/jsi.h>

namespace jsiConversion {

namespace lmr {
// Fills `out` with the result's own properties and "items", one JS item per Java item, each filled by the
// converter its type code names. A null result leaves `out` as it was.
void jCapturedResultToJsiObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject result, facebook::jsi::Object& out);
}  // namespace lmr

namespace sym {
void jBarcodeResultItemToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject item, facebook::jsi::Object& target);
// The bounds of an android.util.Range of java.lang.Float; 0 and 0 for a null range.
void getUpperAndLowerFromJRange(JNIEnv* env, jobject range, float& lower, float& upper);
}  // namespace sym

namespace txt {
void jTextLineResultItemToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject item,
                                   facebook::jsi::Object& target);
void jCharacterResultToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject character,
                                facebook::jsi::Object& target);
}  // namespace txt

namespace pgs {
void jDetectedQuadResultItemToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject item,
                                       facebook::jsi::Object& target);
void jDeskewedImageResultItemToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject item,
                                        facebook::jsi::Object& target);
void jEnhancedImageResultItemToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject item,
                                        facebook::jsi::Object& target);
}  // namespace pgs

namespace lex {
void jParsedResultItemToJsObject(facebook::jsi::Runtime& rt, JNIEnv* env, jobject item, facebook::jsi::Object& target);
}  // namespace lex

}  // namespace jsiConversion
