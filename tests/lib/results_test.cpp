// Captured results as JS objects: the result's own properties, every item kind with all its parts set and with
// every nullable part null, dispatch by type code, geometry, exact values, image copies, and results at scale.
// Every comparison is of whole objects, property order included.

#include "image_fixture.h"

namespace zel::test {
namespace {

// Checks how a captured result in Java turns into JS objects. A test names Java fixtures in a
// recipe; convert() scripts them as the answer to the capture call, runs captureImageData and
// returns the result, and itemsOf() reduces its items to plain objects. These are compared with
// the `expected` table, keyed by fixture name and shared by most tests, so a change to one entry
// affects several of them. The later tests use results of many items, where the order of items,
// the choice of error and the JNI references matter too.
class Results : public ImageFixture {
 protected:
  void SetUp() override {
    // Must come before the script: building the table reads `emptyImage` at once, while helpers
    // such as `plainImage` are looked up only when convert() runs.
    ImageFixture::SetUp();
    // pts() pairs a flat list: a value at an even index starts a point, the next one fills its y,
    // so 10, 20, 30, 20 gives (10,20) and (30,20). header() is spread first because property order
    // is compared. Centres are cut to integers: the corners of `unit` average 0.5, hence 0. A Java
    // float widens to a double, so 0.1 reads 0.10000000149011612. Null parts differ by kind: a
    // null barcode has no bytes, segments or details property at all, whereas a null text line
    // still has an empty characterResults.
    eval(R"JS(
      // The result Java returns from the fixture `recipe`, as captureImageData gives it to JS.
      globalThis.convert = (...recipe) => {
        java.returns('captureImageDataCalledInJSI', ...recipe);
        return captureImageData(plainImage(), '');
      };
      // The JS items of a result of the given item fixtures, host objects made plain.
      globalThis.itemsOf = (...itemSpecs) => plain(convert('resultOf', ...itemSpecs).items);

      const quad = (points, area, centrePoint, boundingRect) => ({points, area, centrePoint, boundingRect});
      const rect = (x, y, width, height) => ({x, y, width, height});
      const pts = (...xy) => xy.reduce((out, v, i) => (i % 2 ? out[out.length - 1].y = v : out.push({x: v}), out), []);
      globalThis.square = quad(pts(10, 20, 30, 20, 30, 40, 10, 40), 400, {x: 20, y: 30}, rect(10, 20, 20, 20));
      const unit = quad(pts(0, 0, 1, 0, 1, 1, 0, 1), 1, {x: 0, y: 0}, rect(0, 0, 1, 1));
      const header = (type, taskName = '', targetROIDefName = '') => ({type, taskName, targetROIDefName});

      // What each item fixture of ResultFixtures becomes.
      globalThis.expected = {
        fullBarcode: {
          ...header(2, 'task-\u00e9', 'roi-1'), format: 4611686018427387906n, formatString: 'QR_CODE',
          text: 'A\u0000\ud83d\ude00\ud800z', location: square, confidence: 87, angle: -5, moduleSize: 3,
          isMirrored: true, isDPM: false, bytes: 'AQID/w==',
          eciSegments: [{eciValue: 26, startIndex: 0, length: 4, charsetEncoding: 'UTF-8'}, {},
                        {eciValue: 3, startIndex: 4, length: 0, charsetEncoding: ''}],
          qrCodeDetails: {rows: 25, columns: 26, errorCorrectionLevel: 2, version: 3, model: 2, mode: 4, page: 1,
                          totalPage: 3, parityData: -16, dataMaskPattern: 5, codewords: [-1, 0, 127, -128]},
        },
        nullBarcode: {
          ...header(2), format: 0n, formatString: '', text: '', location: {}, confidence: 0, angle: 0,
          moduleSize: 0, isMirrored: false, isDPM: false,
        },
        fullTextLine: {
          ...header(4, 'ocr', 'roi-2'),
          location: quad(pts(0, 0, 4, 0, 4, 2, 0, 2), 8, {x: 2, y: 1}, rect(0, 0, 4, 2)), confidence: 91,
          text: 'Gr\u00fc\u00dfe \ud83d\ude00', rawText: 'Gruesse', specificationName: 'MRZ',
          characterResults: [
            {characterH: 'A', characterM: 'B', characterL: 'C', characterHConfidence: 90, characterMConfidence: 5,
             characterLConfidence: 1, location: unit},
            {},
            {characterH: '\u0000', characterM: '\u00e9', characterL: '\ud800', characterHConfidence: 0,
             characterMConfidence: 70, characterLConfidence: 3, location: {}},
          ],
        },
        nullTextLine: {
          ...header(4), location: {}, confidence: 0, text: '', rawText: '', specificationName: '',
          characterResults: [],
        },
        fullDetectedQuad: {
          ...header(8, 'doc', 'roi-3'), location: square, confidenceAsDocumentBoundary: 80, crossVerificationStatus: 1,
        },
        nullDetectedQuad: {...header(8), location: {}, confidenceAsDocumentBoundary: 0, crossVerificationStatus: 0},
        fullDeskewed: {
          ...header(16, 'deskew', 'roi-4'),
          sourceDeskewQuad: quad(pts(1, 1, 5, 1, 5, 3, 1, 3), 8, {x: 3, y: 2}, rect(1, 1, 4, 2)),
          imageData: {width: 3, height: 2, stride: 3, format: 0, orientation: 90, bufferSize: 6,
                      bytes: [1, 2, 3, 4, 5, 255]},
          crossVerificationStatus: 2, originalToLocalMatrix: [0.10000000149011612, 0, 5, 0, 1, 6, 0, 0, 1],
        },
        nullDeskewed: {...header(16), sourceDeskewQuad: {}, imageData: emptyImage, crossVerificationStatus: 0},
        fullEnhanced: {
          ...header(64, 'enhance', 'roi-5'),
          imageData: {width: 2, height: 2, stride: 2, format: 1, orientation: 0, bufferSize: 4, bytes: [9, 8, 7, 6]},
          originalToLocalMatrix: [1, 0, 0, 0, 1, 0, 0, 0, 1],
        },
        nullEnhanced: {...header(64), imageData: emptyImage},
        fullParsed: {
          ...header(32, 'parse', 'roi-6'), codeType: 'MRZ', jsonString: '{"name":"Zo\u00eb"}',
          // Java lists "name", "12", "3": JS lists the array-index names first, in numeric order.
          parsedFields: {
            3: {value: '', mappingStatus: 5, validationStatus: 6},
            12: {value: 'twelve', mappingStatus: 3, validationStatus: 4},
            name: {value: 'Zo\u00eb', mappingStatus: 1, validationStatus: 2},
          },
        },
        nullParsed: {...header(32), codeType: '', jsonString: ''},
        emptyParsed: {...header(32), codeType: '', jsonString: '', parsedFields: {}},
      };
    )JS");
  }
};

TEST_F(Results, EveryItemKindHasItsPropertiesInOrder) {
  // Converts one item at a time, so a failure names its fixture. The last two entries keep null
  // and empty apart: null parsed fields give no parsedFields property, an empty set gives {}.
  eval(R"(
    for (const name of Object.keys(expected)) assertEq(itemsOf([name]), [expected[name]], name);
  )");
}

TEST_F(Results, ResultHasItsPropertiesInOrder) {
  // JS lists errorMessage before errorCode, although the recipe gives the code first. A null
  // matrix leaves rotationTransformMatrix out, while null items become an empty array. The last
  // case calls captureImageData directly because convert() would script a new answer over
  // returnsNull. A null result is {}, without even the defaults of an empty one.
  eval(R"(
    assertEq(plain(convert('result', 'hash-\u00fc', -3, 'bad \ud83d\ude00', ['matrix', '0.1,0,0,0,1,0,0,0,1'],
                           ['fullDetectedQuad'], ['nullBarcode'])),
             {originalImageHashId: 'hash-\u00fc', errorMessage: 'bad \ud83d\ude00', errorCode: -3,
              rotationTransformMatrix: [0.10000000149011612, 0, 0, 0, 1, 0, 0, 0, 1],
              items: [expected.fullDetectedQuad, expected.nullBarcode]});
    const nothing = {originalImageHashId: '', errorMessage: '', errorCode: 0, items: []};
    assertEq(convert('emptyCapturedResult'), nothing, 'null strings, matrix and items');
    assertEq(convert('resultOf'), {...nothing, originalImageHashId: 'h'}, 'no items');
    java.returnsNull('captureImageDataCalledInJSI');
    assertEq(captureImageData(plainImage(), ''), {}, 'a null result');
  )");
}

TEST_F(Results, EachTypeCodeReachesItsConverterAndOthersKeepTheHeader) {
  // Codes 2, 4, 8, 16, 32 and 64 have converters. Codes 1 and 128, just outside that range, keep
  // the three header properties, and a null item becomes {} while holding its place in the array.
  eval(R"(
    assertEq(itemsOf(['nullBarcode'], ['nullTextLine'], ['nullDetectedQuad'], ['nullDeskewed'], ['nullParsed'],
                     ['nullEnhanced'], ['item', 1, 'a', 'b'], ['item', 128, 'null', 'null'], null),
             [expected.nullBarcode, expected.nullTextLine, expected.nullDetectedQuad, expected.nullDeskewed,
              expected.nullParsed, expected.nullEnhanced, {type: 1, taskName: 'a', targetROIDefName: 'b'},
              {type: 128, taskName: '', targetROIDefName: ''}, {}]);
  )");
}

// An item whose type code names another class than its own cannot be converted by that code's converter.
TEST_F(Results, ItemOfTheWrongClassForItsTypeCodeRaises) {
  // The 'item' fixture carries a converter's code without being of that converter's class. The
  // expected text stops after the package prefix, so this test does not pin down the class name
  // that follows.
  eval(R"(
    for (const code of [2, 4, 8, 16, 32, 64]) {
      assertThrows(() => itemsOf(['item', code, 't', 'r']),
                   `captureImageData: A captured-result item of type code ${code} is not a com/norvantic/`);
    }
  )");
}

TEST_F(Results, QuadrilateralGeometry) {
  // Centres are sums divided by the number of points that are not null, cut towards zero: -1 and
  // -2 average -1.5 and give -1, not -2. With one null among three points, x is (1 + 4) / 2 = 2.
  // With no point to count, centre and bounds are 0 instead of a division by zero. In the extreme
  // case the x sum is 2147483646, a third of which is 715827882, and the width is 4294967295;
  // 32-bit arithmetic would wrap on both.
  eval(R"(
    const cases = [
      // [points of the Java quadrilateral, its JS location]
      [['quad', '10,20,30,20,30,40,10,40'], square],
      [['quad', '-1,-5,-2,-5'], {points: [{x: -1, y: -5}, {x: -2, y: -5}], area: 0, centrePoint: {x: -1, y: -5},
                                 boundingRect: {x: -2, y: -5, width: 1, height: 0}}],
      [['quad', ''], {points: [], area: 0, centrePoint: {x: 0, y: 0},
                      boundingRect: {x: 0, y: 0, width: 0, height: 0}}],
      [['quad', 'null'], {points: undefined}],
      // Sums and extents are exact, beyond 32 bits.
      [['quad', '2147483647,2147483647,-2147483648,-2147483648,2147483647,2147483647'],
       {points: [{x: 2147483647, y: 2147483647}, {x: -2147483648, y: -2147483648}, {x: 2147483647, y: 2147483647}],
        area: 0, centrePoint: {x: 715827882, y: 715827882},
        boundingRect: {x: -2147483648, y: -2147483648, width: 4294967295, height: 4294967295}}],
      // A null point is an empty object that counts for neither the centre nor the bounds.
      [['quadOf', ['point', 1, 2], null, ['point', 4, 8]],
       {points: [{x: 1, y: 2}, {}, {x: 4, y: 8}], area: 0, centrePoint: {x: 2, y: 5},
        boundingRect: {x: 1, y: 2, width: 3, height: 6}}],
      [['quadOf', null], {points: [{}], area: 0, centrePoint: {x: 0, y: 0},
                          boundingRect: {x: 0, y: 0, width: 0, height: 0}}],
    ];
    for (const [recipe, location] of cases) assertEq(itemsOf(['detectedQuad', recipe])[0].location, location, show(recipe));
    assertEq(itemsOf(['barcodeAt', null])[0].location, {}, 'a null quadrilateral');
  )");
}

TEST_F(Results, BarcodeValuesArriveExactly) {
  // Formats are BigInts because a double cannot hold 9223372036854775807; it would round up by
  // one. The text mixes a NUL, a surrogate pair and a lone surrogate, which a conversion through C
  // strings or strict UTF-8 would cut or alter. Bytes -1, 0, 1, -128, 127 are FF 00 01 80 7F, in
  // base64 "/wABgH8=". The loop drops an undefined `bytes`, so it cannot tell an undefined
  // property from an absent one; the final `in` check does.
  eval(R"(
    const cases = [
      // [format, text, bytes: what Java holds; what JS gets]
      ['4611686018427387904', 'null', 'null', {format: 4611686018427387904n, text: ''}],
      ['-9223372036854775807', '', '', {format: -9223372036854775807n, text: '', bytes: ''}],
      ['9223372036854775807', 'A\u0000\ud83d\ude00\ud800z', '-1,0,1,-128,127',
       {format: 9223372036854775807n, text: 'A\u0000\ud83d\ude00\ud800z', bytes: '/wABgH8='}],
    ];
    for (const [format, text, bytes, values] of cases) {
      const {format: f, text: t, bytes: b} = itemsOf(['barcode', format, text, ['bytes', bytes]])[0];
      assertEq({format: f, text: t, ...(b === undefined ? {} : {bytes: b})}, values, format);
    }
    assertEq('bytes' in itemsOf(['barcode', '0', '', null])[0], false, 'null bytes give no property');
  )");
}

TEST_F(Results, BarcodeDetailsOfEachFamily) {
  // Destructuring takes off the properties that these barcodes share, so `rest` must hold the
  // details object and nothing else; a stray property fails the comparison. Byte arrays of
  // one-dimensional codes arrive unsigned (255, 128), whereas QR codewords stay signed (-1, -128).
  // Null arrays leave their property out, and null ranges read as 0 to 0. Infinities and the
  // smallest and largest floats pass through unclamped. Details of an unknown class add no
  // property.
  eval(R"(
    const ranges = (start, middle, end) => ({
      startPatternRange_lower: start[0], startPatternRange_upper: start[1],
      middlePatternRange_lower: middle[0], middlePatternRange_upper: middle[1],
      endPatternRange_lower: end[0], endPatternRange_upper: end[1],
    });
    const cases = [
      // [details fixture, the properties after the barcode's own]
      ['oneD', {oneDCodeDetails: {...ranges([1.5, 3.25], [0, 0.10000000149011612], [-2, 7]),
                                  startCharsBytes: [255, 0, 127], stopCharsBytes: [], checkDigitBytes: [128]}}],
      ['nullOneD', {oneDCodeDetails: ranges([0, 0], [0, 0], [0, 0])}],
      ['oneDOutOfRange', {oneDCodeDetails: ranges([-Infinity, Infinity], [-0, 0],
                                                  [1.401298464324817e-45, 3.4028234663852886e38])}],
      ['qr', {qrCodeDetails: expected.fullBarcode.qrCodeDetails}],
      ['nullQr', {qrCodeDetails: {rows: 0, columns: 0, errorCorrectionLevel: 0, version: 0, model: 0, mode: 0,
                                  page: 0, totalPage: 0, parityData: 0, dataMaskPattern: 0}}],
      ['aztec', {aztecDetails: {rows: 15, columns: 16, layerNumber: 2}}],
      ['pdf417', {pdf417Details: {rows: 10, columns: 5, errorCorrectionLevel: 3, hasLeftRowIndicator: true,
                                  hasRightRowIndicator: false, codewords: [2147483647, -2147483648, 0]}}],
      ['nullPdf417', {pdf417Details: {rows: 0, columns: 0, errorCorrectionLevel: 0, hasLeftRowIndicator: false,
                                      hasRightRowIndicator: false}}],
      ['dataMatrix', {dataMatrixDetails: {rows: 16, columns: 18, dataRegionRows: 14, dataRegionColumns: 7,
                                          dataRegionNumber: 2}}],
      ['otherDetails', {}],
    ];
    for (const [fixture, details] of cases) {
      const {type, taskName, targetROIDefName, format, formatString, text, location, confidence, angle, moduleSize,
             isMirrored, isDPM, ...rest} = itemsOf(['barcodeWithDetails', [fixture]])[0];
      assertEq(rest, details, fixture);
    }
  )");
}

TEST_F(Results, ImageItemsOwnDistinctCopiesOfTheirBytes) {
  // Both items come from a single image recipe, so shared bytes would show in `b` after the write
  // to `a`. Releasing `a` keeps its width, height and stride; collecting afterwards checks that
  // `b` does not depend on memory that went with `a`.
  eval(R"(
    const [deskewed, enhanced] = convert('sharedImageResult', ['image', 2, 1, 2, 0, 0, '7,8']).items;
    const a = deskewed.imageData, b = enhanced.imageData;
    assertEq(a === b, false);
    new Uint8Array(a.buffer)[0] = 99;
    assertEq(describe(b).bytes, [7, 8], 'a write to one image leaves the other');
    a.release();
    assertEq([describe(a), describe(b).bytes], [{...emptyImage, width: 2, height: 1, stride: 2}, [7, 8]]);
    gc();
    assertEq(describe(b).bytes, [7, 8], 'readable after the other was released and collected');
    b.release();
  )");
}

// Every item converter deletes its references as it goes: thousands of items, parsed items of many fields among
// them, stay within the local frames' capacities (any JNI warning fails the test).
TEST_F(Results, ThousandsOfMixedItemsConvertWithinBoundedReferences) {
  // Compares samples rather than all 3000 items: the six full kinds at the start, the parsed item
  // with 500 fields at index 6, and three near the end, where an unknown code, a null and a
  // barcode follow each other. Releasing the images frees their bytes without waiting for a
  // collection.
  eval(R"(
    const items = convert('mixedResult', 3000, 500).items;
    assertEq(items.length, 3000);
    const kinds = ['fullBarcode', 'fullTextLine', 'fullDetectedQuad', 'fullDeskewed', 'fullParsed', 'fullEnhanced'];
    kinds.forEach((name, i) => assertEq(plain(items[i]), expected[name], name));
    assertEq(Object.keys(items[6].parsedFields).length, 500);
    assertEq(items[6].parsedFields.f499, {value: 'v499', mappingStatus: 499, validationStatus: -499});
    assertEq([items[2995], items[2996], items[2997]].map(plain),
             [{type: 128, taskName: 't', targetROIDefName: 'r'}, {}, expected.fullBarcode]);
    for (const item of items) if (item.imageData) item.imageData.release();
  )");
  // The script sees only values; this catches a conversion that gave the right ones but overran a
  // local frame.
  EXPECT_TRUE(takeJniWarnings().empty());
}

// A Java getter that throws half-way through a result: the capture raises the Java error, leaves nothing pending and
// no reference behind, and the next capture converts as usual.
TEST_F(Results, GetterThrowingMidConversionRaisesAndTheNextCaptureWorks) {
  // The failing barcode sits between two good items, so the error strikes when one item is already
  // converted and another is still unread. Fifty rounds let anything left behind by a failure add
  // up before the final conversion has to succeed.
  eval(R"(
    java.returns('captureImageDataCalledInJSI', 'resultOf', ['fullTextLine'], ['throwingBarcode', 'broken item'],
                 ['fullParsed']);
    for (let i = 0; i < 50; i++) {
      assertThrows(() => captureImageData(plainImage(), ''),
                   'captureImageData: getText threw java.lang.IllegalStateException: broken item');
    }
    assertEq(itemsOf(['fullBarcode']), [expected.fullBarcode]);
  )");
  // An exception left pending would make most later JNI calls on this thread invalid.
  EXPECT_FALSE(env()->ExceptionCheck());
}

// Large results are read in parts of 32 items on several threads and joined: around and across the sizes where that
// starts, every item is where it belongs and the same as when read alone.
TEST_F(Results, LargeResultsReadInPartsKeepEveryItemInPlace) {
  // The counts surround two full parts (64) and go just past three (97 = 3 * 32 + 1); 200 ends in
  // a part of 8. The 13 kinds do not divide 32, so parts start with different kinds: item 0 is a
  // full barcode, item 32 a full deskewed image, item 64 an empty parsed one. A part joined in the
  // wrong place therefore fails the comparison. Nulls fall at 5, 22, 39 and so on.
  eval(R"(
    const names = Object.keys(expected);
    for (const count of [63, 64, 65, 97, 200]) {
      const specs = [], want = [];
      for (let i = 0; i < count; i++) {
        const name = names[i % names.length];
        specs.push(i % 17 === 5 ? null : [name]);
        want.push(i % 17 === 5 ? {} : expected[name]);
      }
      const items = convert('resultOf', ...specs).items;
      assertEq(plain(items), want, count + ' items');
      for (const item of items) if (item.imageData) item.imageData.release();
    }
  )");
  EXPECT_TRUE(takeJniWarnings().empty());
}

// The error a large result raises is the one reading its items in order meets first, wherever the other threads are.
TEST_F(Results, LargeResultRaisesTheErrorOfItsFirstFailingItem) {
  // With 32 items to a part, 31 closes the first part and 33 is in the second, so that case fails
  // if the error found first in time wins over the one first in order. It lists 33 before 31 to
  // show that the order of the recipe's arguments is irrelevant. Item 299 lies in the short last
  // part. Thread timing varies, hence the 20 rounds.
  eval(R"(
    const result = (...broken) => {
      const specs = [];
      for (let i = 0; i < 300; i++) {
        const at = broken.findIndex(([index]) => index === i);
        specs.push(at >= 0 ? ['throwingBarcode', broken[at][1]] : ['fullTextLine']);
      }
      return specs;
    };
    const cases = [
      [[[299, 'last']], 'last'],
      [[[40, 'early'], [250, 'late']], 'early'],
      [[[33, 'second part'], [31, 'first part']], 'first part'],
    ];
    for (let round = 0; round < 20; round++) {
      for (const [broken, message] of cases) {
        java.returns('captureImageDataCalledInJSI', 'resultOf', ...result(...broken));
        assertThrows(() => captureImageData(plainImage(), ''),
                     'captureImageData: getText threw java.lang.IllegalStateException: ' + message);
      }
    }
    assertEq(itemsOf(...Array(100).fill(['fullBarcode'])), Array(100).fill(expected.fullBarcode));
  )");
  // A JNIEnv belongs to one thread, so this speaks for the test's own thread only.
  EXPECT_FALSE(env()->ExceptionCheck());
  EXPECT_TRUE(takeJniWarnings().empty());
}

// Shapes first met by parts read after an earlier part failed are still known afterwards: a later large result that
// the same threads read with those shapes is made whole.
TEST_F(Results, ShapesMetAfterAFailingPartServeLaterResults) {
  // Item 0 fails, so the expected error is the same however far the other parts get through their
  // 599 items of one kind. The full results that follow have 600 items, or 19 parts, and run three
  // times to give the threads repeated chances to meet a shape recorded during the failure. Losing
  // such a shape would show as wrong or missing properties. None of the six kinds holds an image,
  // so there is nothing to release.
  eval(R"(
    const kinds = ['fullTextLine', 'fullDetectedQuad', 'fullParsed', 'nullTextLine', 'nullDetectedQuad', 'nullParsed'];
    for (const kind of kinds) {
      java.returns('captureImageDataCalledInJSI', 'resultOf', ['throwingBarcode', 'first'],
                   ...Array(599).fill([kind]));
      assertThrows(() => captureImageData(plainImage(), ''),
                   'captureImageData: getText threw java.lang.IllegalStateException: first');
      for (let round = 0; round < 3; round++) {
        assertEq(itemsOf(...Array(600).fill([kind])), Array(600).fill(expected[kind]), kind);
      }
    }
  )");
}

}  // namespace
}  // namespace zel::test
