// Every image function of the library through the bundled Java half: captures from a file and from bytes, the
// router's images, the editor view, image input/output, drawing and processing.
//
//   zel-host examples/image_tools.js [IMAGE [SAVED.png]]
//
// IMAGE defaults to a bundled sample; SAVED.png, the file it writes and reads back, to IMAGE.tools.png beside it.
// Every image host object it gets is released once shown.

// An image host object or a plain image: its numbers, and its bytes when they are few.
/** @param {import('../types').ImageInput | undefined} image */
const describe = (image) => {
  if (image === undefined) return 'undefined';
  const bytes = new Uint8Array(image.buffer ?? new ArrayBuffer(0));
  return `${image.width}x${image.height} stride ${image.stride} format ${image.format}` +
         (bytes.length <= 16 ? ` bytes [${bytes.join(',')}]` : '');
};
// Shows an image host object the library returned, then releases it.
/** @param {string} label @param {import('../types').ImageDataHostObject | undefined} image */
const show = (label, image) => {
  console.log(label, describe(image));
  image?.release();
};

const sample = scriptArgs[0] || `${zelHost.samplesDir}/sym-00-qr_code.png`;
const path = scriptArgs[1] || sample.replace(/(\.[^./]*)?$/, '.tools.png');

// Captures from a file and from its bytes; the original image of a capture.
const fromFile = captureFile(sample, 'ReadSingleBarcode');
console.log('captureFile:', (fromFile.items ?? []).filter((item) => item.type === 2).map((b) => `${b.formatString} "${b.text}"`));
const photo = lmr_getOriginalImage(fromFile.originalImageHashId ?? '');
if (!photo) throw new Error(`the router no longer holds the image of ${sample}`);
const png = imageIO_saveToMemory(photo, 0);
show('original image:', photo);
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
show('editor view 7 holds:', isaGetImageData('editorView/7'));

// Files and memory: a PNG round trip keeps every byte.
imageIO_saveToFile(rgb, path, true);
show(`imageIO_readFromFile (${path}):`, imageIO_readFromFile(path));
show('imageIO_readFromMemory (BMP):', imageIO_readFromMemory(imageIO_saveToMemory(rgb, 2)));
try {
  imageIO_saveToFile(rgb, path, false);
} catch (e) {
  console.log('saving over an existing file without overwrite threw:', e instanceof Error ? e.message : e);
}

// Drawing and processing: each result is a new image host object; the input is unchanged.
const quad = {points: [{x: 0, y: 0}, {x: 3, y: 0}, {x: 3, y: 1}, {x: 0, y: 1}]};
show('imageDrawer_drawOnImage:', imageDrawer_drawOnImage(rgb, [quad], 0xff000000, 1));
show('imageProcessor_cropImage:',
     imageProcessor_cropImage(rgb, {left: 1, top: 0, right: 3, bottom: 2, measuredInPercentage: false}));
show('imageProcessor_cropAndDeskewImage:', imageProcessor_cropAndDeskewImage(rgb, quad, 2, 1, 0));
show('imageProcessor_adjustBrightness:', imageProcessor_adjustBrightness(rgb, 10));
show('imageProcessor_adjustContrast:', imageProcessor_adjustContrast(rgb, 50));
show('imageProcessor_filterImage (smooth):', imageProcessor_filterImage(rgb, 2));
show('imageProcessor_convertToGray:', imageProcessor_convertToGray(rgb, 0.299, 0.587, 0.114));
show('imageProcessor_convertToBinaryGlobal (Otsu):', imageProcessor_convertToBinaryGlobal(rgb, -1, false));
show('imageProcessor_convertToBinaryLocal:', imageProcessor_convertToBinaryLocal(rgb, 3, 0, true));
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
