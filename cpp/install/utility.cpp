// The image-manager module: image input/output, processing and drawing.

#include "install/utility.h"

#include <jsi/jsi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "conversion/geometry.h"
#include "image/ImageDataHostObject.h"
#include "image/MutableRawBuffer.h"
#include "jni/java_env.h"
#include "jni/java_names.h"
#include "jni/registry.h"
#include "js/install.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
using zel::java::ImageManagerModule;
using ImageManagerCall = zel::ModuleCall<ImageManagerModule>;

namespace {

// One call of an image-manager module method.
ImageManagerCall imageManager() { return ImageManagerCall(jImageManagerModule); }

// Calls a method that returns an ImageData: its image with a native copy of the bytes, empty for null.
template <typename... A>
zel::image::Image callImage(const ImageManagerCall& call, std::size_t method, A... args) {
  LocalRef<jobject> jImage = call.call<LocalRef<jobject>>(method, args...);
  return zel::image::getHOFromJImageData(call.env(), jImage.get());
}

LocalRef<jobject> javaImage(const ImageManagerCall& call, const zel::image::Image& image) {
  return zel::image::getJImageDataFromHO(call.env(), image);
}

// Processing without geometry: `method` with a Java copy of the image followed by `args`.
template <typename... A>
zel::image::Image processImage(std::size_t method, const zel::image::Image& image, A... args) {
  const ImageManagerCall call = imageManager();
  LocalRef<jobject> jImage = javaImage(call, image);
  return callImage(call, method, jImage.get(), args...);
}

// jboolean is an unsigned 8-bit type; a variadic call promotes it to int, which is the form JNI
// reads for a Z parameter.
jboolean javaBoolean(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

}  // namespace

// Image input/output.

void saveImageDataHOToFile(const zel::image::Image& image, const std::u16string& path, bool overwrite) {
  const ImageManagerCall call = imageManager();
  LocalRef<jobject> jImage = javaImage(call, image);
  LocalRef<jstring> jPath = call.jni().newString(path);
  call.call<void>(ImageManagerModule::kSaveToFile, jImage.get(), jPath.get(), javaBoolean(overwrite));
}

zel::image::Image readImageDataHOFromFile(const std::u16string& path) {
  const ImageManagerCall call = imageManager();
  LocalRef<jstring> jPath = call.jni().newString(path);
  return callImage(call, ImageManagerModule::kReadFromFile, jPath.get());
}

zel::image::Image readImageDataHOFromMemory(const std::uint8_t* data, size_t length) {
  const ImageManagerCall call = imageManager();
  LocalRef<jbyteArray> bytes = call.jni().newByteArray(data, length);
  return callImage(call, ImageManagerModule::kReadFromMemory, bytes.get());
}

// The encoded bytes in a new ArrayBuffer that owns a native copy of them (freed when the engine collects it); a
// null Java array gives an empty ArrayBuffer.
jsi::ArrayBuffer saveImageDataHOToMemory(jsi::Runtime& rt, const zel::image::Image& image, int fileFormat) {
  const ImageManagerCall call = imageManager();
  LocalRef<jobject> jImage = javaImage(call, image);
  LocalRef<jobject> bytes =
      call.call<LocalRef<jobject>>(ImageManagerModule::kSaveToMemory, jImage.get(), jint{fileFormat});
  auto array = static_cast<jbyteArray>(bytes.get());
  const jsize length = array != nullptr ? call.jni().length(array) : 0;
  zel::MallocBlock block = call.jni().mallocCopy(array, length);
  // The buffer takes the block only once it exists, so no failure on the way leaks or double-frees it.
  auto buffer = std::make_shared<MutableRawBuffer>(block.get(), static_cast<unsigned int>(length), true);
  block.release();
  return jsi::ArrayBuffer(rt, std::move(buffer));
}

// Image processing and drawing. Geometry is converted once the Java image exists.

zel::image::Image drawOnImage(const zel::ArgPlace& quadsPlace, const zel::image::Image& image, const jsi::Array& quads,
                              int color, int thickness) {
  const ImageManagerCall call = imageManager();
  LocalRef<jobject> jImage = javaImage(call, image);
  LocalRef<jobjectArray> jQuads = jsQuadArrayToJobjectArray(quadsPlace, call.env(), quads);
  return callImage(call, ImageManagerModule::kDrawOnImage, jImage.get(), jQuads.get(), jint{color}, jint{thickness});
}

zel::image::Image cropImage(const zel::ArgPlace& rectPlace, const zel::image::Image& image, const jsi::Object& rect) {
  const ImageManagerCall call = imageManager();
  LocalRef<jobject> jImage = javaImage(call, image);
  LocalRef<jobject> jRect = jsNvRectToJobject(rectPlace, call.env(), rect);
  return callImage(call, ImageManagerModule::kCropImage, jImage.get(), jRect.get());
}

zel::image::Image cropAndDeskewImage(const zel::ArgPlace& quadPlace, const zel::image::Image& image,
                                     const jsi::Object& quad, int dstWidth, int dstHeight, int padding) {
  const ImageManagerCall call = imageManager();
  LocalRef<jobject> jImage = javaImage(call, image);
  LocalRef<jobject> jQuad = jsQuadToJobject(quadPlace, call.env(), quad);
  return callImage(call, ImageManagerModule::kCropAndDeskewImage, jImage.get(), jQuad.get(), jint{dstWidth},
                   jint{dstHeight}, jint{padding});
}

// Selector 0 adjusts the brightness, 1 the contrast; 2, and any other value, filters the image.
zel::image::Image adjustOrFilter(const zel::image::Image& image, int value, int selector) {
  const std::size_t method = selector == 0   ? ImageManagerModule::kAdjustBrightness
                             : selector == 1 ? ImageManagerModule::kAdjustContrast
                                             : ImageManagerModule::kFilterImage;
  return processImage(method, image, jint{value});
}

zel::image::Image convertToGray(const zel::image::Image& image, float rWeight, float gWeight, float bWeight) {
  // Floats travel through the variadic call as doubles; the method receives them as floats.
  return processImage(ImageManagerModule::kConvertToGray, image, static_cast<jdouble>(rWeight),
                      static_cast<jdouble>(gWeight), static_cast<jdouble>(bWeight));
}

zel::image::Image convertToBinaryGlobal(const zel::image::Image& image, int threshold, bool invert) {
  return processImage(ImageManagerModule::kConvertToBinaryGlobal, image, jint{threshold}, javaBoolean(invert));
}

zel::image::Image convertToBinaryLocal(const zel::image::Image& image, int blockSize, int compensation, bool invert) {
  return processImage(ImageManagerModule::kConvertToBinaryLocal, image, jint{blockSize}, jint{compensation},
                      javaBoolean(invert));
}

namespace {

// A processed image for JS; undefined when the Java side gave no bytes.
jsi::Value imageOrUndefined(jsi::Runtime& rt, const zel::image::Image& image) {
  if (!image.hasBytes()) return jsi::Value::undefined();
  return ImageDataHostObject::toJsObject(rt, image);
}

// Arguments are decoded one statement each, first to last, so the first bad one is the one reported.

jsi::Value saveToFileBody(jsi::Runtime&, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  std::u16string path = args.string(1, "file path");
  bool overwrite = args.boolean(2, "overwrite");
  saveImageDataHOToFile(image, path, overwrite);
  return jsi::Value::undefined();
}

jsi::Value readFromFileBody(jsi::Runtime& rt, const zel::Args& args) {
  return ImageDataHostObject::toJsObject(rt, readImageDataHOFromFile(args.string(0, "file path")));
}

jsi::Value readFromMemoryBody(jsi::Runtime& rt, const zel::Args& args) {
  jsi::ArrayBuffer bytes = args.arrayBuffer(0, "file bytes");
  return ImageDataHostObject::toJsObject(rt, readImageDataHOFromMemory(bytes.data(rt), bytes.size(rt)));
}

jsi::Value saveToMemoryBody(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  int fileFormat = args.int32(1, "file format");
  return saveImageDataHOToMemory(rt, image, fileFormat);
}

jsi::Value drawOnImageBody(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  const zel::ArgPlace quadsPlace = args.place(1, "quadrilaterals");
  jsi::Array quads = args.array(1, "quadrilaterals");
  int color = args.argb(2, "color");
  int thickness = args.int32(3, "thickness");
  return ImageDataHostObject::toJsObject(rt, drawOnImage(quadsPlace, image, quads, color, thickness));
}

jsi::Value cropImageBody(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  jsi::Object rect = args.object(1, "rectangle");
  return ImageDataHostObject::toJsObject(rt, cropImage(args.place(1, "rectangle"), image, rect));
}

jsi::Value cropAndDeskewImageBody(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  jsi::Object quad = args.object(1, "quadrilateral");
  int dstWidth = args.int32(2, "destination width");
  int dstHeight = args.int32(3, "destination height");
  int padding = args.int32(4, "padding");
  return imageOrUndefined(
      rt, cropAndDeskewImage(args.place(1, "quadrilateral"), image, quad, dstWidth, dstHeight, padding));
}

template <int Selector>
jsi::Value adjustOrFilterBody(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  int value = args.int32(1, Selector == 0 ? "brightness" : Selector == 1 ? "contrast" : "filter");
  return imageOrUndefined(rt, adjustOrFilter(image, value, Selector));
}

jsi::Value convertToGrayBody(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  float rWeight = args.float32(1, "red weight");
  float gWeight = args.float32(2, "green weight");
  float bWeight = args.float32(3, "blue weight");
  return imageOrUndefined(rt, convertToGray(image, rWeight, gWeight, bWeight));
}

jsi::Value convertToBinaryGlobalBody(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  int threshold = args.int32(1, "threshold");
  bool invert = args.boolean(2, "invert");
  return imageOrUndefined(rt, convertToBinaryGlobal(image, threshold, invert));
}

jsi::Value convertToBinaryLocalBody(jsi::Runtime& rt, const zel::Args& args) {
  zel::image::Image image = zel::image::argument(args, 0);
  int blockSize = args.int32(1, "block size");
  int compensation = args.int32(2, "compensation");
  bool invert = args.boolean(3, "invert");
  return imageOrUndefined(rt, convertToBinaryLocal(image, blockSize, compensation, invert));
}

// The module's functions, in the order they are installed.
constexpr zel::HostFunction kFunctions[] = {
    {"imageIO_saveToFile", 3, saveToFileBody},
    {"imageIO_readFromFile", 1, readFromFileBody},
    {"imageIO_readFromMemory", 1, readFromMemoryBody},
    {"imageIO_saveToMemory", 2, saveToMemoryBody},
    {"imageDrawer_drawOnImage", 4, drawOnImageBody},
    {"imageProcessor_cropImage", 2, cropImageBody},
    {"imageProcessor_cropAndDeskewImage", 5, cropAndDeskewImageBody},
    {"imageProcessor_adjustBrightness", 2, adjustOrFilterBody<0>},
    {"imageProcessor_adjustContrast", 2, adjustOrFilterBody<1>},
    {"imageProcessor_filterImage", 2, adjustOrFilterBody<2>},
    {"imageProcessor_convertToGray", 4, convertToGrayBody},
    {"imageProcessor_convertToBinaryGlobal", 3, convertToBinaryGlobalBody},
    {"imageProcessor_convertToBinaryLocal", 4, convertToBinaryLocalBody},
};

}  // namespace

// An entry of kFunctions gives the JS name, the argument count and the body. The count must equal
// the arguments the body decodes: 5 for cropAndDeskewImage, which reads image, quadrilateral,
// width, height and padding.
void install_imageManager_methods(jsi::Runtime& rt) { zel::installFunctions(rt, kFunctions); }
