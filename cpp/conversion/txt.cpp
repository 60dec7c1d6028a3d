// txt: text. Text-line items and their character results.

#include "bridge/java_names.h"
#include "bridge/jni_calls.h"
#include "conversion/core.h"
#include "conversion/results.h"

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

void jTextLineResultItemToJsObject(JNIEnv* env, jobject item, core::ValueWriter& out) {
  core::convertItem(env, item, capture::kTextLineResultItem, kTextLine, out, [&](const JavaObjectReader& line) {
    LocalRef<jobject> characters = line.callObject(capture::kGetCharacterResults);
    out.key("characterResults");
    if (!characters) {
      out.beginArray();
      out.endArray();
      return;
    }
    core::jObjectArrayToJsArray(line.jni(), static_cast<jobjectArray>(characters.get()), out,
                                [&](jobject character) { jCharacterResultToJsObject(env, character, out); });
  });
}

// Each reference made here has its guard: no local frame of its own (two JNI calls for each character).
void jCharacterResultToJsObject(JNIEnv* env, jobject character, core::ValueWriter& out) {
  const zel::Jni jni(env);
  LocalRef<jclass> cls = jni.findClass(capture::kCharacterResult);
  JavaObjectReader(jni, character, cls.get()).write(out, kCharacter);
}

}  // namespace jsiConversion::txt
