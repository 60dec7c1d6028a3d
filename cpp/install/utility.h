#pragma once
// The image-manager module's operations: image input/output, processing and drawing. An operation that is given an
// image hands Java a copy of it; an operation whose Java method returns an ImageData (the reads, processing and
// drawing) returns a new image with a native copy of its bytes (empty when Java gave none). Saving to a file returns
// nothing, and saving to memory the encoded bytes.

#include <jsi/jsi.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/ImageDataHostObject.h"
#include "js/js_args.h"

void saveImageDataHOToFile(const ImageDataHostObject& image, const std::u16string& path, bool overwrite);
ImageDataHostObject readImageDataHOFromFile(const std::u16string& path);
ImageDataHostObject readImageDataHOFromMemory(const std::uint8_t* data, size_t length);
// The encoded bytes in a new ArrayBuffer that owns a native copy of them; a null Java array gives an empty one.
facebook::jsi::ArrayBuffer saveImageDataHOToMemory(facebook::jsi::Runtime& rt, const ImageDataHostObject& image,
                                                   int fileFormat);

// Geometry comes from JS (`*Place` says where, for errors) and is converted once the Java image exists.
ImageDataHostObject drawOnImage(const zel::ArgPlace& quadsPlace, const ImageDataHostObject& image,
                                const facebook::jsi::Array& quads, int color, int thickness);
ImageDataHostObject cropImage(const zel::ArgPlace& rectPlace, const ImageDataHostObject& image,
                              const facebook::jsi::Object& rect);
ImageDataHostObject cropAndDeskewImage(const zel::ArgPlace& quadPlace, const ImageDataHostObject& image,
                                       const facebook::jsi::Object& quad, int dstWidth, int dstHeight, int padding);

// Selector 0 adjusts the brightness, 1 the contrast; 2, and any other value, filters the image.
ImageDataHostObject adjustOrFilter(const ImageDataHostObject& image, int value, int selector);
ImageDataHostObject convertToGray(const ImageDataHostObject& image, float rWeight, float gWeight, float bWeight);
ImageDataHostObject convertToBinaryGlobal(const ImageDataHostObject& image, int threshold, bool invert);
ImageDataHostObject convertToBinaryLocal(const ImageDataHostObject& image, int blockSize, int compensation,
                                         bool invert);

// Installs the module's JS functions, in order (see js/install.h).
void install_imageManager_methods(facebook::jsi::Runtime& rt);
