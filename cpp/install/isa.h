#pragma once
// isa: the image-source-adapter module's operations. Images pushed to and taken from a named image source (an
// "image source adapter" of the SDK), and an image's base64 text (imageDataHOToBase64, image/crossing.h). The
// module keeps no object: its Java side is reached through the static methods of its class.

#include <jsi/jsi.h>

#include <string>

#include "image/ImageDataHostObject.h"

// Hands a Java copy of `image` to the adapter registered as `adapterName`; nothing when there is none.
void addImageToBuffer(ImageDataHostObject& image, const std::u16string& adapterName);

// The adapter's next image, with a native copy of its bytes; an empty image when there is no adapter or no image.
ImageDataHostObject getImage(const std::u16string& adapterName);

// Installs the module's JS functions, in order (see js/install.h).
void install_coreMethods(facebook::jsi::Runtime& rt);
