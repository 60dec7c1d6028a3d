// Find a document page in a photo, straighten it and save the results.
//
//   zel-host examples/document.js [PHOTO [OUT_PREFIX]]
//
// Reads PHOTO (default: the bundled page on a desk), detects the page, prints its corners (clockwise from the page's
// own top-left) and saves three PNG files whose paths it prints: the photo with the page outlined, the deskewed page
// and the enhanced page (gray, its light evened out and its contrast stretched). They are named OUT_PREFIX.outlined.png
// and so on; by default OUT_PREFIX is PHOTO without its extension, so the files land beside the photo.

const input = scriptArgs[0] || `${zelHost.samplesDir}/document.png`;
const prefix = scriptArgs[1] || input.replace(/\.[^./]*$/, '');

const result = captureFile(input, 'NormalizeDocument_Default');
if (result.errorCode !== 0) {
  throw new Error(`cannot read the photo: ${result.errorMessage} (error code ${result.errorCode})`);
}
const quad = result.items.find((item) => item.type === 8);
const points = quad?.location.points;
if (!quad || !points) {
  console.log(`${input}: no document page found`);
} else {
  console.log(`${input}: page at ${points.map((p) => `(${p.x},${p.y})`).join(' ')}, ` +
              `confidence ${quad.confidenceAsDocumentBoundary}`);
  const photo = lmr_getOriginalImage(result.originalImageHashId);
  if (!photo) throw new Error(`the router no longer holds the photo of ${input}`);
  // Magenta (ARGB as a signed 32-bit number): it shows on a white page and on the desk around it.
  const outlined = imageDrawer_drawOnImage(asColour(photo), [quad.location], 0xffe000e0, 5);
  photo.release();
  const deskewed = getCurrentDeskewedImages()[0];
  const enhanced = getCurrentEnhancedImages()[0];
  // The page's QR code, read from the straightened page.
  for (const b of (captureImageData(enhanced, 'ReadBarcodes:QR_CODE').items ?? []).filter((item) => item.type === 2)) {
    console.log(`on the page: ${b.formatString} "${b.text}"`);
  }
  /** @type {Array<[string, import('../types').ImageDataHostObject]>} */
  const files = [[`${prefix}.outlined.png`, outlined], [`${prefix}.deskewed.png`, deskewed],
                 [`${prefix}.enhanced.png`, enhanced]];
  for (const [path, image] of files) {
    imageIO_saveToFile(image, path, true);
    console.log(`${image.width}x${image.height} -> ${path}`);
    image.release();
  }
}

/**
 * A gray photo as a plain RGBA copy, so that a coloured outline stays coloured (drawing on a gray image keeps only
 * the colour's luminance); a colour photo as it is.
 * @param {import('../types').ImageDataHostObject} image @returns {import('../types').ImageInput}
 */
function asColour(image) {
  if (image.format !== 0) return image;
  const width = image.width, height = image.height, stride = image.stride, gray = new Uint8Array(image.buffer);
  const rgba = new Uint8Array(width * height * 4).fill(255);
  for (let y = 0, o = 0; y < height; y++) {
    for (let x = 0; x < width; x++, o += 4) rgba[o] = rgba[o + 1] = rgba[o + 2] = gray[y * stride + x];
  }
  return {width, height, stride: width * 4, format: 4, orientation: 0, buffer: rgba.buffer};
}
