// The JS API of librn_zel: the 23 global functions the library installs into the app's JS runtime, the values they
// take and the values they return (every property in the order the library sets it), and the package's JS entry:
// the 23 functions by name, named values for the closed sets, a check that the functions are installed and a JSON
// replacer for their results.
//
// An app that imports the package (`import { captureImageData, EnumCapturedResultItemType } from "react-native-zel"`,
// or `import type { CapturedResult } from "react-native-zel"`) gets the globals' declarations with it. A script outside
// a module system includes this file in its TypeScript program (tsconfig "files"/"include", or
// `/// <reference path=".../types/index.d.ts" />`).
//
// Every function runs synchronously on the JS thread and crosses into the Java half. Each one throws an Error
// when an argument is missing or of the wrong kind (the message names the function and the position), when an
// object passed as an image is not an image (an ArrayBuffer of another kind, a host object of another class), or
// when the Java half throws (the message carries the Java exception's class and message).
//
// Pixel bytes: an image host object that a function returns owns a native copy of its bytes. Call its `release()`
// once the image is no longer needed; nothing else frees them, not even the JS engine collecting the object. An
// ArrayBuffer read from `buffer` keeps the bytes readable after `release()` until it is collected itself.

// ---- the package's JS entry ----

/** The `type` of each kind of captured result item. */
export declare const EnumCapturedResultItemType: {
  readonly CRIT_BARCODE: 2;
  readonly CRIT_TEXT_LINE: 4;
  readonly CRIT_DETECTED_QUAD: 8;
  readonly CRIT_DESKEWED_IMAGE: 16;
  readonly CRIT_PARSED_RESULT: 32;
  readonly CRIT_ENHANCED_IMAGE: 64;
};
export type EnumCapturedResultItemType = (typeof EnumCapturedResultItemType)[keyof typeof EnumCapturedResultItemType];

/**
 * The `format` of an image: 0 gray (1 byte a pixel), 1 RGB 888, 2 BGR 888, 3 ARGB 8888, 4 RGBA 8888 (bytes in that
 * order), 5 NV21 (a luminance plane, then interleaved V and U at half resolution).
 */
export declare const EnumImagePixelFormat: {
  readonly IPF_GRAYSCALED: 0;
  readonly IPF_RGB_888: 1;
  readonly IPF_BGR_888: 2;
  readonly IPF_ARGB_8888: 3;
  readonly IPF_RGBA_8888: 4;
  readonly IPF_NV21: 5;
};
export type EnumImagePixelFormat = (typeof EnumImagePixelFormat)[keyof typeof EnumImagePixelFormat];

/** The encodings of `imageIO_saveToMemory`. */
export declare const EnumImageFileFormat: {
  readonly IFF_PNG: 0;
  readonly IFF_JPEG: 1;
  readonly IFF_BMP: 2;
  readonly IFF_GIF: 3;
};
export type EnumImageFileFormat = (typeof EnumImageFileFormat)[keyof typeof EnumImageFileFormat];

/** The filters of `imageProcessor_filterImage`. */
export declare const EnumFilterType: {
  readonly FT_HIGH_PASS: 0;
  readonly FT_SHARPEN: 1;
  readonly FT_SMOOTH: 2;
};
export type EnumFilterType = (typeof EnumFilterType)[keyof typeof EnumFilterType];

/**
 * A barcode's `format`, a 64-bit flag (`item.format === EnumBarcodeFormat.BF_QR_CODE`); a set of formats is the OR
 * of its flags. `BF_ONED` is the linear formats, `BF_ALL` every format the SDK decodes (Micro QR and MaxiCode have
 * flags but are never reported).
 */
export declare const EnumBarcodeFormat: {
  readonly BF_NULL: 0n;
  readonly BF_CODE_39: 0x1n;
  readonly BF_CODE_128: 0x2n;
  readonly BF_CODE_93: 0x4n;
  readonly BF_CODABAR: 0x8n;
  readonly BF_ITF: 0x10n;
  readonly BF_EAN_13: 0x20n;
  readonly BF_EAN_8: 0x40n;
  readonly BF_UPC_A: 0x80n;
  readonly BF_UPC_E: 0x100n;
  readonly BF_PDF417: 0x2000000n;
  readonly BF_QR_CODE: 0x4000000n;
  readonly BF_DATAMATRIX: 0x8000000n;
  readonly BF_AZTEC: 0x10000000n;
  readonly BF_MAXICODE: 0x20000000n;
  readonly BF_MICRO_QR: 0x40000000n;
  readonly BF_DATABAR: 0x100000000n;
  readonly BF_DATABAR_EXPANDED: 0x200000000n;
  readonly BF_ONED: 0x1ffn;
  readonly BF_ALL: 0x31e0001ffn;
};
/** One barcode format flag (or `BF_ONED`, `BF_ALL`); a set of formats ORed together is a plain `bigint`. */
export type EnumBarcodeFormat = (typeof EnumBarcodeFormat)[keyof typeof EnumBarcodeFormat];

/** The names of the library's 23 global functions, in the order the Java half installs them. */
export declare const globalFunctions: readonly string[];

/**
 * The names of the library's global functions this JS runtime does not have: all of them before the package's Java
 * modules have installed them (or where the library is not loaded), [] once they are all there.
 */
export declare function missingGlobals(): string[];

/** Whether all of the library's global functions are installed in this JS runtime. */
export declare function isInstalled(): boolean;

/**
 * A replacer for `JSON.stringify` that makes the library's values JSON, for logs, state stores and navigation
 * parameters: `JSON.stringify(result, jsonReplacer)` (without it, a result with a barcode throws a TypeError, as any
 * `bigint` does). A `bigint` (a barcode's `format`) becomes its decimal text, exactly: `BigInt(text)` gives the same
 * value back. An image host object becomes `{width, height, stride, format, orientation, bufferSize}`, without its
 * pixels (`imageDataToBase64` gives those); without the replacer it gives its five numbers and `"buffer": {}`.
 * Everything else is left as `JSON.stringify` has it. A JSON-safe copy of a result:
 * `JSON.parse(JSON.stringify(result, jsonReplacer))`.
 */
export declare function jsonReplacer(this: unknown, key: string, value: unknown): unknown;

// The 23 functions, by name: `import { captureImageData } from "react-native-zel"`. Each has the type of the global
// of its name (declared below, with what it does) and calls that global, looked up at the call: before the Java half
// has installed the library in this JS runtime (its modules' `nativeInstall`), a call throws an Error that names the
// function and the module that has not installed it. The first call that finds the global makes the export that
// function itself.

export declare const imageDataToBase64: typeof globalThis.imageDataToBase64;
export declare const isaAddImageToBuffer: typeof globalThis.isaAddImageToBuffer;
export declare const isaGetImageData: typeof globalThis.isaGetImageData;
export declare const captureImageData: typeof globalThis.captureImageData;
export declare const lmr_getOriginalImage: typeof globalThis.lmr_getOriginalImage;
export declare const getCurrentDeskewedImages: typeof globalThis.getCurrentDeskewedImages;
export declare const getCurrentEnhancedImages: typeof globalThis.getCurrentEnhancedImages;
export declare const captureFile: typeof globalThis.captureFile;
export declare const captureFileBytes: typeof globalThis.captureFileBytes;
export declare const editorView_setOriginalImage: typeof globalThis.editorView_setOriginalImage;
export declare const imageIO_saveToFile: typeof globalThis.imageIO_saveToFile;
export declare const imageIO_readFromFile: typeof globalThis.imageIO_readFromFile;
export declare const imageIO_readFromMemory: typeof globalThis.imageIO_readFromMemory;
export declare const imageIO_saveToMemory: typeof globalThis.imageIO_saveToMemory;
export declare const imageDrawer_drawOnImage: typeof globalThis.imageDrawer_drawOnImage;
export declare const imageProcessor_cropImage: typeof globalThis.imageProcessor_cropImage;
export declare const imageProcessor_cropAndDeskewImage: typeof globalThis.imageProcessor_cropAndDeskewImage;
export declare const imageProcessor_adjustBrightness: typeof globalThis.imageProcessor_adjustBrightness;
export declare const imageProcessor_adjustContrast: typeof globalThis.imageProcessor_adjustContrast;
export declare const imageProcessor_filterImage: typeof globalThis.imageProcessor_filterImage;
export declare const imageProcessor_convertToGray: typeof globalThis.imageProcessor_convertToGray;
export declare const imageProcessor_convertToBinaryGlobal: typeof globalThis.imageProcessor_convertToBinaryGlobal;
export declare const imageProcessor_convertToBinaryLocal: typeof globalThis.imageProcessor_convertToBinaryLocal;

// ---- images ----

/** An image as the library holds it: the SDK's image data with its pixel bytes in native memory. */
export interface ImageDataHostObject {
  /** Width in pixels. Writable: a number, stored as a 32-bit integer (truncated, saturated, NaN as 0). */
  width: number;
  /** Height in pixels. Writable like `width`. */
  height: number;
  /** Bytes from the start of one row to the next. Writable like `width`. */
  stride: number;
  /** Pixel format code: 0 gray, 1 RGB 888, 2 BGR 888, 3 ARGB 8888, 4 RGBA 8888, 5 NV21. Writable like `width`. */
  format: EnumImagePixelFormat;
  /** Orientation as the SDK gives it (degrees). Writable like `width`. */
  orientation: number;
  /**
   * The pixel bytes, without a copy: every read gives the same ArrayBuffer over the image's bytes, so a write through
   * it is seen by the library, until `release()`; reads after it give an empty one (the ArrayBuffer read before
   * keeps the bytes until it is collected). Assigning an ArrayBuffer makes the image borrow its bytes (no copy):
   * reads then give that ArrayBuffer itself, and `release()` leaves the bytes to it.
   */
  buffer: ArrayBuffer;
  /**
   * Frees the bytes this image owns and leaves it empty (`buffer` of length 0, `bufferSize` 0; the numbers stay).
   * Call it once the image is no longer needed. A second call, or a call on an image without bytes, does nothing.
   */
  release(): undefined;
  /** The number of bytes in `buffer`. Read-only; not listed by `Object.keys`. */
  readonly bufferSize: number;
}

/**
 * A plain object accepted wherever an image is taken, read by property name. An absent number is 0; an absent
 * `buffer` means no bytes. A present property must hold a number (or, for `buffer`, an ArrayBuffer). The bytes
 * are the ArrayBuffer's own; nothing is copied until they cross into Java.
 */
export interface PlainImage {
  width?: number;
  height?: number;
  stride?: number;
  format?: EnumImagePixelFormat;
  orientation?: number;
  buffer?: ArrayBuffer;
}

/** What a function taking an image accepts: an image host object or a plain image. */
export type ImageInput = ImageDataHostObject | PlainImage;

// ---- geometry ----

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A quadrilateral found in an image: its corners (clockwise from the top left, as the SDK gives them) and more. */
export interface Quadrilateral {
  points: Point[];
  area: number;
  /** The integer mean of the points (truncated toward zero); {x: 0, y: 0} for no points. */
  centrePoint: Point;
  /** The bounds of the points; all 0 for no points. */
  boundingRect: Rect;
}

/** The properties of `T`, none of them present: the shape of a null Java object. */
export type Absent<T> = { [K in keyof T]?: never };

/** A quadrilateral whose Java points were null: `points` is present and undefined, nothing else is. */
export interface QuadrilateralWithoutPoints extends Absent<Omit<Quadrilateral, "points">> {
  points: undefined;
}

/** A quadrilateral in a result: complete, without points, or `{}` for a null quadrilateral. */
export type ResultQuadrilateral = Quadrilateral | QuadrilateralWithoutPoints | Absent<Quadrilateral>;

/**
 * A quadrilateral as input: only `points` is read (a quadrilateral from a result can be passed back as it is).
 * Without `points` Java receives null; a point without `x` or `y` becomes a null point.
 */
export interface QuadrilateralInput {
  points?: Array<Point | Absent<Point>> | undefined;
}

/** A rectangle to crop to: pixels, or percent of the image when `measuredInPercentage` is true. */
export interface CropRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
  measuredInPercentage: boolean;
}

/** The nine values of a 3 by 3 matrix, row by row (scale x, skew x, translate x, skew y, scale y, translate y, perspective 0, 1, 2). */
export type Matrix3x3 = [number, number, number, number, number, number, number, number, number];

// ---- captured results ----

/** The item type codes, the `type` of each kind of item (`EnumCapturedResultItemType`). */
export type ItemTypeCode = EnumCapturedResultItemType;

/** The three properties every item starts with. */
export interface CapturedItemHeader {
  type: ItemTypeCode;
  /** The task that produced the item; "" when none. */
  taskName: string;
  /** The region of interest it was found in; "" when none. */
  targetROIDefName: string;
}

/** A null element of a Java array: an empty object at its index. */
export type NullElement<T> = Absent<T>;

export interface ECISegment {
  eciValue: number;
  startIndex: number;
  length: number;
  /** "" when Java gives none. */
  charsetEncoding: string;
}

/** Linear codes (Code 128, EAN, UPC, ...). A null pattern range gives 0 and 0; a null byte array no property. */
export interface OneDCodeDetails {
  startPatternRange_lower: number;
  startPatternRange_upper: number;
  middlePatternRange_lower: number;
  middlePatternRange_upper: number;
  endPatternRange_lower: number;
  endPatternRange_upper: number;
  /** Bytes 0 to 255. */
  startCharsBytes?: number[];
  stopCharsBytes?: number[];
  checkDigitBytes?: number[];
}

export interface QRCodeDetails {
  rows: number;
  columns: number;
  errorCorrectionLevel: number;
  version: number;
  model: number;
  mode: number;
  page: number;
  totalPage: number;
  /** -128 to 127. */
  parityData: number;
  dataMaskPattern: number;
  /** Bytes -128 to 127; absent when Java gives none. */
  codewords?: number[];
}

export interface AztecDetails {
  rows: number;
  columns: number;
  layerNumber: number;
}

export interface PDF417Details {
  rows: number;
  columns: number;
  errorCorrectionLevel: number;
  hasLeftRowIndicator: boolean;
  hasRightRowIndicator: boolean;
  /** Absent when Java gives none. */
  codewords?: number[];
}

export interface DataMatrixDetails {
  rows: number;
  columns: number;
  dataRegionRows: number;
  dataRegionColumns: number;
  dataRegionNumber: number;
}

/** A barcode (type 2). At most one of the five details properties is present: the one of its symbology family. */
export interface BarcodeResultItem extends CapturedItemHeader {
  type: typeof EnumCapturedResultItemType.CRIT_BARCODE;
  /** The format flag, a 64-bit value: one of `EnumBarcodeFormat`. `JSON.stringify` needs `jsonReplacer` for it. */
  format: bigint;
  /** The format's name, e.g. "QR_CODE". */
  formatString: string;
  /** The decoded text, exactly. */
  text: string;
  location: ResultQuadrilateral;
  confidence: number;
  angle: number;
  moduleSize: number;
  isMirrored: boolean;
  isDPM: boolean;
  /** The raw bytes, base64 without line breaks; absent when Java gives none. */
  bytes?: string;
  /** Absent when Java gives none. */
  eciSegments?: Array<ECISegment | NullElement<ECISegment>>;
  oneDCodeDetails?: OneDCodeDetails;
  qrCodeDetails?: QRCodeDetails;
  aztecDetails?: AztecDetails;
  pdf417Details?: PDF417Details;
  dataMatrixDetails?: DataMatrixDetails;
}

/** One recognised character with its three candidates (one-code-unit strings) and their confidences. */
export interface CharacterResult {
  characterH: string;
  characterM: string;
  characterL: string;
  characterHConfidence: number;
  characterMConfidence: number;
  characterLConfidence: number;
  location: ResultQuadrilateral;
}

/** A recognised line of text (type 4). */
export interface TextLineResultItem extends CapturedItemHeader {
  type: typeof EnumCapturedResultItemType.CRIT_TEXT_LINE;
  location: ResultQuadrilateral;
  confidence: number;
  text: string;
  rawText: string;
  specificationName: string;
  /** [] when Java gives none. */
  characterResults: Array<CharacterResult | NullElement<CharacterResult>>;
}

/** An outline found in the image, with its confidence as a document boundary (type 8). */
export interface DetectedQuadResultItem extends CapturedItemHeader {
  type: typeof EnumCapturedResultItemType.CRIT_DETECTED_QUAD;
  location: ResultQuadrilateral;
  confidenceAsDocumentBoundary: number;
  crossVerificationStatus: number;
}

/**
 * The image inside an outline, cut out and straightened (type 16). `imageData` owns a copy of the pixels: call its
 * `release()` when done with it (an item's image is empty when Java gave none).
 */
export interface DeskewedImageResultItem extends CapturedItemHeader {
  type: typeof EnumCapturedResultItemType.CRIT_DESKEWED_IMAGE;
  sourceDeskewQuad: ResultQuadrilateral;
  imageData: ImageDataHostObject;
  crossVerificationStatus: number;
  /** Absent when Java gives none. */
  originalToLocalMatrix?: Matrix3x3;
}

/** A parsed field: its value and two status codes. */
export interface ParsedField {
  /** "" when Java gives none. */
  value: string;
  mappingStatus: number;
  validationStatus: number;
}

/** A code parsed into named fields (type 32). */
export interface ParsedResultItem extends CapturedItemHeader {
  type: typeof EnumCapturedResultItemType.CRIT_PARSED_RESULT;
  codeType: string;
  jsonString: string;
  /**
   * One entry per field name (null and empty names are skipped); absent when Java gives no map. JS lists names
   * that are array indices ("12") first, in numeric order.
   */
  parsedFields?: Record<string, ParsedField>;
}

/** An enhanced image (type 64). `imageData` owns a copy of the pixels: call its `release()` when done with it. */
export interface EnhancedImageResultItem extends CapturedItemHeader {
  type: typeof EnumCapturedResultItemType.CRIT_ENHANCED_IMAGE;
  imageData: ImageDataHostObject;
  /** Absent when Java gives none. */
  originalToLocalMatrix?: Matrix3x3;
}

/**
 * An item of a captured result, one of six kinds by `type`. (The SDK gives no other kinds; an item of another type
 * code would carry only the header, and a null Java item would be `{}`.)
 */
export type CapturedResultItem =
  | BarcodeResultItem
  | TextLineResultItem
  | DetectedQuadResultItem
  | DeskewedImageResultItem
  | ParsedResultItem
  | EnhancedImageResultItem;

/**
 * What a capture gives when the Java half gives no result: an empty object. (The bundled Java half always gives
 * one; test `result.items !== undefined` before reading it.)
 */
export type NoCapturedResult = Absent<CapturedResult>;

/** The outcome of one capture. */
export interface CapturedResult {
  /** Names the captured image for `lmr_getOriginalImage`; "" when none. */
  originalImageHashId: string;
  /** "" when there is no error. */
  errorMessage: string;
  /** 0, or the SDK's error code (a file that cannot be read, ...). */
  errorCode: number;
  /** Absent when Java gives none. */
  rotationTransformMatrix?: Matrix3x3;
  /** In the order the SDK gives them; [] when none. */
  items: CapturedResultItem[];
}

// ---- the 23 functions ----

declare global {
  // Image source adapter and base64.

  /** The image's pixels as base64 text, encoded by the Java half. */
  function imageDataToBase64(image: ImageInput): string;

  /** Hands a Java copy of the image to the image source registered as `adapterName`; nothing when none is. */
  function isaAddImageToBuffer(adapterName: string, image: ImageInput): undefined;

  /**
   * The current image of the image source registered as `adapterName` ("editorView/ID" is an editor view's image);
   * an empty image when there is no such source or it has no image. The caller owns it: `release()` it.
   */
  function isaGetImageData(adapterName: string): ImageDataHostObject;

  // Router: captures and the images it keeps.

  /**
   * Captures `image` with the capture template `templateName` (e.g. "ReadBarcodes_Default",
   * "ReadBarcodes:QR_CODE,EAN_13", "NormalizeDocument_Default"). The image items' images are the caller's to
   * `release()`. An empty object if the Java half gives no result.
   */
  function captureImageData(image: ImageInput, templateName: string): CapturedResult | NoCapturedResult;

  /**
   * The original image of the capture whose `originalImageHashId` is given, as the router kept it; undefined for
   * "" or when the router no longer has it. The caller owns it: `release()` it.
   */
  function lmr_getOriginalImage(originalImageHashId: string): ImageDataHostObject | undefined;

  /** Takes the deskewed images the last document capture published (then there are none until the next). Each is the caller's to `release()`. */
  function getCurrentDeskewedImages(): ImageDataHostObject[];

  /** Takes the enhanced images the last document capture published (then there are none until the next). Each is the caller's to `release()`. */
  function getCurrentEnhancedImages(): ImageDataHostObject[];

  /**
   * Captures the image file at `filePath`; a file that cannot be read gives a result without items and with an error
   * code. An empty object if the Java half gives no result.
   */
  function captureFile(filePath: string, templateName: string): CapturedResult | NoCapturedResult;

  /**
   * Captures an image file's bytes; bytes that cannot be read give a result without items and with an error code. An
   * empty object if the Java half gives no result.
   */
  function captureFileBytes(fileBytes: ArrayBuffer, templateName: string): CapturedResult | NoCapturedResult;

  // Editor view.

  /** Gives the editor view `viewId` a Java copy of the image as its original image. */
  function editorView_setOriginalImage(viewId: number, image: ImageInput): undefined;

  // Image input and output. Every returned image is the caller's to `release()`.

  /** Writes the image to `path`, in the format its extension names; throws when the file exists and `overwrite` is false. */
  function imageIO_saveToFile(image: ImageInput, path: string, overwrite: boolean): undefined;

  /** Reads an image file (PNG, JPEG, BMP, GIF); throws when it cannot. */
  function imageIO_readFromFile(path: string): ImageDataHostObject;

  /** Reads an image file's bytes; throws when it cannot. */
  function imageIO_readFromMemory(fileBytes: ArrayBuffer): ImageDataHostObject;

  /**
   * Encodes the image as a file: `fileFormat` 0 PNG, 1 JPEG, 2 BMP, 3 GIF. The ArrayBuffer owns its bytes (freed
   * when it is collected); it is empty when Java gives none.
   */
  function imageIO_saveToMemory(image: ImageInput, fileFormat: EnumImageFileFormat): ArrayBuffer;

  // Processing and drawing: each returns a new image (the input is unchanged), the caller's to `release()`. Those
  // returning `| undefined` give undefined when Java gives an image without bytes.

  /** The image with the quadrilaterals' outlines drawn in `color` (ARGB as `0xAARRGGBB`: `0xff00c040`, its signed form `0xff00c040 | 0` and React Native's processed colours all mean the same colour; the number is taken modulo 2^32, as JS `| 0` does, and NaN or Infinity gives 0), `thickness` pixels wide. */
  function imageDrawer_drawOnImage(
    image: ImageInput,
    quads: QuadrilateralInput[],
    color: number,
    thickness: number,
  ): ImageDataHostObject;

  /** The part of the image inside `rect`. */
  function imageProcessor_cropImage(image: ImageInput, rect: CropRect): ImageDataHostObject;

  /** The inside of `quad`, straightened into an image of `dstWidth` by `dstHeight` pixels, with `padding`. */
  function imageProcessor_cropAndDeskewImage(
    image: ImageInput,
    quad: QuadrilateralInput,
    dstWidth: number,
    dstHeight: number,
    padding: number,
  ): ImageDataHostObject | undefined;

  /** Brightness changed by `brightness`, -100 to 100. */
  function imageProcessor_adjustBrightness(image: ImageInput, brightness: number): ImageDataHostObject | undefined;

  /** Contrast changed by `contrast`, -100 to 100. */
  function imageProcessor_adjustContrast(image: ImageInput, contrast: number): ImageDataHostObject | undefined;

  /** Filtered: `filterType` 0 high pass, 1 sharpen, 2 smooth. */
  function imageProcessor_filterImage(image: ImageInput, filterType: EnumFilterType): ImageDataHostObject | undefined;

  /** Gray, weighting the red, green and blue channels. */
  function imageProcessor_convertToGray(
    image: ImageInput,
    rWeight: number,
    gWeight: number,
    bWeight: number,
  ): ImageDataHostObject | undefined;

  /** Black and white by a global threshold (a negative one: Otsu's), inverted when `invert`. */
  function imageProcessor_convertToBinaryGlobal(
    image: ImageInput,
    threshold: number,
    invert: boolean,
  ): ImageDataHostObject | undefined;

  /** Black and white by a locally adaptive threshold over blocks of `blockSize`, less `compensation`, inverted when `invert`. */
  function imageProcessor_convertToBinaryLocal(
    image: ImageInput,
    blockSize: number,
    compensation: number,
    invert: boolean,
  ): ImageDataHostObject | undefined;
}
