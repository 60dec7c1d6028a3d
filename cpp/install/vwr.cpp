// The editor-view module: an image handed to the image editor view.

#include <jsi/jsi.h>

#include "bridge/install.h"

namespace jsi = facebook::jsi;

namespace {

constexpr zel::HostFunction kEditorView_setOriginalImage{"editorView_setOriginalImage", 2, zel::notAvailableYet};

}  // namespace

namespace jsi_install::vwr {
void install_editorView_setOriginalImage(jsi::Runtime& rt) { zel::installGlobal<kEditorView_setOriginalImage>(rt); }
}  // namespace jsi_install::vwr

void install_editorView_methods(jsi::Runtime& rt) {
  jsi_install::vwr::install_editorView_setOriginalImage(rt);
}
