#pragma once
// isa: the image-source-adapter module's operations. Images pushed to and taken from a named image source (an
// "image source adapter" of the SDK), and an image's base64 text, which the Java half makes. The module
// keeps no object: its Java side is reached through the static methods of its class.

#include <jsi/jsi.h>

#include <string>

#include "image/image.h"

// Hands a Java copy of `image` to the adapter registered as `adapterName`; nothing when there is none.
void addImageToBuffer(const zel::image::Image& image, const std::u16string& adapterName);

// The adapter's next image, with a native copy of its bytes; an empty image when there is no adapter or no image.
zel::image::Image getImage(const std::u16string& adapterName);

// The image's base64 text from the Java half ("" when it gives none).
facebook::jsi::Value imageDataHOToBase64(const zel::image::Image& image, facebook::jsi::Runtime& rt);

// Installs the module's JS functions, in order (see js/install.h).
void install_coreMethods(facebook::jsi::Runtime& rt);
