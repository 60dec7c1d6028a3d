// The router module: captures and the images the router holds.

#include <jsi/jsi.h>

#include "bridge/install.h"
#include "bridge/java_env.h"
#include "bridge/java_names.h"
#include "bridge/registry.h"
#include "conversion/results.h"
#include "image/image_bridge.h"

namespace jsi = facebook::jsi;

// Captures: the router's capture method on an image, a file path or file bytes, and its result as a JS object.

namespace {

// Calls the router's capture method `name` with `args` and converts the captured result (an empty object for null).
template <typename... A>
jsi::Object runCapture(jsi::Runtime& rt, const zel::JavaEnv& scope, const zel::LocalRef<jobject>& router,
                       const char* name, const char* descriptor, A... args) {
  const zel::Jni& jni = scope.jni();
  zel::LocalRef<jclass> routerClass = jni.classOf(router.get());
  zel::Method capture = jni.method(routerClass.get(), name, descriptor);
  zel::LocalRef<jobject> result = jni.callObject(router.get(), capture, args...);
  jsi::Object out(rt);
  jsiConversion::lmr::jCapturedResultToJsiObject(rt, scope.env(), result.get(), out);
  return out;
}

}  // namespace

jsi::Object captureImageDataHO(ImageDataHostObject& image, jsi::Runtime& rt, const std::u16string& templateName) {
  zel::JavaEnv scope(16);
  zel::LocalRef<jobject> router = scope.module(jLmrModule, zel::java::module::kRouterName);
  zel::LocalRef<jobject> jImage(scope.env(), jsiConversion::core::getJImageDataFromHO(scope.env(), image));
  zel::LocalRef<jstring> jTemplateName = scope.jni().newString(templateName);
  return runCapture(rt, scope, router, "captureImageDataCalledInJSI", zel::java::capture::kCaptureImageData,
                    jImage.get(), jTemplateName.get());
}

jsi::Object captureFile(const std::u16string& filePath, jsi::Runtime& rt, const std::u16string& templateName) {
  zel::JavaEnv scope(8);
  zel::LocalRef<jobject> router = scope.module(jLmrModule, zel::java::module::kRouterName);
  zel::LocalRef<jstring> jFilePath = scope.jni().newString(filePath);
  zel::LocalRef<jstring> jTemplateName = scope.jni().newString(templateName);
  return runCapture(rt, scope, router, "captureFileCalledInJSI", zel::java::capture::kCaptureFile, jFilePath.get(),
                    jTemplateName.get());
}

jsi::Object captureFileBytes(jsi::ArrayBuffer& fileBytes, jsi::Runtime& rt, const std::u16string& templateName) {
  zel::JavaEnv scope(8);
  zel::LocalRef<jobject> router = scope.module(jLmrModule, zel::java::module::kRouterName);
  const size_t size = fileBytes.size(rt);
  if (size > static_cast<size_t>(INT32_MAX)) throw zel::Error("The file bytes are too many for a Java array");
  zel::LocalRef<jbyteArray> jFileBytes = scope.jni().newByteArray(fileBytes.data(rt), static_cast<jsize>(size));
  zel::LocalRef<jstring> jTemplateName = scope.jni().newString(templateName);
  return runCapture(rt, scope, router, "captureFileBytesCalledInJSI", zel::java::capture::kCaptureFileBytes,
                    jFileBytes.get(), jTemplateName.get());
}

// Router images: the original image of a capture, and the router's two mailboxes of current images.

ImageDataHostObject getOriginalImage(const std::u16string& originalImageHashId) {
  zel::JavaEnv scope(8);
  const zel::Jni& jni = scope.jni();
  zel::LocalRef<jobject> router = scope.module(jLmrModule, zel::java::module::kRouterName);
  zel::LocalRef<jclass> routerClass = jni.classOf(router.get());
  const auto& member = zel::java::images::kGetOriginalImage;
  zel::Method get = jni.method(routerClass.get(), member.name, member.descriptor);
  zel::LocalRef<jstring> hashId = jni.newString(originalImageHashId);
  zel::LocalRef<jobject> jImage = jni.callObject(router.get(), get, hashId.get());
  ImageDataHostObject image;
  jsiConversion::core::getHOFromJImageData(scope.env(), jImage.get(), image);
  return image;
}

namespace {

// Takes the images the router left in the ImageData[] field `field` and empties the field; the read and the clear
// happen under the router's monitor, under which the Java side stores into the field. A null array gives no images,
// a null element an empty image.
jsi::Array takeCurrentImages(jsi::Runtime& rt, const zel::java::images::Member& field) {
  zel::JavaEnv scope(8);
  const zel::Jni& jni = scope.jni();
  zel::LocalRef<jobject> router = scope.module(jLmrModule, zel::java::module::kRouterName);
  zel::LocalRef<jobject> images;
  {
    zel::LocalRef<jclass> routerClass = jni.classOf(router.get());
    zel::Field mailbox = jni.field(routerClass.get(), field.name, field.descriptor);
    zel::MonitorLock lock(scope.env(), router.get());
    images = jni.getObject(router.get(), mailbox);
    jni.setObject(router.get(), mailbox, nullptr);
  }
  auto array = static_cast<jobjectArray>(images.get());
  const jsize count = array != nullptr ? jni.length(array) : 0;
  jsi::Array result(rt, static_cast<size_t>(count));
  for (jsize i = 0; i < count; ++i) {
    zel::LocalRef<jobject> image = jni.element(array, i);
    result.setValueAtIndex(rt, static_cast<size_t>(i),
                           jsiConversion::core::jImageDataToJsObject(rt, scope.env(), image.get()));
  }
  return result;
}

}  // namespace

jsi::Array getCurrentDeskewedImages(jsi::Runtime& rt) {
  return takeCurrentImages(rt, zel::java::images::kCurrentDeskewedImages);
}

jsi::Array getCurrentEnhancedImages(jsi::Runtime& rt) {
  return takeCurrentImages(rt, zel::java::images::kCurrentEnhancedImages);
}

namespace {

constexpr zel::HostFunction kCaptureImageData{
    "captureImageData", 2, [](jsi::Runtime& rt, const zel::Args& args) -> jsi::Value {
      ImageDataHostObject image = ImageDataHostObject::getHOFromObject(rt, args.object(0));
      std::u16string templateName = args.string(1);
      return captureImageDataHO(image, rt, templateName);
    }};
// Undefined for an empty id (Java is not asked) and for an image of no size.
jsi::Value getOriginalImageBody(jsi::Runtime& rt, const zel::Args& args) {
  std::u16string originalImageHashId = args.string(0);
  if (originalImageHashId.empty()) return jsi::Value::undefined();
  ImageDataHostObject image = getOriginalImage(originalImageHashId);
  if (image.width == 0 && image.height == 0) return jsi::Value::undefined();
  return image.toJsObject(rt);
}
constexpr zel::HostFunction kLmr_getOriginalImage{"lmr_getOriginalImage", 1, getOriginalImageBody};
constexpr zel::HostFunction kGetCurrentDeskewedImages{
    "getCurrentDeskewedImages", 0,
    [](jsi::Runtime& rt, const zel::Args&) -> jsi::Value { return getCurrentDeskewedImages(rt); }};
constexpr zel::HostFunction kGetCurrentEnhancedImages{
    "getCurrentEnhancedImages", 0,
    [](jsi::Runtime& rt, const zel::Args&) -> jsi::Value { return getCurrentEnhancedImages(rt); }};
constexpr zel::HostFunction kCaptureFile{"captureFile", 2, [](jsi::Runtime& rt, const zel::Args& args) -> jsi::Value {
                                           std::u16string filePath = args.string(0);
                                           std::u16string templateName = args.string(1);
                                           return captureFile(filePath, rt, templateName);
                                         }};
constexpr zel::HostFunction kCaptureFileBytes{"captureFileBytes", 2,
                                              [](jsi::Runtime& rt, const zel::Args& args) -> jsi::Value {
                                                jsi::ArrayBuffer fileBytes = args.arrayBuffer(0);
                                                std::u16string templateName = args.string(1);
                                                return captureFileBytes(fileBytes, rt, templateName);
                                              }};

}  // namespace

namespace jsi_install::lmr {
void install_captureImageData(jsi::Runtime& rt) { zel::installGlobal<kCaptureImageData>(rt); }
void install_lmr_getOriginalImage(jsi::Runtime& rt) { zel::installGlobal<kLmr_getOriginalImage>(rt); }
void install_getCurrentDeskewedImages(jsi::Runtime& rt) { zel::installGlobal<kGetCurrentDeskewedImages>(rt); }
void install_getCurrentEnhancedImages(jsi::Runtime& rt) { zel::installGlobal<kGetCurrentEnhancedImages>(rt); }
void install_captureFile(jsi::Runtime& rt) { zel::installGlobal<kCaptureFile>(rt); }
void install_captureFileBytes(jsi::Runtime& rt) { zel::installGlobal<kCaptureFileBytes>(rt); }
}  // namespace jsi_install::lmr

void install_lmrMethods(jsi::Runtime& rt) {
  jsi_install::lmr::install_captureImageData(rt);
  jsi_install::lmr::install_lmr_getOriginalImage(rt);
  jsi_install::lmr::install_getCurrentDeskewedImages(rt);
  jsi_install::lmr::install_getCurrentEnhancedImages(rt);
  jsi_install::lmr::install_captureFile(rt);
  jsi_install::lmr::install_captureFileBytes(rt);
}
