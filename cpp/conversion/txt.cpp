// txt: text. Text-line items and their character results.

#include "conversion/core.h"
#include "conversion/results.h"
#include "jni/java_names.h"
#include "jni/jni_calls.h"

using jsiConversion::core::As;
using jsiConversion::core::JavaObjectReader;
using jsiConversion::core::properties;
using zel::LocalRef;
using Line = zel::java::TextLineResultItem;
using Character = zel::java::CharacterResult;

namespace jsiConversion::txt {
namespace {

// characterResults is not in this table: it is an array of objects, which the callback in
// jTextLineResultItemToJsObject writes.
constexpr auto kTextLine = properties<Line>({
    {"location", As::kQuad, Line::kGetLocation},
    {"confidence", As::kInt, Line::kGetConfidence},
    {"text", As::kString, Line::kGetText},
    {"rawText", As::kString, Line::kGetRawText},
    {"specificationName", As::kString, Line::kGetSpecificationName},
});

// The characters and their confidences are read from fields, but location comes through a getter,
// hence the mix of conversions.
constexpr auto kCharacter = properties<Character>({
    {"characterH", As::kCharField, Character::kCharacterH},
    {"characterM", As::kCharField, Character::kCharacterM},
    {"characterL", As::kCharField, Character::kCharacterL},
    {"characterHConfidence", As::kIntField, Character::kCharacterHConfidence},
    {"characterMConfidence", As::kIntField, Character::kCharacterMConfidence},
    {"characterLConfidence", As::kIntField, Character::kCharacterLConfidence},
    {"location", As::kQuad, Character::kGetLocation},
});

}  // namespace

void jTextLineResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out) {
  core::convertItem(env, item, kTextLine, out, [&](const JavaObjectReader<Line>& line) {
    LocalRef<jobject> characters = line.callObject(Line::kGetCharacterResults);
    out.key("characterResults");
    // The key is already written, so a value has to follow. A null array becomes an empty one, and
    // scripts can loop over characterResults without testing for it first.
    if (!characters) {
      out.beginArray();
      out.endArray();
      return;
    }
    // jCharacterResultToJsObject adds properties without beginning or ending an object, so the
    // element's object must be open when the lambda runs.
    core::jObjectArrayToJsArray(line.jni(), static_cast<jobjectArray>(characters.get()), out,
                                [&](jobject character) { jCharacterResultToJsObject(env, character, out); });
  });
}

// Each reference made here has its guard: no local frame of its own (two JNI calls for each character).
void jCharacterResultToJsObject(JNIEnv* env, jobject character, zel::ValueWriter& out) {
  // Only env arrives here, so the wrapper is built and the class looked up again for each
  // character.
  const zel::Jni jni(env);
  JavaObjectReader<Character>(jni, character, jni.lookUp<Character>()).write(out, kCharacter);
}

}  // namespace jsiConversion::txt
