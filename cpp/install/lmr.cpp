// The router module: captures and the images the router holds.

#include <jsi/jsi.h>

#include "bridge/install.h"

namespace jsi = facebook::jsi;

namespace {

constexpr zel::HostFunction kCaptureImageData{"captureImageData", 2, zel::notAvailableYet};
constexpr zel::HostFunction kLmr_getOriginalImage{"lmr_getOriginalImage", 1, zel::notAvailableYet};
constexpr zel::HostFunction kGetCurrentDeskewedImages{"getCurrentDeskewedImages", 0, zel::notAvailableYet};
constexpr zel::HostFunction kGetCurrentEnhancedImages{"getCurrentEnhancedImages", 0, zel::notAvailableYet};
constexpr zel::HostFunction kCaptureFile{"captureFile", 2, zel::notAvailableYet};
constexpr zel::HostFunction kCaptureFileBytes{"captureFileBytes", 2, zel::notAvailableYet};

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
