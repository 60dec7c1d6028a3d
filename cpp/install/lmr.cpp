// lmr: the router module (the SDK's capture router): captures and the images the router holds.

#include "install/lmr.h"

#include <jsi/jsi.h>

#include <utility>

#include "conversion/results.h"
#include "image/ImageDataHostObject.h"
#include "jni/java_env.h"
#include "jni/java_names.h"
#include "jni/registry.h"
#include "js/install.h"
#include "results/result_builder.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
using zel::java::RouterModule;
using RouterCall = zel::ModuleCall<RouterModule>;

// Captures: the router's capture method on an image, a file path or file bytes, and its result as a JS object.

namespace {

// The local frame of a capture. A capture holds four references of its own at once (the module object, its two Java
// arguments and the result; while the Java image of an image capture is made, its byte array too), and the lookups
// of a first call hold up to three more for a moment: 8 leaves room for both. The count is what holds the size: the
// tests would not show a frame a few references too small, since -Xcheck:jni (HotSpot) warns only when a frame holds
// 32 more than its capacity. The result's conversion opens frames of its own.
constexpr jint kCaptureFrame = 8;

// The captured result of the router's capture `method` called with `args` (an empty object for null).
template <typename... A>
jsi::Object capture(jsi::Runtime& rt, const RouterCall& call, std::size_t method, A... args) {
  LocalRef<jobject> result = call.call<LocalRef<jobject>>(method, args...);
  return jsiConversion::lmr::jCapturedResultToJsiObject(rt, call.env(), result.get());
}

}  // namespace

jsi::Object captureImageDataHO(const zel::image::Image& image, jsi::Runtime& rt, const std::u16string& templateName) {
  const RouterCall call(jLmrModule, kCaptureFrame);
  LocalRef<jobject> jImage = zel::image::getJImageDataFromHO(call.env(), image);
  LocalRef<jstring> jTemplateName = call.jni().newString(templateName);
  return capture(rt, call, RouterModule::kCaptureImageData, jImage.get(), jTemplateName.get());
}

jsi::Object captureFile(const std::u16string& filePath, jsi::Runtime& rt, const std::u16string& templateName) {
  const RouterCall call(jLmrModule, kCaptureFrame);
  LocalRef<jstring> jFilePath = call.jni().newString(filePath);
  LocalRef<jstring> jTemplateName = call.jni().newString(templateName);
  return capture(rt, call, RouterModule::kCaptureFile, jFilePath.get(), jTemplateName.get());
}

jsi::Object captureFileBytes(jsi::ArrayBuffer& fileBytes, jsi::Runtime& rt, const std::u16string& templateName) {
  const RouterCall call(jLmrModule, kCaptureFrame);
  LocalRef<jbyteArray> jFileBytes = call.jni().newByteArray(fileBytes.data(rt), fileBytes.size(rt));
  LocalRef<jstring> jTemplateName = call.jni().newString(templateName);
  return capture(rt, call, RouterModule::kCaptureFileBytes, jFileBytes.get(), jTemplateName.get());
}

// Router images: the original image of a capture, and the router's two mailboxes of current images.

zel::image::Image getOriginalImage(const std::u16string& originalImageHashId) {
  const RouterCall call(jLmrModule);
  LocalRef<jstring> hashId = call.jni().newString(originalImageHashId);
  LocalRef<jobject> jImage = call.call<LocalRef<jobject>>(RouterModule::kGetOriginalImage, hashId.get());
  return zel::image::getHOFromJImageData(call.env(), jImage.get());
}

namespace {

// Takes the images the router left in the ImageData[] field `field` and empties the field. The read, the conversion
// and the clear happen under the router's monitor, under which the Java side stores into the field, and the field is
// cleared only once every image is converted: a failed conversion leaves the images for the next call. A null array
// gives no images, a null element an empty image.
jsi::Array takeCurrentImages(jsi::Runtime& rt, std::size_t field) {
  const RouterCall call(jLmrModule);
  const zel::Jni& jni = call.jni();
  zel::Field mailbox = call.field(field);
  zel::MonitorLock lock(call.env(), call.module());
  zel::LocalRef<jobject> images = jni.getObject(call.module(), mailbox);
  auto array = static_cast<jobjectArray>(images.get());
  const jsize count = array != nullptr ? jni.length(array) : 0;
  zel::ResultBuilder& builder = zel::ResultBuilder::of(rt);
  jsi::Array list = builder.newList(rt, static_cast<size_t>(count));
  for (jsize i = 0; i < count; ++i) {
    zel::LocalRef<jobject> image = jni.element(array, i);
    list.setValueAtIndex(rt, static_cast<size_t>(i), zel::image::jImageDataToJsObject(rt, call.env(), image.get()));
  }
  jsi::Array result = builder.toArray(rt, list);
  jni.setObject(call.module(), mailbox, nullptr);
  return result;
}

}  // namespace

jsi::Array getCurrentDeskewedImages(jsi::Runtime& rt) {
  return takeCurrentImages(rt, RouterModule::kCurrentDeskewedImages);
}

jsi::Array getCurrentEnhancedImages(jsi::Runtime& rt) {
  return takeCurrentImages(rt, RouterModule::kCurrentEnhancedImages);
}

namespace {

jsi::Value captureImageDataBody(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  std::u16string templateName = args.string(1, "template name");
  return captureImageDataHO(image, rt, templateName);
}

// Undefined for an empty id (Java is not asked) and for an image of no size.
jsi::Value getOriginalImageBody(jsi::Runtime& rt, const zel::Args& args) {
  std::u16string originalImageHashId = args.string(0, "original image hash id");
  if (originalImageHashId.empty()) return jsi::Value::undefined();
  zel::image::Image image = getOriginalImage(originalImageHashId);
  if (image.width == 0 && image.height == 0) return jsi::Value::undefined();
  return ImageDataHostObject::toJsObject(rt, std::move(image));
}

jsi::Value getCurrentDeskewedImagesBody(jsi::Runtime& rt, const zel::Args&) { return getCurrentDeskewedImages(rt); }

jsi::Value getCurrentEnhancedImagesBody(jsi::Runtime& rt, const zel::Args&) { return getCurrentEnhancedImages(rt); }

jsi::Value captureFileBody(jsi::Runtime& rt, const zel::Args& args) {
  std::u16string filePath = args.string(0, "file path");
  std::u16string templateName = args.string(1, "template name");
  return captureFile(filePath, rt, templateName);
}

jsi::Value captureFileBytesBody(jsi::Runtime& rt, const zel::Args& args) {
  jsi::ArrayBuffer fileBytes = args.arrayBuffer(0, "file bytes");
  std::u16string templateName = args.string(1, "template name");
  return captureFileBytes(fileBytes, rt, templateName);
}

// The module's functions, in the order they are installed.
constexpr zel::HostFunction kFunctions[] = {
    {"captureImageData", 2, captureImageDataBody},
    {"lmr_getOriginalImage", 1, getOriginalImageBody},
    {"getCurrentDeskewedImages", 0, getCurrentDeskewedImagesBody},
    {"getCurrentEnhancedImages", 0, getCurrentEnhancedImagesBody},
    {"captureFile", 2, captureFileBody},
    {"captureFileBytes", 2, captureFileBytesBody},
};

}  // namespace

void install_lmrMethods(jsi::Runtime& rt) { zel::installFunctions(rt, kFunctions); }
