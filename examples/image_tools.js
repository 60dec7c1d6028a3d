// Every image function of the library through the bundled Java half: captures from a file and from bytes, the
// router's images, the editor view, image input/output, drawing and processing.
//
//   zel-host examples/image_tools.js [IMAGE]     (default: a bundled sample)

// An image host object or a plain image: its numbers, and its bytes when they are few.
/** @param {import('../types').ImageInput | undefined} image */
const describe = (image) => {
  if (image === undefined) return 'undefined';
  const bytes = new Uint8Array(image.buffer ?? new ArrayBuffer(0));
  return `${image.width}x${image.height} stride ${image.stride} format ${image.format}` +
         (bytes.length <= 16 ? ` bytes [${bytes.join(',')}]` : '');
};

const sample = scriptArgs[0] || `${zelHost.samplesDir}/sym-00-qr_code.png`;
const temp = `${zelHost.tempDir}/zel-image-tools`;

// Captures from a file and from its bytes; the original image of a capture.
const fromFile = captureFile(sample, 'ReadSingleBarcode');
console.log('captureFile:', (fromFile.items ?? []).filter((item) => item.type === 2).map((b) => `${b.formatString} "${b.text}"`));
const photo = lmr_getOriginalImage(fromFile.originalImageHashId ?? '');
if (!photo) throw new Error(`the router no longer holds the image of ${sample}`);
console.log('original image:', describe(photo));
const png = imageIO_saveToMemory(photo, 0);
console.log('imageIO_saveToMemory (PNG):', png.byteLength, 'bytes');
console.log('captureFileBytes:', (captureFileBytes(png, 'ReadBarcodes:QR_CODE').items ?? []).map((b) => b.type === 2 && b.formatString));
console.log('captureFile of a missing file:', JSON.stringify(captureFile('/nonexistent/zel.png', '')));

// A 4x2 RGB image: red, green, blue, white / black, gray 100, gray 200, yellow.
/** @type {import('../types').PlainImage} */
const rgb = {width: 4, height: 2, stride: 12, format: 1, orientation: 0,
             buffer: new Uint8Array([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255,
                                     0, 0, 0, 100, 100, 100, 200, 200, 200, 255, 255, 0]).buffer};

// The editor view keeps the image; a script reads it back as the image source "editorView/7".
editorView_setOriginalImage(7, rgb);
console.log('editor view 7 holds:', describe(isaGetImageData('editorView/7')));

// Files and memory: a PNG round trip keeps every byte.
const path = `${temp}.png`;
imageIO_saveToFile(rgb, path, true);
console.log('imageIO_readFromFile:', describe(imageIO_readFromFile(path)));
console.log('imageIO_readFromMemory (BMP):', describe(imageIO_readFromMemory(imageIO_saveToMemory(rgb, 2))));
try {
  imageIO_saveToFile(rgb, path, false);
} catch (e) {
  console.log('saving over an existing file without overwrite threw:', e instanceof Error ? e.message : e);
}

// Drawing and processing: each result is a new image host object; the input is unchanged.
const quad = {points: [{x: 0, y: 0}, {x: 3, y: 0}, {x: 3, y: 1}, {x: 0, y: 1}]};
console.log('imageDrawer_drawOnImage:', describe(imageDrawer_drawOnImage(rgb, [quad], 0xff000000 | 0, 1)));
console.log('imageProcessor_cropImage:',
            describe(imageProcessor_cropImage(rgb, {left: 1, top: 0, right: 3, bottom: 2, measuredInPercentage: false})));
console.log('imageProcessor_cropAndDeskewImage:', describe(imageProcessor_cropAndDeskewImage(rgb, quad, 2, 1, 0)));
console.log('imageProcessor_adjustBrightness:', describe(imageProcessor_adjustBrightness(rgb, 10)));
console.log('imageProcessor_adjustContrast:', describe(imageProcessor_adjustContrast(rgb, 50)));
console.log('imageProcessor_filterImage (smooth):', describe(imageProcessor_filterImage(rgb, 2)));
console.log('imageProcessor_convertToGray:', describe(imageProcessor_convertToGray(rgb, 0.299, 0.587, 0.114)));
console.log('imageProcessor_convertToBinaryGlobal (Otsu):', describe(imageProcessor_convertToBinaryGlobal(rgb, -1, false)));
console.log('imageProcessor_convertToBinaryLocal:', describe(imageProcessor_convertToBinaryLocal(rgb, 3, 0, true)));
console.log('the input after all that:', describe(rgb));

// Errors reach JS as exceptions with the Java side's message.
for (const bad of [() => imageIO_readFromFile('/nonexistent/zel-example.png'),
                   () => imageProcessor_adjustBrightness({...rgb, stride: 5}, 1)]) {
  try {
    bad();
  } catch (e) {
    console.log('error:', e instanceof Error ? e.message : e);
  }
}
