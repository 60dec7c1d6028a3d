// Text-line items and their character results.

#include "bridge/java_names.h"
#include "bridge/jni_calls.h"
#include "conversion/core.h"
#include "conversion/results.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace capture = zel::java::capture;
using jsiConversion::core::As;
using jsiConversion::core::JavaObjectReader;
using jsiConversion::core::Property;

namespace jsiConversion::txt {
namespace {

constexpr Property kTextLine[] = {
    {"location", As::kQuad, "getLocation"},
    {"confidence", As::kInt, "getConfidence"},
    {"text", As::kString, "getText"},
    {"rawText", As::kString, "getRawText"},
    {"specificationName", As::kString, "getSpecificationName"},
};

constexpr Property kCharacter[] = {
    {"characterH", As::kCharField, "characterH"},
    {"characterM", As::kCharField, "characterM"},
    {"characterL", As::kCharField, "characterL"},
    {"characterHConfidence", As::kIntField, "characterHConfidence"},
    {"characterMConfidence", As::kIntField, "characterMConfidence"},
    {"characterLConfidence", As::kIntField, "characterLConfidence"},
    {"location", As::kQuad, "getLocation"},
};

}  // namespace

void jTextLineResultItemToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject item, jsi::Object& target) {
  core::convertItem(rt, env, item, capture::kTextLineResultItem, kTextLine, target, [&](const JavaObjectReader& line) {
    LocalRef<jobject> characters = line.callObject("getCharacterResults", capture::kReturnsCharacterResults);
    if (!characters) {
      target.setProperty(rt, "characterResults", jsi::Array(rt, 0));
      return;
    }
    target.setProperty(rt, "characterResults",
                       core::jObjectArrayToJsArray(rt, line.jni(), static_cast<jobjectArray>(characters.get()),
                                                   [&](size_t, jobject character, jsi::Object& out) {
                                                     jCharacterResultToJsObject(rt, env, character, out);
                                                   }));
  });
}

void jCharacterResultToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject character, jsi::Object& target) {
  const zel::Jni jni(env);
  zel::LocalFrame frame(env, 8);
  LocalRef<jclass> cls = jni.findClass(capture::kCharacterResult);
  JavaObjectReader(rt, jni, character, cls.get()).set(target, kCharacter);
}

}  // namespace jsiConversion::txt
