// App code as an app writes it against the installed package: it imports the package's functions and named values
// by name, switches on item types, passes a result's location back and logs a result as JSON. Type-checked only
// (app.sh).
import {
  captureFile,
  captureImageData,
  EnumBarcodeFormat,
  EnumCapturedResultItemType,
  EnumFilterType,
  EnumImageFileFormat,
  EnumImagePixelFormat,
  imageDrawer_drawOnImage,
  imageIO_saveToMemory,
  imageProcessor_cropAndDeskewImage,
  imageProcessor_filterImage,
  isInstalled,
  jsonReplacer,
  lmr_getOriginalImage,
  missingGlobals,
} from 'react-native-zel';
import * as zel from 'react-native-zel';
import type { CapturedResultItem, ImageDataHostObject, PlainImage, QuadrilateralInput } from 'react-native-zel';

const T = EnumCapturedResultItemType;

function describe(item: CapturedResultItem): string {
  switch (item.type) {
    case T.CRIT_BARCODE:
      return item.format === EnumBarcodeFormat.BF_QR_CODE ? `QR code: ${item.text}` : `${item.formatString}: ${item.text}`;
    case T.CRIT_TEXT_LINE:
      return `text: ${item.text}`;
    case T.CRIT_DETECTED_QUAD:
      return `page, confidence ${item.confidenceAsDocumentBoundary}`;
    case T.CRIT_DESKEWED_IMAGE:
      return `deskewed page of ${item.imageData.width}x${item.imageData.height}`;
    case T.CRIT_PARSED_RESULT:
      return `${item.codeType} of ${Object.keys(item.parsedFields ?? {}).length} fields`;
    case T.CRIT_ENHANCED_IMAGE:
      return `enhanced page in format ${item.imageData.format}`;
    default: {
      const unknown: never = item;
      return unknown;
    }
  }
}

/** Scans a camera frame: the items' descriptions, the codes cut out of it straightened, the frame with outlines. */
export function scanFrame(width: number, height: number, rgba: ArrayBuffer): string[] {
  if (!isInstalled()) throw new Error(`the library is not installed: ${missingGlobals().join(', ')} missing`);
  const frame: PlainImage = { width, height, stride: width * 4, format: EnumImagePixelFormat.IPF_RGBA_8888, buffer: rgba };
  const result = captureImageData(frame, 'ReadBarcodes:QR_CODE,EAN_13');
  if (result.items === undefined) return [];
  const wanted = EnumBarcodeFormat.BF_QR_CODE | EnumBarcodeFormat.BF_EAN_13;

  const cutOut: ImageDataHostObject[] = [];
  for (const item of result.items) {
    // A result's location goes back as it is, whatever it holds.
    if (item.type === T.CRIT_BARCODE && (item.format & wanted) !== 0n) {
      const code = imageProcessor_cropAndDeskewImage(frame, item.location, 256, 256, 8);
      if (code) cutOut.push(code);
    }
  }
  const outlines: QuadrilateralInput[] = result.items.flatMap((item) => (item.type === T.CRIT_BARCODE ? [item.location] : []));
  const outlined = imageDrawer_drawOnImage(frame, outlines, 0xff00c040 | 0, 3);
  const sharpened = imageProcessor_filterImage(outlined, EnumFilterType.FT_SHARPEN);
  const png: ArrayBuffer = imageIO_saveToMemory(sharpened ?? outlined, EnumImageFileFormat.IFF_PNG);
  for (const image of [...cutOut, outlined, sharpened]) image?.release();
  return [...result.items.map(describe), `${png.byteLength} bytes of PNG`];
}

/** The formats of a frame's barcodes, and the result as JSON text for a log. */
export function formatsAndLog(frame: PlainImage): [EnumBarcodeFormat[], string] {
  const result = captureImageData(frame, 'ReadBarcodes_Default');
  const formats: EnumBarcodeFormat[] = [EnumBarcodeFormat.BF_QR_CODE, EnumBarcodeFormat.BF_EAN_13];
  return [formats, JSON.stringify(result, jsonReplacer)];
}

/** Documents: the page found by a file capture, straightened. */
export function straighten(path: string): ImageDataHostObject | undefined {
  const result = captureFile(path, 'NormalizeDocument_Default');
  if (result.errorCode !== 0) return undefined;
  const page = result.items.find((item) => item.type === T.CRIT_DETECTED_QUAD);
  if (page?.type !== T.CRIT_DETECTED_QUAD) return undefined;
  const original = lmr_getOriginalImage(result.originalImageHashId);
  return original && imageProcessor_cropAndDeskewImage(original, page.location, 1000, 1400, 0);
}

// What must not compile.
export function mistakes(image: ImageDataHostObject): void {
  // @ts-expect-error 7 is no filter type
  imageProcessor_filterImage(image, 7);
  // @ts-expect-error 4 is no image file format
  imageIO_saveToMemory(image, 4);
  // @ts-expect-error 6 is no pixel format
  image.format = 6;
  // @ts-expect-error 1 is no type of a result's item
  const type: CapturedResultItem['type'] = 1;
  // @ts-expect-error the named values are read-only
  EnumFilterType.FT_SMOOTH = 0;
  // @ts-expect-error a capture may give an empty object: its items are read after a test (the global, not imported)
  captureFileBytes(new ArrayBuffer(8), 'ReadBarcodes_Default').items.length;
  // @ts-expect-error an imported function takes what its global takes: a template name
  captureImageData(image, 7);
  // @ts-expect-error an imported function gives what its global gives
  const text: string = imageProcessor_filterImage(image, EnumFilterType.FT_SMOOTH);
  // @ts-expect-error a set of formats is a bigint, not one of the flags
  const format: EnumBarcodeFormat = EnumBarcodeFormat.BF_QR_CODE | EnumBarcodeFormat.BF_EAN_13;
  // @ts-expect-error the package exports the library's functions, not others
  zel.captureEverything(image);
  void [type, text, format];
}
