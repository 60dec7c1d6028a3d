// vwr: the editor-view module: an image handed to the image editor view.

#include "install/vwr.h"

#include <jsi/jsi.h>

#include "image/ImageDataHostObject.h"
#include "jni/java_env.h"
#include "jni/java_names.h"
#include "jni/registry.h"
#include "js/install.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;

// Hands the editor view a Java copy of the image, as its original image.
void setOriginalImageDataHOToEditorView(const zel::image::Image& image, int viewId) {
  using zel::java::EditorViewModule;
  const zel::ModuleCall<EditorViewModule> call(jImageEditorViewModule);
  LocalRef<jobject> jImage = zel::image::getJImageDataFromHO(call.env(), image);
  call.call<void>(EditorViewModule::kSetOriginalImage, jImage.get(), jint{viewId});
}

namespace {

// The view id comes first in JS and last in Java; the image is decoded first, so its error wins.
jsi::Value setOriginalImageBody(jsi::Runtime&, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 1);
  int viewId = args.int32(0, "view id");
  setOriginalImageDataHOToEditorView(image, viewId);
  return jsi::Value::undefined();
}

// The module's functions, in the order they are installed.
constexpr zel::HostFunction kFunctions[] = {
    {"editorView_setOriginalImage", 2, setOriginalImageBody},
};

}  // namespace

void install_editorView_methods(jsi::Runtime& rt) { zel::installFunctions(rt, kFunctions); }
