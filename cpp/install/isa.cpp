// isa: the image-source-adapter module: base64 of an image, and images pushed to and taken from a named image source.

#include "install/isa.h"

#include <jsi/jsi.h>

#include <string>

#include "image/ImageDataHostObject.h"
#include "jni/java_env.h"
#include "jni/java_names.h"
#include "jni/text.h"
#include "js/install.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace java = zel::java;

namespace {

using java::ImageSourceAdapter;
using java::ImageSourceAdapterModule;

// A call of the image source adapter registered as `name`: the object the module's static "getISA" gives for it;
// none when it gives null.
class AdapterCall : public zel::JavaCall<ImageSourceAdapter> {
 public:
  explicit AdapterCall(const std::u16string& name)
      : JavaCall(0, [&name](const zel::JavaEnv& scope) {
          const zel::Jni& jni = scope.jni();
          const zel::ClassRef<ImageSourceAdapterModule> module = jni.lookUp<ImageSourceAdapterModule>();
          // An app asks the same few sources on every frame: their Java names are kept.
          LocalRef<jstring> javaName = zel::keptString(jni, name);
          zel::Receiver<ImageSourceAdapter> adapter{
              jni.callStatic(module.get(), module.method(ImageSourceAdapterModule::kGetISA), javaName.get()), {}};
          if (adapter.object) adapter.cls = jni.lookUp<ImageSourceAdapter>();
          return adapter;
        }) {}
};

}  // namespace

void addImageToBuffer(const zel::image::Image& image, const std::u16string& adapterName) {
  const AdapterCall call(adapterName);
  if (call.receiver() == nullptr) return;
  LocalRef<jobject> jImage = zel::image::getJImageDataFromHO(call.env(), image);
  call.call<void>(ImageSourceAdapter::kAddImageToBuffer, jImage.get());
}

zel::image::Image getImage(const std::u16string& adapterName) {
  const AdapterCall call(adapterName);
  if (call.receiver() == nullptr) return zel::image::Image{};
  LocalRef<jobject> jImage = call.call<LocalRef<jobject>>(ImageSourceAdapter::kGetImage);
  return zel::image::getHOFromJImageData(call.env(), jImage.get());
}

jsi::Value imageDataHOToBase64(const zel::image::Image& image, jsi::Runtime& rt) {
  using java::ImageUtil;
  zel::JavaEnv scope;
  const zel::Jni& jni = scope.jni();
  const zel::ClassRef<ImageUtil> util = jni.lookUp<ImageUtil>();
  LocalRef<jobject> jImage = zel::image::getJImageDataFromHO(scope.env(), image);
  LocalRef<jobject> text = jni.callStatic(util.get(), util.method(ImageUtil::kImageData2base64), jImage.get());
  return zel::jStringToJsString(rt, scope.env(), static_cast<jstring>(text.get()));
}

namespace {

jsi::Value imageDataToBase64Body(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  return imageDataHOToBase64(image, rt);
}

jsi::Value addImageToBufferBody(jsi::Runtime&, const zel::Args& args) {
  std::u16string adapterName = args.string(0, "adapter name");
  zel::image::Image image = zel::image::argument(args, 1);
  addImageToBuffer(image, adapterName);
  return jsi::Value::undefined();
}

jsi::Value getImageDataBody(jsi::Runtime& rt, const zel::Args& args) {
  return ImageDataHostObject::toJsObject(rt, getImage(args.string(0, "adapter name")));
}

// The module's functions, in the order they are installed.
constexpr zel::HostFunction kFunctions[] = {
    {"imageDataToBase64", 1, imageDataToBase64Body},
    {"isaAddImageToBuffer", 2, addImageToBufferBody},
    {"isaGetImageData", 1, getImageDataBody},
};

}  // namespace

void install_coreMethods(jsi::Runtime& rt) { zel::installFunctions(rt, kFunctions); }
