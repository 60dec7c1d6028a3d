#pragma once
// Helper threads for reading large Java results: a result of thousands of items costs tens of thousands of JNI calls,
// and calls made from several threads at once take a fraction of the time, while the JS thread makes what they have
// read. The threads are the library's own, made on first use and attached to the Java VM (as daemons) for their life.

#include <jni.h>

#include <cstddef>
#include <functional>

namespace zel {

// The most helper threads there are.
constexpr size_t kMaxJavaHelpers = 4;

// Runs `work(env, slot)` on the helper threads (slots 1 and up, each with its own environment) and `alongside()` on
// the calling thread meanwhile, and returns once `alongside` and every call of `work` begun have returned; a helper
// that wakes only after `alongside` has returned does not run `work` (on a loaded machine a thread may wake late).
// `work` shares out what there is to do itself (as with an atomic counter), so it is right whatever number of threads
// run it, none included, and reports its own errors: what it throws is lost. What `alongside` throws is raised once
// the helpers are done. Returns false, having run nothing, when the helpers are busy (another runtime is using them)
// or there are none.
bool runAlongsideJavaHelpers(const std::function<void(JNIEnv* env, size_t slot)>& work,
                             const std::function<void()>& alongside);

}  // namespace zel
