'use strict';
// The package's JS entry: the library's 23 functions by name, named values for what they take and return, a check
// that the functions are there, and a JSON replacer for their results. The functions themselves are globals that
// librn_zel installs into the JS runtime when the package's Java modules start; each export here calls its global.
// This package's declarations (types/index.d.ts) type them. The file runs on Hermes and JavaScriptCore as it is:
// CommonJS, no classes, no async functions, no closures made in a loop.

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

// The library's functions. An export looks the global of its name up at each call until it finds a function: it
// calls it with the arguments it was given, as many as were given (the library words the errors of a missing
// argument by the count given), and from then on the export is that function itself, so that an import (which
// bundlers compile to a read of the export at each call) costs one property read over calling the global. The
// library never replaces a global it has installed. The export is not replaced where it no longer holds the first
// function (a test's spy) or cannot be (frozen exports); it then keeps looking the global up. The global object is
// read once here, and nothing here reads a property of Function.prototype or Reflect at a call, so scripts that
// patch them, or freeze the global object, change nothing.
const root = globalThis;
const apply = Reflect.apply;
const setProperty = Reflect.set;
const names = [];

// The Error of a call before the library is there: no global of the name, or one a script set before the install,
// which leaves a name that is taken alone.
function notInstalled(name, installer, found) {
  if (found === undefined) {
    return new Error(name + ': the library is not installed in this JS runtime: the Java half has not called ' +
                     'nativeInstall on its ' + installer + ' module for this runtime (on the JS thread, once for ' +
                     'each runtime, again after a reload)');
  }
  return new Error(name + ': globalThis.' + name + ' is ' + (found === null ? 'null' : 'a ' + typeof found) +
                   ", not the library's function: a script set it before the " + installer + ' module called ' +
                   'nativeInstall, which leaves a name that is taken alone');
}

// The export of the global function `name`, of `length` parameters, installed by the Java half's `installer` module.
function exported(name, length, installer) {
  names.push(name);
  const holder = module.exports;
  const call = function () {
    const fn = root[name];
    if (typeof fn !== 'function') throw notInstalled(name, installer, fn);
    if (holder[name] === call) setProperty(holder, name, fn);
    switch (arguments.length) {
      case 0:
        return fn();
      case 1:
        return fn(arguments[0]);
      case 2:
        return fn(arguments[0], arguments[1]);
      case 3:
        return fn(arguments[0], arguments[1], arguments[2]);
      case 4:
        return fn(arguments[0], arguments[1], arguments[2], arguments[3]);
      case 5:
        return fn(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]);
      default:
        return apply(fn, undefined, arguments);
    }
  };
  Object.defineProperty(call, 'name', {value: name});
  Object.defineProperty(call, 'length', {value: length});
  return call;
}

// The values, then the functions by the module of the Java half that installs them, each as `module.exports.NAME =`
// so that Node's ES module view of this file names it too.
module.exports = {
  EnumCapturedResultItemType,
  EnumImagePixelFormat,
  EnumImageFileFormat,
  EnumFilterType,
  EnumBarcodeFormat,
};

module.exports.imageDataToBase64 = exported('imageDataToBase64', 1, 'image source adapter');
module.exports.isaAddImageToBuffer = exported('isaAddImageToBuffer', 2, 'image source adapter');
module.exports.isaGetImageData = exported('isaGetImageData', 1, 'image source adapter');

module.exports.captureImageData = exported('captureImageData', 2, 'router');
module.exports.lmr_getOriginalImage = exported('lmr_getOriginalImage', 1, 'router');
module.exports.getCurrentDeskewedImages = exported('getCurrentDeskewedImages', 0, 'router');
module.exports.getCurrentEnhancedImages = exported('getCurrentEnhancedImages', 0, 'router');
module.exports.captureFile = exported('captureFile', 2, 'router');
module.exports.captureFileBytes = exported('captureFileBytes', 2, 'router');

module.exports.editorView_setOriginalImage = exported('editorView_setOriginalImage', 2, 'editor view');

module.exports.imageIO_saveToFile = exported('imageIO_saveToFile', 3, 'image manager');
module.exports.imageIO_readFromFile = exported('imageIO_readFromFile', 1, 'image manager');
module.exports.imageIO_readFromMemory = exported('imageIO_readFromMemory', 1, 'image manager');
module.exports.imageIO_saveToMemory = exported('imageIO_saveToMemory', 2, 'image manager');
module.exports.imageDrawer_drawOnImage = exported('imageDrawer_drawOnImage', 4, 'image manager');
module.exports.imageProcessor_cropImage = exported('imageProcessor_cropImage', 2, 'image manager');
module.exports.imageProcessor_cropAndDeskewImage = exported('imageProcessor_cropAndDeskewImage', 5, 'image manager');
module.exports.imageProcessor_adjustBrightness = exported('imageProcessor_adjustBrightness', 2, 'image manager');
module.exports.imageProcessor_adjustContrast = exported('imageProcessor_adjustContrast', 2, 'image manager');
module.exports.imageProcessor_filterImage = exported('imageProcessor_filterImage', 2, 'image manager');
module.exports.imageProcessor_convertToGray = exported('imageProcessor_convertToGray', 4, 'image manager');
module.exports.imageProcessor_convertToBinaryGlobal =
  exported('imageProcessor_convertToBinaryGlobal', 3, 'image manager');
module.exports.imageProcessor_convertToBinaryLocal =
  exported('imageProcessor_convertToBinaryLocal', 4, 'image manager');

/** The names of the library's global functions, in the order the Java half installs them. */
const globalFunctions = freeze(names);

/** The names of the library's global functions that this JS runtime does not have (yet): [] once all are there. */
function missingGlobals() {
  return globalFunctions.filter((name) => typeof root[name] !== 'function');
}

/** Whether all of the library's global functions are installed in this JS runtime. */
function isInstalled() {
  return missingGlobals().length === 0;
}

// An image host object: it has release() and bufferSize, which a plain image lacks.
const isImage = (value) => typeof value === 'object' && value !== null && typeof value.release === 'function' &&
  typeof value.bufferSize === 'number';

/**
 * A replacer for JSON.stringify that makes the library's values JSON: `JSON.stringify(result, jsonReplacer)`. A
 * bigint (a barcode's format) becomes its decimal text, which `BigInt(text)` turns back into the same value; an image
 * host object becomes {width, height, stride, format, orientation, bufferSize}, without its pixels. Everything else
 * is left as JSON.stringify has it.
 */
function jsonReplacer(key, value) {
  if (typeof value === 'bigint') return String(value);
  if (isImage(value)) {
    return {width: value.width, height: value.height, stride: value.stride, format: value.format,
            orientation: value.orientation, bufferSize: value.bufferSize};
  }
  return value;
}

module.exports.globalFunctions = globalFunctions;
module.exports.missingGlobals = missingGlobals;
module.exports.isInstalled = isInstalled;
module.exports.jsonReplacer = jsonReplacer;
