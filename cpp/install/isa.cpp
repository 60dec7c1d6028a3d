// isa: the image-source-adapter module: base64 of an image, and images pushed to and taken from a named image source.

#include "install/isa.h"

#include <jsi/jsi.h>

#include <mutex>
#include <string>

#include "image/crossing.h"
#include "jni/java_env.h"
#include "jni/java_names.h"
#include "js/install.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

namespace {

using java::ImageSourceAdapter;
using java::ImageSourceAdapterModule;

// Java strings of the adapter names used last: an app asks the same few sources for an image on every frame, and a new
// Java string per call would cost as much as the rest of the call. Java strings are immutable, so one may serve any
// number of calls; each caller gets a local reference of its own, made under the lock.
class AdapterNames {
 public:
  LocalRef<jstring> get(const zel::Jni& jni, const std::u16string& name) {
    JNIEnv* env = jni.env();
    {
      std::lock_guard lock(mutex_);
      for (const Entry& e : entries_) {
        if (e.name == name) return {env, static_cast<jstring>(env->NewLocalRef(e.string))};
      }
    }
    LocalRef<jstring> made = jni.newString(name);
    auto global = static_cast<jstring>(env->NewGlobalRef(made.get()));
    if (global == nullptr) return made;
    std::lock_guard lock(mutex_);
    Entry& slot = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    if (slot.string != nullptr) env->DeleteGlobalRef(slot.string);
    slot = {name, global};
    return made;
  }

 private:
  static constexpr size_t kEntries = 8;
  struct Entry {
    std::u16string name;
    jstring string = nullptr;  // a global reference
  };
  std::mutex mutex_;
  Entry entries_[kEntries];
  size_t next_ = 0;
};

AdapterNames& adapterNames() {
  static auto* names = new AdapterNames();  // its global references live as long as the process
  return *names;
}

// The adapter registered under `name`, or null.
LocalRef<jobject> findAdapter(const zel::Jni& jni, const std::u16string& name) {
  const zel::ClassRef<ImageSourceAdapterModule> module = jni.lookUp<ImageSourceAdapterModule>();
  LocalRef<jstring> javaName = adapterNames().get(jni, name);
  return jni.callStatic(module.get(), module.method(ImageSourceAdapterModule::kGetISA), javaName.get());
}

}  // namespace

void addImageToBuffer(ImageDataHostObject& image, const std::u16string& adapterName) {
  zel::JavaEnv scope;  // every reference has its guard
  const zel::Jni& jni = scope.jni();
  LocalRef<jobject> adapter = findAdapter(jni, adapterName);
  if (!adapter) return;
  const zel::Method add = jni.lookUp<ImageSourceAdapter>().method(ImageSourceAdapter::kAddImageToBuffer);
  LocalRef<jobject> jImage = zel::image::getJImageDataFromHO(scope.env(), image);
  jni.call<void>(adapter.get(), add, jImage.get());
}

ImageDataHostObject getImage(const std::u16string& adapterName) {
  zel::JavaEnv scope;  // every reference has its guard
  const zel::Jni& jni = scope.jni();
  LocalRef<jobject> adapter = findAdapter(jni, adapterName);
  if (!adapter) return ImageDataHostObject();
  const zel::Method get = jni.lookUp<ImageSourceAdapter>().method(ImageSourceAdapter::kGetImage);
  LocalRef<jobject> jImage = jni.call<LocalRef<jobject>>(adapter.get(), get);
  return zel::image::nativeImage(scope.env(), jImage.get());
}

namespace {

jsi::Value imageDataToBase64Body(jsi::Runtime& rt, const zel::Args& args) {
  ImageDataHostObject image = zel::image::argument(args, 0);
  return imageDataHOToBase64(image, rt);
}

jsi::Value addImageToBufferBody(jsi::Runtime&, const zel::Args& args) {
  std::u16string adapterName = args.string(0, "adapter name");
  ImageDataHostObject image = zel::image::argument(args, 1);
  addImageToBuffer(image, adapterName);
  return jsi::Value::undefined();
}

jsi::Value getImageDataBody(jsi::Runtime& rt, const zel::Args& args) {
  return getImage(args.string(0, "adapter name")).toJsObject(rt);
}

// The module's functions, in the order they are installed.
constexpr zel::HostFunction kFunctions[] = {
    {"imageDataToBase64", 1, imageDataToBase64Body},
    {"isaAddImageToBuffer", 2, addImageToBufferBody},
    {"isaGetImageData", 1, getImageDataBody},
};

}  // namespace

void install_coreMethods(jsi::Runtime& rt) { zel::installFunctions(rt, kFunctions); }
