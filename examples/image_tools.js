// Every image function of the library through the bundled Java half: captures from a file and from bytes, the
// router's current images, the editor view, image input/output, drawing and processing.

const describe = (image) =>
  image === undefined ? 'undefined'
    : `${image.width}x${image.height} stride ${image.stride} format ${image.format} ` +
      `bytes [${Array.from(new Uint8Array(image.buffer)).join(',')}]`;

// A 4x2 gray image, one byte per pixel.
const source = {width: 4, height: 2, stride: 4, format: 0, orientation: 0,
                buffer: new Uint8Array([10, 20, 30, 40, 50, 60, 70, 80]).buffer};

// Captures, and the images the router holds after a capture of an image.
console.log('captureFile:', captureFile('/sdcard/DCIM/label.png', 'ReadBarcodes_Default').items[0].text);
console.log('captureFileBytes:', captureFileBytes(new Uint8Array([1, 2, 3]).buffer, '').items[0].text);
const result = captureImageData(source, 'DetectDocument');
console.log('captured', result.items.length, 'item(s); original image:', describe(lmr_getOriginalImage(result.originalImageHashId)));
console.log('deskewed images:', getCurrentDeskewedImages().map(describe), 'then', getCurrentDeskewedImages().length);
console.log('enhanced images:', getCurrentEnhancedImages().map(describe));

// The editor view takes the image (the view id first).
console.log('editorView_setOriginalImage:', editorView_setOriginalImage(7, source));

// Input and output: memory, and a file round trip.
const encoded = imageIO_saveToMemory(source, 0);
console.log('imageIO_saveToMemory:', encoded.byteLength, 'bytes');
console.log('imageIO_readFromMemory:', describe(imageIO_readFromMemory(encoded)));
const path = '/tmp/zel-example-image.bin';  // overwritten on every run
imageIO_saveToFile(source, path, true);
console.log('imageIO_readFromFile:', describe(imageIO_readFromFile(path)));

// Drawing and processing: each result is a new image host object; the source is unchanged.
const quad = {points: [{x: 0, y: 0}, {x: 3, y: 0}, {x: 3, y: 1}, {x: 0, y: 1}]};
console.log('imageDrawer_drawOnImage:', describe(imageDrawer_drawOnImage(source, [quad], 0xff, 1)));
console.log('imageProcessor_cropImage:',
            describe(imageProcessor_cropImage(source, {left: 1, top: 0, right: 3, bottom: 2, measuredInPercentage: false})));
console.log('imageProcessor_cropAndDeskewImage:', describe(imageProcessor_cropAndDeskewImage(source, quad, 2, 2, 0)));
console.log('imageProcessor_adjustBrightness:', describe(imageProcessor_adjustBrightness(source, 5)));
console.log('imageProcessor_adjustContrast:', describe(imageProcessor_adjustContrast(source, 50)));
console.log('imageProcessor_filterImage:', describe(imageProcessor_filterImage(source, 1)));
console.log('imageProcessor_convertToGray:', describe(imageProcessor_convertToGray(source, 0.3, 0.59, 0.11)));
console.log('imageProcessor_convertToBinaryGlobal:', describe(imageProcessor_convertToBinaryGlobal(source, 45, false)));
console.log('imageProcessor_convertToBinaryLocal:', describe(imageProcessor_convertToBinaryLocal(source, 3, 0, true)));
console.log('source after all that:', describe(source));

// Errors reach JS as exceptions with the Java side's message.
try {
  imageIO_readFromFile('/nonexistent/zel-example.bin');
} catch (e) {
  console.log('imageIO_readFromFile of a missing file threw:', e.message);
}
