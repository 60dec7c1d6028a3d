#pragma once
// lmr: the router module's operations (the SDK's capture router). Captures of an image, a file or file bytes, the
// original image of a capture, and the router's two mailboxes of current images.

#include <jsi/jsi.h>

#include <string>

#include "image/image.h"

// The captured result of the router's capture of `image` with `templateName`, as a JS object (empty for null).
facebook::jsi::Object captureImageDataHO(const zel::image::Image& image, facebook::jsi::Runtime& rt,
                                         const std::u16string& templateName);
facebook::jsi::Object captureFile(const std::u16string& filePath, facebook::jsi::Runtime& rt,
                                  const std::u16string& templateName);
facebook::jsi::Object captureFileBytes(facebook::jsi::ArrayBuffer& fileBytes, facebook::jsi::Runtime& rt,
                                       const std::u16string& templateName);

// The original image of the capture `originalImageHashId`, with a native copy of its bytes (empty for none).
zel::image::Image getOriginalImage(const std::u16string& originalImageHashId);

// Takes the images the router left in its mailbox, as new image host objects, and empties the mailbox.
facebook::jsi::Array getCurrentDeskewedImages(facebook::jsi::Runtime& rt);
facebook::jsi::Array getCurrentEnhancedImages(facebook::jsi::Runtime& rt);

// Installs the module's JS functions, in order (see js/install.h).
void install_lmrMethods(facebook::jsi::Runtime& rt);
