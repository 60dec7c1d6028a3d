#pragma once
// Helper threads for reading large Java results: a result of thousands of items costs tens of thousands of JNI calls,
// and calls made from several threads at once take a fraction of the time. The threads are the library's own, made
// on first use and attached to the Java VM (as daemons) for their life.

#include <jni.h>

#include <cstddef>
#include <functional>

namespace zel {

// The most threads runInJavaThreads runs `work` on, the calling thread included.
constexpr size_t kMaxJavaThreads = 4;

// Runs `work(env, slot)` at once on the calling thread (slot 0, with `env`) and on each helper thread that is free
// (slots 1 and up, each with its own environment), and returns when every call has returned. `work` shares out what
// there is to do itself (as with an atomic counter), so it is right whatever number of threads run it, and reports
// its own errors: what it throws on a helper is lost (on the calling thread it is raised once the helpers are done).
// With no helper free (another runtime is using them, or none could be made) it runs on the calling thread
// alone.
void runInJavaThreads(JNIEnv* env, const std::function<void(JNIEnv* env, size_t slot)>& work);

}  // namespace zel
