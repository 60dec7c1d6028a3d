// The package's JS entry on the real engine, with the library installed and the bundled Java half at work: its
// named values are the ones the library and the Java half take and give, and it sees the functions installed.
// `zel` is the entry's exports (constants.sh loads the entry as CommonJS before this script).
//
//   zel-host --router zeltest.AllKindsRouter --classpath ... SCRIPT SAMPLE.png...   (the samples of barcodes)

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};
const gray = (width, height, bytes) => ({width, height, stride: width, format: 0, orientation: 0,
                                         buffer: new Uint8Array(bytes).buffer});

check(zel.isInstalled() && zel.missingGlobals().length === 0,
      `isInstalled() with the library installed: missing ${zel.missingGlobals().join(', ')}`);
check(zel.globalFunctions.length === 23, `${zel.globalFunctions.length} global function names, not 23`);

// Barcode formats: every code in the samples has the flag of its name, and BF_ALL holds it.
const seen = new Set();
for (const file of scriptArgs) {
  const result = captureFile(file, 'ReadBarcodes_Default');
  for (const item of result.items) {
    if (item.type !== zel.EnumCapturedResultItemType.CRIT_BARCODE) continue;
    seen.add(item.formatString);
    check(zel.EnumBarcodeFormat[`BF_${item.formatString}`] === item.format,
          `${file}: ${item.formatString} has format ${item.format}, EnumBarcodeFormat.BF_${item.formatString} is ` +
          `${zel.EnumBarcodeFormat[`BF_${item.formatString}`]}`);
    check((zel.EnumBarcodeFormat.BF_ALL & item.format) === item.format, `BF_ALL lacks ${item.formatString}`);
  }
}
check(seen.size >= 10, `only ${seen.size} barcode formats met in the samples: ${[...seen].join(', ')}`);

// Item types: the library gives each kind's own properties to the items of its constant's type.
const kindProperty = {
  CRIT_BARCODE: 'formatString',
  CRIT_TEXT_LINE: 'characterResults',
  CRIT_DETECTED_QUAD: 'confidenceAsDocumentBoundary',
  CRIT_DESKEWED_IMAGE: 'sourceDeskewQuad',
  CRIT_PARSED_RESULT: 'codeType',
  CRIT_ENHANCED_IMAGE: 'imageData',
};
const items = captureImageData(gray(1, 1, [0]), 'zeltest:all').items;
for (const [name, code] of Object.entries(zel.EnumCapturedResultItemType)) {
  const ofType = items.filter((item) => item.type === code);
  check(ofType.length > 0, `no item of ${name} (${code})`);
  check(ofType.every((item) => kindProperty[name] in item), `an item of ${name} (${code}) has no ${kindProperty[name]}`);
}

// Pixel formats: one red pixel in each format's byte order (gray: 200) is red (gray) to the Java half.
const P = zel.EnumImagePixelFormat;
const pixels = [
  [P.IPF_GRAYSCALED, 1, [200], 200, 200],
  [P.IPF_RGB_888, 3, [255, 0, 0], 255, 0],
  [P.IPF_BGR_888, 3, [0, 0, 255], 255, 0],
  [P.IPF_ARGB_8888, 4, [255, 255, 0, 0], 255, 0],
  [P.IPF_RGBA_8888, 4, [255, 0, 0, 255], 255, 0],
  // 2 by 2: four luminance bytes, then V and U (full-range BT.601 red)
  [P.IPF_NV21, 2, [76, 76, 76, 76, 255, 85], 255, 0],
];
for (const [format, stride, bytes, red, green] of pixels) {
  const width = format === P.IPF_NV21 ? 2 : 1;
  const image = {width, height: width, stride, format, orientation: 0, buffer: new Uint8Array(bytes).buffer};
  const channel = (r, g) => {
    const out = imageProcessor_convertToGray(image, r, g, 0);
    const value = out ? new Uint8Array(out.buffer)[0] : -1;
    if (out) out.release();
    return value;
  };
  const [r, g] = [channel(1, 0), channel(0, 1)];
  check(Math.abs(r - red) <= 3 && Math.abs(g - green) <= 3,
        `pixel format ${format}: red ${r} and green ${g}, expected ${red} and ${green}`);
}

// File formats: each encoding starts with its format's signature.
const F = zel.EnumImageFileFormat;
const signatures = [[F.IFF_PNG, [0x89, 0x50, 0x4e, 0x47]], [F.IFF_JPEG, [0xff, 0xd8, 0xff]], [F.IFF_BMP, [0x42, 0x4d]],
                    [F.IFF_GIF, [0x47, 0x49, 0x46, 0x38]]];
for (const [fileFormat, signature] of signatures) {
  const head = Array.from(new Uint8Array(imageIO_saveToMemory(gray(2, 2, [0, 85, 170, 255]), fileFormat), 0,
                                         signature.length));
  check(head.join() === signature.join(), `file format ${fileFormat} starts with ${head}, expected ${signature}`);
}

// Filter types: beside a bright pixel on 100, high pass gives 0, sharpen 100, smooth the mean 117.
const spot = gray(5, 5, Array.from({length: 25}, (_, i) => (i === 12 ? 255 : 100)));
const T = zel.EnumFilterType;
for (const [filterType, expected] of [[T.FT_HIGH_PASS, 0], [T.FT_SHARPEN, 100], [T.FT_SMOOTH, 117]]) {
  const out = imageProcessor_filterImage(spot, filterType);
  const value = out ? new Uint8Array(out.buffer)[6] : -1;
  if (out) out.release();
  check(value === expected, `filter type ${filterType}: ${value} at (1, 1), expected ${expected}`);
}

if (failures.length) throw new Error(`${failures.length} failure(s):\n${failures.join('\n')}`);
console.log(`the entry's values agree with the library: ${seen.size} barcode formats, ` +
            `${Object.keys(kindProperty).length} item types, ${pixels.length} pixel formats, ` +
            `${signatures.length} file formats, 3 filter types`);
