// The main job: scan an image file for barcodes.
//
//   zel-host examples/scan.js [IMAGE [ANNOTATED.png]]
//
// Reads IMAGE (default: the bundled sample with six codes), captures every barcode in it, prints a table of them,
// draws their outlines into the image and saves it as a PNG (default: beside IMAGE, named IMAGE.scanned.png) whose
// path it prints. An image that cannot be read (missing, truncated, not an image) is an error that says why.

const input = scriptArgs[0] || `${zelHost.samplesDir}/several.png`;
const output = scriptArgs[1] || input.replace(/(\.[^./]*)?$/, '.scanned.png');

const result = captureFile(input, 'ReadBarcodes_Default');
if (result.errorCode !== 0) {
  throw new Error(`cannot scan: ${result.errorMessage} (error code ${result.errorCode})`);
}
const barcodes = result.items.filter((item) => item.type === 2);

// A readable table: one row per barcode.
/** @param {import('../types').ResultQuadrilateral} quad */
const corners = (quad) => (quad.points ?? []).map((p) => `(${p.x},${p.y})`).join(' ');
/** @param {string} text */
const printable = (text) => text.replace(/[\u0000-\u001f\u007f-\u009f]/g, (c) => `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`);
const rows = [['#', 'format', 'text', 'corners (clockwise from top-left)']].concat(
    barcodes.map((b, i) => [String(i + 1), b.formatString, printable(b.text), corners(b.location)]));
const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => r[c].length)));
/** @param {string[]} r */
const line = (r) => r.map((cell, c) => cell.padEnd(widths[c])).join('  ').trimEnd();
console.log(`${input}: ${barcodes.length} barcode(s)`);
console.log(line(rows[0]));
console.log(line(widths.map((w) => '-'.repeat(w))));
rows.slice(1).forEach((r) => console.log(line(r)));

// A gray image as RGBA, so that a coloured outline stays coloured (drawing on gray keeps only its luminance).
/** @param {import('../types').ImageDataHostObject} image @returns {import('../types').PlainImage} */
const toRgba = (image) => {
  const width = image.width, height = image.height, stride = image.stride, gray = new Uint8Array(image.buffer);
  const rgba = new Uint8Array(width * height * 4).fill(255);
  for (let y = 0, o = 0; y < height; y++) {
    for (let x = 0; x < width; x++, o += 4) rgba[o] = rgba[o + 1] = rgba[o + 2] = gray[y * stride + x];
  }
  return {width, height, stride: width * 4, format: 4, orientation: 0, buffer: rgba.buffer};
};

// Outlines in green, which shows on the black and white of a barcode, saved as PNG.
const image = lmr_getOriginalImage(result.originalImageHashId);
if (!image) throw new Error(`the router no longer holds the image of ${input}`);
// The colour is ARGB as a signed 32-bit number (the library saturates larger numbers): opaque green.
const outlines = barcodes.map((b) => b.location).filter((location) => location.points !== undefined);
const annotated = imageDrawer_drawOnImage(image.format === 0 ? toRgba(image) : image, outlines, 0xff00c040, 3);
image.release();
imageIO_saveToFile(annotated, output, true);
annotated.release();
console.log(`annotated image: ${output}`);
