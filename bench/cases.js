// The benchmark's cases, evaluated once after the library is installed. Each case is {run(n), after()}: run makes n
// calls in one loop (the driver times it); after, which the driver does not time, releases what run kept.
// Globals the driver adds: benchEmpty (an empty host function), benchJavaCall (a host function making one bare
// static Java call), benchCopyPair (NewByteArray + SetByteArrayRegion of an ArrayBuffer, then malloc +
// GetByteArrayRegion; the copies are freed by benchFreeCopies), benchBareRoundTrip (the JNI steps of an identity
// processing call done bare, the result a host object owning its copy), benchJson (the Java JSON text of the
// 100-barcode result, as a JS string), and the bare steps of three more calls: benchBareUnknownAdapter (an adapter
// looked up by a kept Java string, the empty image as a host object), benchBareBase64 (a plain image's properties
// read by JSI, a Java image made and converted, the text made a JS string) and benchBareReleaseHolder (a host object
// whose "release" is a function made once). benchZel is the package's JS entry's exports.
(() => {
  const cases = {};
  let sink;  // the last result of a loop, so that no call is idle work
  let kept = [];

  // Images handed out by the library: host objects that own a native copy of a prebuilt Java image.
  const images = {
    '4k': isaGetImageData('bench-4k'),
    '1080p': isaGetImageData('bench-1080p'),
    '48m': isaGetImageData('bench-48m'),
  };

  // The cases of one image, made by a call per image: a loop's `let`/`const` is one binding for the whole function on
  // Hermes, and closures made in the loop would all see the last image. Each case's `uses()` says what it measures.
  const addImageCases = (size, image) => {
    const uses = () => [image, bytes];
    cases['buffer' + size] = {
      uses,
      run(n) {
        let total = 0;
        for (let i = 0; i < n; i++) total += image.buffer.byteLength;
        sink = total;
      },
    };
    const bytes = image.buffer;
    cases['identity' + size] = {
      uses,
      run(n) {
        for (let i = 0; i < n; i++) kept.push(imageProcessor_adjustBrightness(image, 0));
      },
      after() {
        for (const result of kept) result.release();
        kept = [];
      },
    };
    cases['bare' + size] = {
      uses,
      run(n) {
        for (let i = 0; i < n; i++) kept.push(benchBareRoundTrip(bytes));
      },
      after() {
        kept = [];
      },
    };
    cases['copyPair' + size] = {
      uses,
      run(n) {
        for (let i = 0; i < n; i++) kept.push(benchCopyPair(bytes));
      },
      after() {
        benchFreeCopies();
        kept = [];
      },
    };
  };
  for (const size of Object.keys(images)) addImageCases(size, images[size]);

  const tiny = {width: 2, height: 2, stride: 8, format: 10, orientation: 0, buffer: new ArrayBuffer(16)};
  cases.capture100 = {
    run(n) {
      for (let i = 0; i < n; i++) sink = captureImageData(tiny, 'barcodes100');
    },
  };
  cases.json100 = {
    run(n) {
      for (let i = 0; i < n; i++) sink = JSON.parse(benchJson());
    },
  };
  cases.capture3000 = {
    run(n) {
      for (let i = 0; i < n; i++) sink = captureImageData(tiny, 'mixed3000');
    },
  };

  // The same value as the 3,000 items' capture, made by one JS object literal of it: how long the engine itself takes
  // to make that many objects at the quickest, whatever makes them.
  const literalOf = (value) => {
    switch (typeof value) {
      case 'undefined':
        return 'undefined';
      case 'bigint':
        return String(value) + 'n';
      case 'string':
        return JSON.stringify(value);
      case 'number':
        return Object.is(value, -0) ? '-0' : String(value);
      case 'boolean':
        return String(value);
      default:
        if (value === null) return 'null';
        if (Array.isArray(value)) return '[' + value.map(literalOf).join(',') + ']';
        // A quoted "__proto__" key in a literal would set the prototype; a computed one is a property.
        return '{' + Object.keys(value).map((key) => (key === '__proto__' ? '["__proto__"]' : JSON.stringify(key)) +
                                                    ':' + literalOf(value[key])).join(',') + '}';
    }
  };
  // Compiled when first measured (a megabyte of source): the other figures' runs do not pay for it.
  let mixedLiteral;
  const literalOfMixed = () => {
    if (mixedLiteral === undefined) {
      const mixed = captureImageData(tiny, 'mixed3000');
      mixedLiteral = (0, eval)('(function () { return ' + literalOf(mixed) + '; })');
      const textOf = (value) => JSON.stringify(value, (key, v) => (typeof v === 'bigint' ? v + 'n' : v));
      check('the literal makes the same 3,000 items', textOf(mixedLiteral()) === textOf(mixed));
    }
    return mixedLiteral;
  };
  cases.literal3000 = {
    run(n) {
      const make = literalOfMixed();
      for (let i = 0; i < n; i++) sink = make();
    },
  };

  cases.isaUnknown = {
    run(n) {
      for (let i = 0; i < n; i++) sink = isaGetImageData('unknown-name');
    },
  };
  // As an app's compiled `import { isaGetImageData } from 'react-native-zel'` calls it: the module's property read
  // at each call.
  const zel = benchZel;
  cases.isaUnknownImported = {
    run(n) {
      for (let i = 0; i < n; i++) sink = (0, zel.isaGetImageData)('unknown-name');
    },
  };
  cases.emptyWithName = {
    run(n) {
      for (let i = 0; i < n; i++) sink = benchEmpty('unknown-name');
    },
  };
  const noImage = {width: 0};
  cases.base64NoImage = {
    run(n) {
      for (let i = 0; i < n; i++) sink = imageDataToBase64(noImage);
    },
  };
  cases.emptyWithObject = {
    run(n) {
      for (let i = 0; i < n; i++) sink = benchEmpty(noImage);
    },
  };
  cases.bareUnknownAdapter = {
    run(n) {
      for (let i = 0; i < n; i++) sink = benchBareUnknownAdapter('unknown-name');
    },
  };
  cases.bareBase64NoImage = {
    run(n) {
      for (let i = 0; i < n; i++) sink = benchBareBase64(noImage);
    },
  };
  const readImage = images['4k'];
  cases.releaseRead = {
    run(n) {
      for (let i = 0; i < n; i++) sink = readImage.release;
    },
  };
  cases.widthRead = {
    run(n) {
      let total = 0;
      for (let i = 0; i < n; i++) total += readImage.width;
      sink = total;
    },
  };
  const releaseHolder = benchBareReleaseHolder();
  cases.bareReleaseRead = {
    run(n) {
      for (let i = 0; i < n; i++) sink = releaseHolder.release;
    },
  };
  cases.javaCall = {
    run(n) {
      for (let i = 0; i < n; i++) sink = benchJavaCall();
    },
  };
  cases.empty = {
    run(n) {
      for (let i = 0; i < n; i++) sink = benchEmpty();
    },
  };

  // What the driver checks before timing anything: the cases measure what they claim.
  const check = (what, ok) => {
    if (!ok) throw new Error('bench set-up: ' + what);
  };
  check('4 KiB image', images['4k'].buffer.byteLength === 4096);
  check('1080p image', images['1080p'].buffer.byteLength === 1920 * 1080 * 4);
  check('48 MiB image', images['48m'].buffer.byteLength === 48 * 1024 * 1024);
  for (const size of Object.keys(images)) {
    for (const kind of ['buffer', 'identity', 'bare', 'copyPair']) {
      const [image, bytes] = cases[kind + size].uses();
      check(kind + size + ' measures its own image', image === images[size] && bytes === images[size].buffer);
    }
  }
  const same = imageProcessor_adjustBrightness(images['4k'], 0);
  check('identity adjustBrightness', same.width === 32 && new Uint8Array(same.buffer)[0] === 0 &&
                                         same.buffer.byteLength === 4096);
  same.release();
  const captured = captureImageData(tiny, 'barcodes100');
  const parsed = JSON.parse(benchJson());
  check('100 barcodes', captured.items.length === 100 && parsed.items.length === 100);
  const a = captured.items[7], b = parsed.items[7];
  check('JSON has the same barcode properties', JSON.stringify(Object.keys(a)) === JSON.stringify(Object.keys(b)) &&
                                                    a.text === b.text && a.bytes === b.bytes &&
                                                    a.location.area === b.location.area &&
                                                    a.qrCodeDetails.codewords.length === 44 &&
                                                    b.qrCodeDetails.codewords.length === 44);
  check('3,000 mixed items', captureImageData(tiny, 'mixed3000').items.length === 3000);
  check('unknown adapter', isaGetImageData('unknown-name').width === 0 &&
                              zel.isaGetImageData('unknown-name').width === 0);
  check('base64 of no image', imageDataToBase64(noImage) === '' && benchBareBase64(noImage) === '');
  check('bare unknown adapter', benchBareUnknownAdapter('unknown-name') !== undefined);
  check('one release function per image', typeof readImage.release === 'function' &&
                                              readImage.release === readImage.release &&
                                              typeof releaseHolder.release === 'function');
  return cases;
})();
