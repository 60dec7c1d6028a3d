'use strict';
// The package's JS entry: named values for what the library's functions take and return, and a check that the
// functions are there. The functions themselves are globals that librn_zel installs into the JS runtime when the
// package's Java modules start; this package's declarations (types/index.d.ts) type them.

const freeze = Object.freeze;

/** The `type` of each kind of captured result item. */
const EnumCapturedResultItemType = freeze({
  CRIT_BARCODE: 2,
  CRIT_TEXT_LINE: 4,
  CRIT_DETECTED_QUAD: 8,
  CRIT_DESKEWED_IMAGE: 16,
  CRIT_PARSED_RESULT: 32,
  CRIT_ENHANCED_IMAGE: 64,
});

/** The `format` of an image: how a row's bytes hold its pixels. */
const EnumImagePixelFormat = freeze({
  IPF_GRAYSCALED: 0,
  IPF_RGB_888: 1,
  IPF_BGR_888: 2,
  IPF_ARGB_8888: 3,
  IPF_RGBA_8888: 4,
  IPF_NV21: 5,
});

/** The encodings of `imageIO_saveToMemory`. */
const EnumImageFileFormat = freeze({
  IFF_PNG: 0,
  IFF_JPEG: 1,
  IFF_BMP: 2,
  IFF_GIF: 3,
});

/** The filters of `imageProcessor_filterImage`. */
const EnumFilterType = freeze({
  FT_HIGH_PASS: 0,
  FT_SHARPEN: 1,
  FT_SMOOTH: 2,
});

/** A barcode's `format`, a 64-bit flag; a set of formats is the OR of its flags. */
const barcodeFlags = {
  BF_NULL: 0n,
  BF_CODE_39: 0x1n,
  BF_CODE_128: 0x2n,
  BF_CODE_93: 0x4n,
  BF_CODABAR: 0x8n,
  BF_ITF: 0x10n,
  BF_EAN_13: 0x20n,
  BF_EAN_8: 0x40n,
  BF_UPC_A: 0x80n,
  BF_UPC_E: 0x100n,
  BF_PDF417: 0x2000000n,
  BF_QR_CODE: 0x4000000n,
  BF_DATAMATRIX: 0x8000000n,
  BF_AZTEC: 0x10000000n,
  BF_MAXICODE: 0x20000000n,
  BF_MICRO_QR: 0x40000000n,
  BF_DATABAR: 0x100000000n,
  BF_DATABAR_EXPANDED: 0x200000000n,
};
const f = barcodeFlags;
/** The linear formats. */
f.BF_ONED = f.BF_CODE_39 | f.BF_CODE_128 | f.BF_CODE_93 | f.BF_CODABAR | f.BF_ITF | f.BF_EAN_13 | f.BF_EAN_8 |
  f.BF_UPC_A | f.BF_UPC_E;
/** Every format the SDK decodes (Micro QR and MaxiCode have flags but are never reported). */
f.BF_ALL = f.BF_ONED | f.BF_DATABAR | f.BF_DATABAR_EXPANDED | f.BF_PDF417 | f.BF_QR_CODE | f.BF_DATAMATRIX |
  f.BF_AZTEC;
const EnumBarcodeFormat = freeze(barcodeFlags);

// The library's functions, by the module of the Java half that installs them.
const globalFunctions = freeze([
  // image source adapter
  'imageDataToBase64',
  'isaAddImageToBuffer',
  'isaGetImageData',
  // router
  'captureImageData',
  'lmr_getOriginalImage',
  'getCurrentDeskewedImages',
  'getCurrentEnhancedImages',
  'captureFile',
  'captureFileBytes',
  // editor view
  'editorView_setOriginalImage',
  // image manager
  'imageIO_saveToFile',
  'imageIO_readFromFile',
  'imageIO_readFromMemory',
  'imageIO_saveToMemory',
  'imageDrawer_drawOnImage',
  'imageProcessor_cropImage',
  'imageProcessor_cropAndDeskewImage',
  'imageProcessor_adjustBrightness',
  'imageProcessor_adjustContrast',
  'imageProcessor_filterImage',
  'imageProcessor_convertToGray',
  'imageProcessor_convertToBinaryGlobal',
  'imageProcessor_convertToBinaryLocal',
]);

/** The names of the library's global functions that this JS runtime does not have (yet): [] once all are there. */
function missingGlobals() {
  return globalFunctions.filter((name) => typeof globalThis[name] !== 'function');
}

/** Whether all of the library's global functions are installed in this JS runtime. */
function isInstalled() {
  return missingGlobals().length === 0;
}

module.exports = {
  EnumCapturedResultItemType,
  EnumImagePixelFormat,
  EnumImageFileFormat,
  EnumFilterType,
  EnumBarcodeFormat,
  globalFunctions,
  missingGlobals,
  isInstalled,
};
