#pragma once
// vwr: the editor-view module's operation (the image editor view of the app's UI).

#include <jsi/jsi.h>

#include "image/image.h"

// Hands the editor view `viewId` a Java copy of the image, as its original image.
void setOriginalImageDataHOToEditorView(const zel::image::Image& image, int viewId);

// Installs the module's JS functions, in order (see js/install.h).
void install_editorView_methods(facebook::jsi::Runtime& rt);
