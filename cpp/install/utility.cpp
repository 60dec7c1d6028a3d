// The image-manager module: image input/output, processing and drawing.

#include <jsi/jsi.h>

#include "bridge/install.h"

namespace jsi = facebook::jsi;

namespace {

constexpr zel::HostFunction kImageIO_saveToFile{"imageIO_saveToFile", 3, zel::notAvailableYet};
constexpr zel::HostFunction kImageIO_readFromFile{"imageIO_readFromFile", 1, zel::notAvailableYet};
constexpr zel::HostFunction kImageIO_readFromMemory{"imageIO_readFromMemory", 1, zel::notAvailableYet};
constexpr zel::HostFunction kImageIO_saveToMemory{"imageIO_saveToMemory", 2, zel::notAvailableYet};
constexpr zel::HostFunction kImageDrawer_drawOnImage{"imageDrawer_drawOnImage", 4, zel::notAvailableYet};
constexpr zel::HostFunction kImageProcessor_cropImage{"imageProcessor_cropImage", 2, zel::notAvailableYet};
constexpr zel::HostFunction kImageProcessor_cropAndDeskewImage{"imageProcessor_cropAndDeskewImage", 5, zel::notAvailableYet};
constexpr zel::HostFunction kImageProcessor_adjustBrightness{"imageProcessor_adjustBrightness", 2, zel::notAvailableYet};
constexpr zel::HostFunction kImageProcessor_adjustContrast{"imageProcessor_adjustContrast", 2, zel::notAvailableYet};
constexpr zel::HostFunction kImageProcessor_filterImage{"imageProcessor_filterImage", 2, zel::notAvailableYet};
constexpr zel::HostFunction kImageProcessor_convertToGray{"imageProcessor_convertToGray", 4, zel::notAvailableYet};
constexpr zel::HostFunction kImageProcessor_convertToBinaryGlobal{"imageProcessor_convertToBinaryGlobal", 3, zel::notAvailableYet};
constexpr zel::HostFunction kImageProcessor_convertToBinaryLocal{"imageProcessor_convertToBinaryLocal", 4, zel::notAvailableYet};

}  // namespace

namespace jsi_install::utility {
void install_imageIO_saveToFile(jsi::Runtime& rt) { zel::installGlobal<kImageIO_saveToFile>(rt); }
void install_imageIO_readFromFile(jsi::Runtime& rt) { zel::installGlobal<kImageIO_readFromFile>(rt); }
void install_imageIO_readFromMemory(jsi::Runtime& rt) { zel::installGlobal<kImageIO_readFromMemory>(rt); }
void install_imageIO_saveToMemory(jsi::Runtime& rt) { zel::installGlobal<kImageIO_saveToMemory>(rt); }
void install_imageDrawer_drawOnImage(jsi::Runtime& rt) { zel::installGlobal<kImageDrawer_drawOnImage>(rt); }
void install_imageProcessor_cropImage(jsi::Runtime& rt) { zel::installGlobal<kImageProcessor_cropImage>(rt); }
void install_imageProcessor_cropAndDeskewImage(jsi::Runtime& rt) { zel::installGlobal<kImageProcessor_cropAndDeskewImage>(rt); }
void install_imageProcessor_adjustBrightness(jsi::Runtime& rt) { zel::installGlobal<kImageProcessor_adjustBrightness>(rt); }
void install_imageProcessor_adjustContrast(jsi::Runtime& rt) { zel::installGlobal<kImageProcessor_adjustContrast>(rt); }
void install_imageProcessor_filterImage(jsi::Runtime& rt) { zel::installGlobal<kImageProcessor_filterImage>(rt); }
void install_imageProcessor_convertToGray(jsi::Runtime& rt) { zel::installGlobal<kImageProcessor_convertToGray>(rt); }
void install_imageProcessor_convertToBinaryGlobal(jsi::Runtime& rt) { zel::installGlobal<kImageProcessor_convertToBinaryGlobal>(rt); }
void install_imageProcessor_convertToBinaryLocal(jsi::Runtime& rt) { zel::installGlobal<kImageProcessor_convertToBinaryLocal>(rt); }
}  // namespace jsi_install::utility

void install_imageManager_methods(jsi::Runtime& rt) {
  jsi_install::utility::install_imageIO_saveToFile(rt);
  jsi_install::utility::install_imageIO_readFromFile(rt);
  jsi_install::utility::install_imageIO_readFromMemory(rt);
  jsi_install::utility::install_imageIO_saveToMemory(rt);
  jsi_install::utility::install_imageDrawer_drawOnImage(rt);
  jsi_install::utility::install_imageProcessor_cropImage(rt);
  jsi_install::utility::install_imageProcessor_cropAndDeskewImage(rt);
  jsi_install::utility::install_imageProcessor_adjustBrightness(rt);
  jsi_install::utility::install_imageProcessor_adjustContrast(rt);
  jsi_install::utility::install_imageProcessor_filterImage(rt);
  jsi_install::utility::install_imageProcessor_convertToGray(rt);
  jsi_install::utility::install_imageProcessor_convertToBinaryGlobal(rt);
  jsi_install::utility::install_imageProcessor_convertToBinaryLocal(rt);
}
