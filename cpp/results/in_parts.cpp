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

namespace {

// One part of the items: read into a segment of its own by whichever thread takes it.
struct Part {
  TapeSegment* segment = nullptr;
  std::optional<ValueWriter> writer;
  std::exception_ptr error;
  ShapeCases cases;   // of the shapes the part met first
  bool read = false;  // under `PartsReading::mutex_`
  bool casesAdded = false;
};

// The parts of one result and what the threads that read them share: which part is next, which failed first, and
// which are read.
class PartsReading {
 public:
  PartsReading(ResultBuilder& builder, jobjectArray items, jsize count, ItemWriter writeItem)
      : builder_(builder),
        items_(items),
        count_(count),
        writeItem_(writeItem),
        perPart_(std::max(kItemsPerPart, (count + kMostParts - 1) / kMostParts)),
        parts_(static_cast<size_t>((count + perPart_ - 1) / perPart_)),
        firstFailed_(parts_.size()) {
    for (size_t p = 0; p < parts_.size(); ++p) parts_[p].segment = &builder.part(p);
  }
  PartsReading(const PartsReading&) = delete;
  PartsReading& operator=(const PartsReading&) = delete;
  // Cases taken from the tables must reach the builder, whatever happened.
  ~PartsReading() {
    try {
      for (Part& part : parts_) {
        if (!part.casesAdded) builder_.addCases(part.cases);
      }
    } catch (...) {
      // out of memory: nothing better to do here
    }
  }

  // A helper's work: reads the parts nobody has taken, with its own environment and the shape table of `slot`.
  void readParts(JNIEnv* env, size_t slot) {
    const Jni jni(env);
    while (readNextPart(jni, slot)) {
    }
  }

  // The JS thread's work: makes the parts in order on `state`, after what `out` wrote before the items. Stops at the
  // first part that failed (raiseFirstError raises its error).
  void makeParts(jsi::Runtime& rt, ValueWriter& out, const jsi::Value& state, const Jni& jsThread) {
    try {
      out.step(rt, builder_, state);  // what comes before the items
      for (Part& part : parts_) {
        waitFor(part, jsThread);
        builder_.addCases(part.cases);
        part.casesAdded = true;
        if (part.error) return;
        part.writer->step(rt, builder_, state);
      }
    } catch (...) {
      keepFirstFailure(0);  // the helpers stop
      throw;
    }
  }

  // Raises the error of the first part that failed, as reading the items in order would have met it first.
  void raiseFirstError() const {
    for (const Part& part : parts_) {
      if (part.error) std::rethrow_exception(part.error);
    }
  }

 private:
  // Reads the next part nobody has taken, on the calling thread with the shape table of `slot`; false when none is
  // left. A part after one that failed is taken but not read.
  bool readNextPart(const Jni& jni, size_t slot) {
    const size_t p = next_.fetch_add(1);
    if (p >= parts_.size()) return false;
    if (p > firstFailed_.load()) return true;
    Part& part = parts_[p];
    try {
      LocalFrame frame(jni.env(), 16);
      ValueWriter& writer = part.writer.emplace(*part.segment, builder_.shapes(slot));
      const auto end = std::min(count_, static_cast<jsize>(p + 1) * perPart_);
      for (auto i = static_cast<jsize>(p) * perPart_; i < end; ++i) writeItem_(jni, items_, i, writer);
    } catch (...) {
      part.error = std::current_exception();
      keepFirstFailure(p);
    }
    try {
      part.cases = builder_.shapes(slot).takeNewCases();
    } catch (...) {
      if (!part.error) part.error = std::current_exception();
      keepFirstFailure(p);
    }
    {
      std::lock_guard lock(mutex_);
      part.read = true;
    }
    partRead_.notify_all();
    return true;
  }

  // Until `part` is read. Rather than wait for a helper to read it (on a loaded machine a helper may not run for a
  // while), the JS thread reads the parts nobody has taken yet itself, with its own shape table (slot 0); the value
  // so far has taken that table's new shapes.
  void waitFor(const Part& part, const Jni& jsThread) {
    while (!isRead(part) && readNextPart(jsThread, 0)) {
    }
    std::unique_lock lock(mutex_);
    partRead_.wait(lock, [&] { return part.read; });
  }

  bool isRead(const Part& part) {
    std::lock_guard lock(mutex_);
    return part.read;
  }

  // Part `p` failed: no part after the first that failed is read.
  void keepFirstFailure(size_t p) {
    for (size_t failed = firstFailed_.load(); p < failed && !firstFailed_.compare_exchange_weak(failed, p);) {
    }
  }

  ResultBuilder& builder_;
  const jobjectArray items_;  // a global reference: the helpers read it too
  const jsize count_;
  const ItemWriter writeItem_;
  const jsize perPart_;
  std::vector<Part> parts_;
  std::atomic<size_t> next_{0};
  std::atomic<size_t> firstFailed_;
  std::mutex mutex_;
  std::condition_variable partRead_;
};

}  // namespace

jsi::Value writeItemsInParts(jsi::Runtime& rt, jobjectArray items, jsize count, ValueWriter& out, JNIEnv* env,
                             ItemWriter writeItem) {
  const ScopedGlobalRef shared(env, items);
  PartsReading reading(out.builder(), static_cast<jobjectArray>(shared.get()), count, writeItem);
  const jsi::Value state = out.builder().newState(rt);
  const Jni jsThread(env);
  if (!runAlongsideJavaHelpers([&](JNIEnv* helperEnv, size_t slot) { reading.readParts(helperEnv, slot); },
                               [&] { reading.makeParts(rt, out, state, jsThread); }))
    return jsi::Value::undefined();
  reading.raiseFirstError();
  out.counted(count);
  return jsi::Value(rt, state);
}

}  // namespace zel
