// Find a document page in a photo, straighten it and save the results.
//
//   zel-host examples/document.js [PHOTO [OUT_PREFIX]]
//
// Reads PHOTO (default: the bundled page on a desk), detects the page, prints its corners, and saves the photo with
// the page outlined, the deskewed page and the enhanced (gray) page as PNG files whose paths it prints.

const input = scriptArgs[0] || `${zelHost.samplesDir}/document.png`;
const name = input.replace(/^.*\//, '').replace(/\.[^.]*$/, '');
const prefix = scriptArgs[1] || `${zelHost.tempDir}/${name}`;

const result = captureFile(input, 'NormalizeDocument_Default');
if (result.errorCode !== 0) {
  throw new Error(`cannot read ${input}: ${result.errorMessage} (error ${result.errorCode})`);
}
const quad = result.items.find((item) => item.type === 8);
if (!quad || !quad.location.points) {
  console.log(`${input}: no document page found`);
} else {
  const corners = quad.location.points.map((p) => `(${p.x},${p.y})`).join(' ');
  console.log(`${input}: page at ${corners}, confidence ${quad.confidenceAsDocumentBoundary}`);

  const photo = lmr_getOriginalImage(result.originalImageHashId);
  if (!photo) throw new Error(`the router no longer holds the photo of ${input}`);
  const outlined = imageDrawer_drawOnImage(photo, [quad.location], 0xffffffff | 0, 5);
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
  photo.release();
}
