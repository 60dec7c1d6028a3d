#include "jni/java_workers.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "jni/java_env.h"
#include "jni/registry.h"

namespace zel {
namespace {

class Helpers {
 public:
  // Made once and never destroyed: its threads wait for work until the process ends.
  static Helpers& get() {
    static Helpers* helpers = new Helpers();
    return *helpers;
  }

  bool run(const std::function<void(JNIEnv*, size_t)>& work, const std::function<void()>& alongside) {
    std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
    if (!busy.owns_lock() || threads_ == 0) return false;
    {
      std::lock_guard lock(mutex_);
      work_ = &work;
      ++job_;
    }
    wake_.notify_all();
    std::exception_ptr error;
    try {
      alongside();
    } catch (...) {
      error = std::current_exception();  // raised once the helpers are done with `work`
    }
    std::unique_lock lock(mutex_);
    work_ = nullptr;  // a helper waking from now on finds nothing to do
    done_.wait(lock, [&] { return running_ == 0; });
    if (error) std::rethrow_exception(error);
    return true;
  }

 private:
  enum class Start { kPending, kAttached, kFailed };

  // Starts the helpers one at a time, each attached before the next starts; stops at the first that fails.
  Helpers() {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t wanted = std::min(kMaxJavaHelpers, cores - 1);
    for (size_t slot = 1; slot <= wanted; ++slot) {
      std::unique_lock lock(mutex_);
      start_ = Start::kPending;
      try {
        std::thread(&Helpers::serve, this, slot).detach();
      } catch (const std::system_error&) {
        break;
      }
      started_.wait(lock, [&] { return start_ != Start::kPending; });
      if (start_ == Start::kFailed) break;
      ++threads_;
    }
  }

  void serve(size_t slot) {
    JNIEnv* env = nullptr;
    char name[] = "zel-results";
    JavaVMAttachArgs args{JNI_VERSION_1_6, name, nullptr};
    const bool attached = gJvm != nullptr && gJvm->AttachCurrentThreadAsDaemon(attachedEnvSlot(&env), &args) == JNI_OK;
    {
      std::lock_guard lock(mutex_);
      start_ = attached ? Start::kAttached : Start::kFailed;
    }
    started_.notify_all();
    if (!attached) return;
    JavaEnv::markThreadOfLibrary();
    std::uint64_t seen = 0;
    while (true) {
      const std::function<void(JNIEnv*, size_t)>* work = nullptr;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return job_ != seen; });
        seen = job_;
        work = work_;
        if (work == nullptr) continue;  // woke after the job was over
        ++running_;
      }
      try {
        (*work)(env, slot);
      } catch (...) {
        // `work` reports its own errors; nothing may end this thread
      }
      bool last = false;
      {
        std::lock_guard lock(mutex_);
        last = --running_ == 0;
      }
      if (last) done_.notify_one();
    }
  }

  std::mutex busy_;  // held by the one caller whose work the helpers run
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::condition_variable started_;
  const std::function<void(JNIEnv*, size_t)>* work_ = nullptr;
  std::uint64_t job_ = 0;
  size_t threads_ = 0;
  size_t running_ = 0;  // helpers running `work_`
  Start start_ = Start::kPending;
};

}  // namespace

bool runAlongsideJavaHelpers(const std::function<void(JNIEnv* env, size_t slot)>& work,
                             const std::function<void()>& alongside) {
  return Helpers::get().run(work, alongside);
}

}  // namespace zel
