// lmr: the capture router. The captured result: its own properties, then its items, each handed by its type code to its
// kind's converter.

#include <cstdint>

#include "bridge/java_names.h"
#include "bridge/jni_calls.h"
#include "conversion/core.h"
#include "conversion/results.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

namespace jsiConversion::lmr {
namespace {

constexpr core::Property kResultFields[] = {
    {"originalImageHashId", core::As::kStringField, "originalImageHashId"},
    {"errorMessage", core::As::kStringField, "errorMessage"},
    {"errorCode", core::As::kIntField, "errorCode"},
    {"rotationTransformMatrix", core::As::kMatrixField, "rotationTransformMatrix"},
};

using ItemConverter = void (*)(JNIEnv*, jobject, core::ValueWriter&);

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

}  // namespace

jsi::Object jCapturedResultToJsiObject(jsi::Runtime& rt, JNIEnv* env, jobject result) {
  if (result == nullptr) return jsi::Object(rt);
  const zel::Jni jni(env);
  zel::LocalFrame frame(env, 16);
  LocalRef<jclass> cls = jni.findClass(java::kCapturedResult);
  core::ValueWriter out(rt);
  out.beginObject();
  core::JavaObjectReader(jni, result, cls.get()).write(out, kResultFields);
  LocalRef<jobject> items = jni.getObject(result, jni.field(cls.get(), java::capture::kResultItems));
  out.key("items");
  if (items) {
    core::jObjectArrayToJsArray(jni, static_cast<jobjectArray>(items.get()), out, [&](jobject item) {
      if (ItemConverter convert = converterFor(core::jCapturedItemToJsObject(env, item, out))) convert(env, item, out);
    });
  } else {
    out.beginArray();
    out.endArray();
  }
  out.endObject();
  return out.build(rt).asObject(rt);
}

}  // namespace jsiConversion::lmr
