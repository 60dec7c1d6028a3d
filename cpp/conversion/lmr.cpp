// lmr: the capture router. The captured result: its own properties, then its items, each handed by its type code to its
// kind's converter.

#include <cstdint>
#include <string>

#include "conversion/core.h"
#include "conversion/results.h"
#include "jni/java_names.h"
#include "jni/jni_calls.h"
#include "results/in_parts.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

namespace jsiConversion::lmr {
namespace {

using java::CapturedResult;
constexpr auto kResultFields = core::properties<CapturedResult>({
    {"originalImageHashId", core::As::kStringField, CapturedResult::kOriginalImageHashId},
    {"errorMessage", core::As::kStringField, CapturedResult::kErrorMessage},
    {"errorCode", core::As::kIntField, CapturedResult::kErrorCode},
    {"rotationTransformMatrix", core::As::kMatrixField, CapturedResult::kRotationTransformMatrix},
});

using ItemConverter = void (*)(JNIEnv*, jobject, zel::ValueWriter&);

struct ItemKind {
  const std::int32_t& code;
  ItemConverter convert;
};

// Tested in this order; the first kind whose code matches converts the item.
const ItemKind kItemKinds[] = {
    {core::CRIT_BARCODE, sym::jBarcodeResultItemToJsObject},
    {core::CRIT_TEXT_LINE, txt::jTextLineResultItemToJsObject},
    {core::CRIT_DETECTED_QUAD, pgs::jDetectedQuadResultItemToJsObject},
    {core::CRIT_DESKEWED_IMAGE, pgs::jDeskewedImageResultItemToJsObject},
    {core::CRIT_PARSED_RESULT, lex::jParsedResultItemToJsObject},
    {core::CRIT_ENHANCED_IMAGE, pgs::jEnhancedImageResultItemToJsObject},
};

ItemConverter converterFor(int type) {
  for (const ItemKind& kind : kItemKinds) {
    if (kind.code == type) return kind.convert;
  }
  return nullptr;
}

// One item: its header and what its kind's converter adds; an empty object for a null item.
void writeItem(const zel::Jni& jni, jobjectArray items, jsize index, zel::ValueWriter& out) {
  LocalRef<jobject> item = jni.element(items, index);
  out.beginObject();
  if (item) {
    JNIEnv* env = jni.env();
    if (ItemConverter convert = converterFor(core::jCapturedItemToJsObject(env, item.get(), out))) {
      convert(env, item.get(), out);
    }
  }
  out.endObject();
}

// The items array. Returns the state of the value being made in steps, or undefined when it is written to be made
// at once.
jsi::Value writeItems(jsi::Runtime& rt, const zel::Jni& jni, jobjectArray items, zel::ValueWriter& out) {
  const jsize count = jni.length(items);
  out.beginArray();
  jsi::Value state;
  if (count >= zel::kItemsInParts) state = zel::writeItemsInParts(rt, items, count, out, jni.env(), writeItem);
  if (state.isUndefined()) {
    for (jsize i = 0; i < count; ++i) writeItem(jni, items, i, out);
  }
  out.endArray();
  return state;
}

}  // namespace

jsi::Object jCapturedResultToJsiObject(jsi::Runtime& rt, JNIEnv* env, jobject result) {
  if (result == nullptr) return jsi::Object(rt);
  const zel::Jni jni(env);
  zel::LocalFrame frame(env, 16);
  const zel::ClassRef<CapturedResult> cls = jni.lookUp<CapturedResult>();
  zel::ValueWriter out(rt);
  out.beginObject();
  core::JavaObjectReader<CapturedResult>(jni, result, cls).write(out, kResultFields);
  LocalRef<jobject> items = jni.getObject(result, cls.field(CapturedResult::kItems));
  out.key("items");
  jsi::Value state;
  if (items) {
    state = writeItems(rt, jni, static_cast<jobjectArray>(items.get()), out);
  } else {
    out.beginArray();
    out.endArray();
  }
  out.endObject();
  return (state.isUndefined() ? out.build(rt) : out.step(rt, out.builder(), state, true)).asObject(rt);
}

}  // namespace jsiConversion::lmr
