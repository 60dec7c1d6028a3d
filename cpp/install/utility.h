#pragma once
// The image-manager module's operations: image input/output, processing and drawing. An operation that is given an
// image hands Java a copy of it; an operation whose Java method returns an ImageData (the reads, processing and
// drawing) returns a new image with a native copy of its bytes (empty when Java gave none). Saving to a file returns
// nothing, and saving to memory the encoded bytes.

#include <jsi/jsi.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/image.h"
#include "js/js_args.h"

void saveImageDataHOToFile(const zel::image::Image& image, const std::u16string& path, bool overwrite);
zel::image::Image readImageDataHOFromFile(const std::u16string& path);
zel::image::Image readImageDataHOFromMemory(const std::uint8_t* data, size_t length);
// The encoded bytes in a new ArrayBuffer that owns a native copy of them; a null Java array gives an empty one.
facebook::jsi::ArrayBuffer saveImageDataHOToMemory(facebook::jsi::Runtime& rt, const zel::image::Image& image,
                                                   int fileFormat);

// Geometry comes from JS (`*Place` says where, for errors) and is converted once the Java image exists.
zel::image::Image drawOnImage(const zel::ArgPlace& quadsPlace, const zel::image::Image& image,
                              const facebook::jsi::Array& quads, int color, int thickness);
zel::image::Image cropImage(const zel::ArgPlace& rectPlace, const zel::image::Image& image,
                            const facebook::jsi::Object& rect);
zel::image::Image cropAndDeskewImage(const zel::ArgPlace& quadPlace, const zel::image::Image& image,
                                     const facebook::jsi::Object& quad, int dstWidth, int dstHeight, int padding);

// Selector 0 adjusts the brightness, 1 the contrast; 2, and any other value, filters the image.
zel::image::Image adjustOrFilter(const zel::image::Image& image, int value, int selector);
zel::image::Image convertToGray(const zel::image::Image& image, float rWeight, float gWeight, float bWeight);
zel::image::Image convertToBinaryGlobal(const zel::image::Image& image, int threshold, bool invert);
zel::image::Image convertToBinaryLocal(const zel::image::Image& image, int blockSize, int compensation, bool invert);

// Installs the module's JS functions, in order (see js/install.h).
void install_imageManager_methods(facebook::jsi::Runtime& rt);
