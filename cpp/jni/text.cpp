#include "jni/text.h"

#include <mutex>

#include "jni/jni_refs.h"

namespace jsi = facebook::jsi;

namespace zel {
namespace {

// The kept strings, each a global reference; a new text takes the place of the one kept longest.
class KeptStrings {
 public:
  LocalRef<jstring> get(const Jni& jni, const std::u16string& text) {
    JNIEnv* env = jni.env();
    {
      std::lock_guard lock(mutex_);
      for (const Entry& e : entries_) {
        if (e.string != nullptr && e.text == text) return {env, static_cast<jstring>(env->NewLocalRef(e.string))};
      }
    }
    LocalRef<jstring> made = jni.newString(text);
    auto global = static_cast<jstring>(env->NewGlobalRef(made.get()));
    if (global == nullptr) return made;
    std::lock_guard lock(mutex_);
    Entry& slot = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    if (slot.string != nullptr) env->DeleteGlobalRef(slot.string);
    slot = {text, global};
    return made;
  }

 private:
  static constexpr size_t kEntries = 8;
  struct Entry {
    std::u16string text;
    jstring string = nullptr;
  };
  std::mutex mutex_;
  Entry entries_[kEntries];
  size_t next_ = 0;
};

}  // namespace

jsi::String jStringToJsString(jsi::Runtime& rt, JNIEnv* env, jstring text) {
  const jsize length = text != nullptr ? env->GetStringLength(text) : 0;
  // Short text is copied out in one call; longer text is read where the VM keeps it.
  constexpr jsize kShort = 256;
  if (length <= kShort) {
    char16_t units[kShort];
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units));
    return jsi::String::createFromUtf16(rt, units, static_cast<size_t>(length));
  }
  StringChars chars(env, text);
  return jsi::String::createFromUtf16(rt, chars.valid() ? chars.data() : u"", static_cast<size_t>(chars.size()));
}

LocalRef<jstring> keptString(const Jni& jni, const std::u16string& text) {
  static auto* kept = new KeptStrings();  // its global references live as long as the process
  return kept->get(jni, text);
}

}  // namespace zel
