#include "results/in_parts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "jni/java_workers.h"
#include "jni/jni_refs.h"

namespace jsi = facebook::jsi;

namespace zel {

jsi::Value writeItemsInParts(jsi::Runtime& rt, jobjectArray items, jsize count, ValueWriter& out, JNIEnv* env,
                             ItemWriter writeItem) {
  struct Part {
    TapeSegment* segment = nullptr;
    std::optional<ValueWriter> writer;
    std::exception_ptr error;
    ShapeCases cases;   // of the shapes the part met first
    bool read = false;  // under `mutex`
    bool casesAdded = false;
  };
  ResultBuilder& builder = out.builder();
  const jsize perPart = std::max(kItemsPerPart, (count + kMostParts - 1) / kMostParts);
  std::vector<Part> parts(static_cast<size_t>((count + perPart - 1) / perPart));
  for (size_t p = 0; p < parts.size(); ++p) parts[p].segment = &builder.part(p);
  const ScopedGlobalRef shared(env, items);
  const auto sharedItems = static_cast<jobjectArray>(shared.get());
  std::atomic<size_t> next{0};
  std::atomic<size_t> firstFailed{parts.size()};
  std::mutex mutex;
  std::condition_variable partRead;
  const auto fail = [&](size_t p) {
    for (size_t failed = firstFailed.load(); p < failed && !firstFailed.compare_exchange_weak(failed, p);) {
    }
  };

  // Reads the next part nobody has taken, on the calling thread with the shape table of `slot`; false when none is
  // left.
  const auto readNextPart = [&](const Jni& jni, size_t slot) {
    const size_t p = next.fetch_add(1);
    if (p >= parts.size()) return false;
    if (p > firstFailed.load()) return true;
    Part& part = parts[p];
    try {
      LocalFrame frame(jni.env(), 16);
      ValueWriter& writer = part.writer.emplace(*part.segment, builder.shapes(slot));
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
    return true;
  };
  const auto read = [&](JNIEnv* threadEnv, size_t slot) {
    const Jni jni(threadEnv);
    while (readNextPart(jni, slot)) {
    }
  };
  const auto isRead = [&](const Part& part) {
    std::lock_guard lock(mutex);
    return part.read;
  };

  const jsi::Value state = builder.newState(rt);
  const Jni jsThread(env);
  const auto make = [&] {
    try {
      out.step(rt, builder, state);  // what comes before the items
      for (Part& part : parts) {
        // Rather than wait for a helper to read the part (on a loaded machine a helper may not run for a while), the
        // JS thread reads the parts nobody has taken yet itself, with its own shape table; the value so far has
        // taken that table's new shapes.
        while (!isRead(part) && readNextPart(jsThread, 0)) {
        }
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
    ResultBuilder& builder;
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
  if (!runAlongsideJavaHelpers(read, make)) return jsi::Value::undefined();
  for (Part& part : parts) {
    if (part.error) std::rethrow_exception(part.error);
  }
  out.counted(count);
  return jsi::Value(rt, state);
}

}  // namespace zel
