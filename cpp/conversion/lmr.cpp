// lmr: the capture router. The captured result: its own properties, then its items, each handed by its type code to its
// kind's converter.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "conversion/core.h"
#include "conversion/results.h"
#include "jni/java_names.h"
#include "jni/java_workers.h"
#include "jni/jni_calls.h"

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

// A result of this many items or more is read in parts by the library's helper threads while the JS thread makes
// the parts read so far; a part has at least kItemsPerPart items, and there are at most kMostParts.
constexpr jsize kItemsInParts = 64;
constexpr jsize kItemsPerPart = 32;
constexpr jsize kMostParts = 24;
static_assert(zel::kMaxJavaHelpers < zel::ShapeTable::kSlots, "a table of shapes for each thread");

// The items of a large result: the helper threads read them in parts, in order, each part into a writer of its own,
// while the JS thread makes each part as soon as it is read, in order, on the value made so far. A part that fails
// stops there; the error of the first part that failed is raised, as reading the items in order would have raised
// it, and parts after it are not read. Returns the state of the value being made (see ValueWriter::step), or
// undefined when the helpers were busy and nothing was read.
jsi::Value writeItemsInParts(jsi::Runtime& rt, jobjectArray items, jsize count, core::ValueWriter& out, JNIEnv* env) {
  struct Part {
    zel::TapeSegment* segment = nullptr;
    std::optional<core::ValueWriter> writer;
    std::exception_ptr error;
    zel::ShapeCases cases;  // of the shapes the part met first
    bool read = false;      // under `mutex`
    bool casesAdded = false;
  };
  zel::ResultBuilder& builder = out.builder();
  const jsize perPart = std::max(kItemsPerPart, (count + kMostParts - 1) / kMostParts);
  std::vector<Part> parts(static_cast<size_t>((count + perPart - 1) / perPart));
  for (size_t p = 0; p < parts.size(); ++p) parts[p].segment = &builder.part(p);
  const zel::ScopedGlobalRef shared(env, items);
  const auto sharedItems = static_cast<jobjectArray>(shared.get());
  std::atomic<size_t> next{0};
  std::atomic<size_t> firstFailed{parts.size()};
  std::mutex mutex;
  std::condition_variable partRead;
  const auto fail = [&](size_t p) {
    for (size_t failed = firstFailed.load(); p < failed && !firstFailed.compare_exchange_weak(failed, p);) {
    }
  };

  const auto read = [&](JNIEnv* threadEnv, size_t slot) {
    const zel::Jni jni(threadEnv);
    for (size_t p; (p = next.fetch_add(1)) < parts.size();) {
      if (p > firstFailed.load()) continue;
      Part& part = parts[p];
      try {
        zel::LocalFrame frame(threadEnv, 16);
        core::ValueWriter& writer = part.writer.emplace(*part.segment, builder.shapes(slot));
        const auto end = std::min(count, static_cast<jsize>(p + 1) * perPart);
        for (auto i = static_cast<jsize>(p) * perPart; i < end; ++i) writeItem(jni, sharedItems, i, writer);
      } catch (...) {
        part.error = std::current_exception();
        fail(p);
      }
      try {
        part.cases = builder.shapes(slot).takeNewCases();
      } catch (...) {
        if (!part.error) part.error = std::current_exception();
        fail(p);
      }
      {
        std::lock_guard lock(mutex);
        part.read = true;
      }
      partRead.notify_all();
    }
  };

  const jsi::Value state = builder.newState(rt);
  const auto make = [&] {
    try {
      out.step(rt, builder, state);  // what comes before the items
      for (Part& part : parts) {
        {
          std::unique_lock lock(mutex);
          partRead.wait(lock, [&] { return part.read; });
        }
        builder.addCases(part.cases);
        part.casesAdded = true;
        if (part.error) return;
        part.writer->step(rt, builder, state);
      }
    } catch (...) {
      fail(0);  // the helpers stop
      throw;
    }
  };

  struct KeepCases {  // cases taken from the tables must reach the builder, whatever happens
    std::vector<Part>& parts;
    zel::ResultBuilder& builder;
    ~KeepCases() {
      try {
        for (Part& part : parts) {
          if (!part.casesAdded) builder.addCases(part.cases);
        }
      } catch (...) {
        // out of memory: nothing better to do here
      }
    }
  } keepCases{parts, builder};
  if (!zel::runAlongsideJavaHelpers(read, make)) return jsi::Value::undefined();
  for (Part& part : parts) {
    if (part.error) std::rethrow_exception(part.error);
  }
  out.counted(count);
  return jsi::Value(rt, state);
}

// The items array. Returns the state of the value being made in steps, or undefined when it is written to be made
// at once.
jsi::Value writeItems(jsi::Runtime& rt, const zel::Jni& jni, jobjectArray items, core::ValueWriter& out) {
  const jsize count = jni.length(items);
  out.beginArray();
  jsi::Value state;
  if (count >= kItemsInParts) state = writeItemsInParts(rt, items, count, out, jni.env());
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
  core::ValueWriter out(rt);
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
