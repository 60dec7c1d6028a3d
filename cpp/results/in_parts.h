#pragma once
// The items of a large result read in parts: a result of thousands of items costs tens of thousands of JNI calls,
// which the library's helper threads (jni/java_workers.h) make at once, each part into a tape of its own, while the
// JS thread makes each part as soon as it is read.

#include <jni.h>
#include <jsi/jsi.h>

#include "jni/jni_calls.h"
#include "results/value_writer.h"

namespace zel {

// A result of this many items or more is read in parts by the library's helper threads while the JS thread makes
// the parts read so far; a part has at least kItemsPerPart items, and there are at most kMostParts.
constexpr jsize kItemsInParts = 64;
constexpr jsize kItemsPerPart = 32;
constexpr jsize kMostParts = 24;

// Writes item `index` of `items` into `out`, with `jni` of the calling thread.
using ItemWriter = void (*)(const Jni& jni, jobjectArray items, jsize index, ValueWriter& out);

// The `count` items of `items` (on the calling thread's `env`), written as the elements of the array `out` has open:
// the helper threads read them in parts, in order, each part into a writer of its own, by `writeItem`, while the JS
// thread makes each part as soon as it is read, in order, on the value made so far. A part that fails stops there;
// the error of the first part that failed is raised, as reading the items in order would have raised it, and parts
// after it are not read. Returns the state of the value being made (see ValueWriter::step), or undefined when the
// helpers were busy and nothing was read.
facebook::jsi::Value writeItemsInParts(facebook::jsi::Runtime& rt, jobjectArray items, jsize count, ValueWriter& out,
                                       JNIEnv* env, ItemWriter writeItem);

}  // namespace zel
