// The library end to end: JS images in and out of Java, base64 through Java, a capture, and the captured result.

const installed = Object.getOwnPropertyNames(globalThis).filter(
  (name) => typeof Reflect.get(globalThis, name) === 'function' &&
            /^(imageDataToBase64|isa|capture|lmr_|getCurrent|editorView_|imageIO_|imageDrawer_|imageProcessor_)/.test(name));
console.log(installed.length + ' library functions installed');

// A 2x2 RGB image (pixel format 1: red, green, blue bytes) as a plain object over an ArrayBuffer.
const pixels = new Uint8Array([10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120]);
/** @type {import('../types').PlainImage} */
const plainImage = {width: 2, height: 2, stride: 6, format: 1, orientation: 0, buffer: pixels.buffer};
console.log('base64 through Java:', imageDataToBase64(plainImage));

// Push it to the bundled image source and take it back: now an image host object owning a native copy.
isaAddImageToBuffer('demo', plainImage);
const image = isaGetImageData('demo');
console.log('image host object:', {width: image.width, height: image.height, stride: image.stride,
                                   format: image.format, orientation: image.orientation, bufferSize: image.bufferSize});
console.log('its bytes, seen through "buffer" without a copy:', Array.from(new Uint8Array(image.buffer)).join(','));
console.log('listed properties:', Object.keys(image).join(', '));

// A capture on the image, with the result converted property by property.
const result = captureImageData(image, 'ReadBarcodes_Default');
console.log('captured result:', result);
const original = lmr_getOriginalImage(result.originalImageHashId ?? '');
console.log('original image of the capture:', original && [original.width, original.height, original.bufferSize]);
original?.release();

image.release();
console.log('after release(): bufferSize', image.bufferSize, 'width', image.width);
