// The captured result: its own properties, then its items, each handed by its type code to its kind's converter.

#include <cstdint>
#include <vector>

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

using ItemConverter = void (*)(jsi::Runtime&, JNIEnv*, jobject, jsi::Object&);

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

void jCapturedResultToJsiObject(jsi::Runtime& rt, JNIEnv* env, jobject result, jsi::Object& out) {
  if (result == nullptr) return;
  const zel::Jni jni(env);
  zel::LocalFrame frame(env, 16);
  LocalRef<jclass> cls = jni.findClass(java::kCapturedResult);
  const core::JavaObjectReader fields(rt, jni, result, cls.get());
  fields.set(out, kResultFields);

  LocalRef<jobject> javaItems = jni.getObject(result, jni.field(cls.get(), "items", java::kItemArray));
  auto itemArray = static_cast<jobjectArray>(javaItems.get());
  jsi::Array items(rt, 0);
  std::vector<int> types;
  core::jCapturedItemArrayToJsArray(rt, env, itemArray, types, items);
  for (size_t i = 0; i < types.size(); ++i) {
    ItemConverter convert = converterFor(types[i]);
    if (convert == nullptr) continue;
    jsi::Object item = items.getValueAtIndex(rt, i).asObject(rt);
    LocalRef<jobject> javaItem = jni.element(itemArray, static_cast<jsize>(i));
    convert(rt, env, javaItem.get(), item);
  }
  out.setProperty(rt, "items", std::move(items));
}

}  // namespace jsiConversion::lmr
