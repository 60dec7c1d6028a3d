// lmr: the capture router. The captured result: its own properties, then its items, each handed by its type code to its
// kind's converter.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "bridge/java_names.h"
#include "bridge/java_workers.h"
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

// One item: its header and what its kind's converter adds; an empty object for a null item.
void writeItem(const zel::Jni& jni, jobjectArray items, jsize index, core::ValueWriter& out) {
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

// Results this large are read by several threads at once, each part of this many items by one thread.
constexpr jsize kItemsPerPart = 32;
static_assert(zel::kMaxJavaThreads <= zel::ShapeTable::kSlots, "a table of shapes for each thread");

// The items of a large result, read in parts on the library's Java threads and joined in order. A part that fails
// stops there; the error of the first part that failed is raised, as reading the items in order would have raised
// it, and parts after it are not read.
void writeItemsInParts(JNIEnv* env, jobjectArray items, jsize count, core::ValueWriter& out) {
  struct Part {
    zel::TapeSegment* segment;
    std::optional<core::ValueWriter> writer;
    std::exception_ptr error;
  };
  const zel::ScopedGlobalRef shared(env, items);
  const auto sharedItems = static_cast<jobjectArray>(shared.get());
  std::vector<Part> parts(static_cast<size_t>((count + kItemsPerPart - 1) / kItemsPerPart));
  for (size_t p = 0; p < parts.size(); ++p) parts[p].segment = &out.builder().part(p);
  std::atomic<size_t> next{0};
  std::atomic<size_t> firstFailed{parts.size()};
  zel::runInJavaThreads(env, [&](JNIEnv* threadEnv, size_t slot) {
    const zel::Jni jni(threadEnv);
    for (size_t p; (p = next.fetch_add(1)) < parts.size();) {
      if (p > firstFailed.load()) continue;
      Part& part = parts[p];
      try {
        zel::LocalFrame frame(threadEnv, 16);
        core::ValueWriter& writer = part.writer.emplace(*part.segment, out.builder().shapes(slot));
        const auto end = std::min(count, static_cast<jsize>(p + 1) * kItemsPerPart);
        for (auto i = static_cast<jsize>(p) * kItemsPerPart; i < end; ++i) writeItem(jni, sharedItems, i, writer);
      } catch (...) {
        part.error = std::current_exception();
        for (size_t failed = firstFailed.load(); p < failed && !firstFailed.compare_exchange_weak(failed, p);) {
        }
      }
    }
  });
  for (Part& part : parts) {
    if (part.error) std::rethrow_exception(part.error);
    out.append(*part.writer);
  }
}

void writeItems(const zel::Jni& jni, jobjectArray items, core::ValueWriter& out) {
  const jsize count = jni.length(items);
  out.beginArray();
  if (count >= 2 * kItemsPerPart) {
    writeItemsInParts(jni.env(), items, count, out);
  } else {
    for (jsize i = 0; i < count; ++i) writeItem(jni, items, i, out);
  }
  out.endArray();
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
    writeItems(jni, static_cast<jobjectArray>(items.get()), out);
  } else {
    out.beginArray();
    out.endArray();
  }
  out.endObject();
  return out.build(rt).asObject(rt);
}

}  // namespace jsiConversion::lmr
