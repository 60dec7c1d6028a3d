// Image processing on every pixel format: a table of (function, arguments, expected pixels) over a small image of
// known pixels; a perspective warp that lands marked corners where expected; drawing that changes exactly the
// outline's pixels; bad arguments and inconsistent images as JS errors.

#include "real_fixture.h"

namespace zel::test {
namespace {

// Checks pixel operations by exact values, with expected results written out by hand or computed
// again in the script. SetUp provides one 3x3 gray source; the table test runs it through the
// pixel formats, while the colour, large-frame, warp and drawing tests build their own images.
// Images enter through makeImage, usually with padded rows, and results are mostly read back with
// pixelsOf or grayOf, so a wrong stride shows up as wrong pixels. The last two tests cover
// refusals, matching the message so that the intended check is known to have raised.
class RealProcessing : public RealTest {
 protected:
  void SetUp() override {
    RealTest::SetUp();
    // In a 3x3 image the centre, 90, is the one pixel with all eight neighbours, so it is the one
    // the filters below change.
    eval(R"JS(
      // 3x3, gray pixels, so that every format (NV21 too) holds them exactly.
      globalThis.source = [10, 20, 30,
                           40, 90, 60,
                           70, 80, 230];
    )JS");
  }
};

// The expected values follow from simple sums. Brightness 20 is 20% of 255, or 51, clamped, so 230
// becomes 255. Contrast 50 scales the distance from 128 by 1.5: 90 becomes 128 - 57 = 71. At the
// centre, whose four direct neighbours add up to 200, high pass gives 4 x 90 - 200 = 160, sharpen
// 5 x 90 - 200 = 250, and smooth the mean of all nine, 630 / 9 = 70.
TEST_F(RealProcessing, EachFunctionGivesTheExpectedPixelsInEveryFormat) {
  // A pixel equal to the threshold turns white, as 60 does at 60. The local threshold is the mean
  // of the block, clipped at the image border, minus the compensation: for the 30 at top right the
  // block holds 20, 30, 90 and 60, mean 50, so it is black at compensation 0 and white at 20,
  // where 30 meets 30. Crop rectangles exclude right and bottom, and 34% of 3 rows is 1 row.
  // Outputs must have no padding beyond NV21's even row length, although the input has 3 extra
  // bytes a row.
  eval(R"(
    const rect = (left, top, right, bottom, measuredInPercentage = false) =>
        ({left, top, right, bottom, measuredInPercentage});
    const quad = (...xy) => ({points: [0, 1, 2, 3].map((i) => ({x: xy[2 * i], y: xy[2 * i + 1]}))});
    // [what, call, width, height, expected values, result is gray (format 0)]
    const cases = [
      ['brightness +20 (+51 a channel)', (i) => imageProcessor_adjustBrightness(i, 20), 3, 3,
       [61, 71, 81, 91, 141, 111, 121, 131, 255], false],
      ['brightness -100', (i) => imageProcessor_adjustBrightness(i, -100), 3, 3, Array(9).fill(0), false],
      ['contrast +50', (i) => imageProcessor_adjustContrast(i, 50), 3, 3, [0, 0, 0, 0, 71, 26, 41, 56, 255], false],
      ['contrast -100', (i) => imageProcessor_adjustContrast(i, -100), 3, 3, Array(9).fill(128), false],
      ['high pass', (i) => imageProcessor_filterImage(i, 0), 3, 3, [10, 20, 30, 40, 160, 60, 70, 80, 230], false],
      ['sharpen', (i) => imageProcessor_filterImage(i, 1), 3, 3, [10, 20, 30, 40, 250, 60, 70, 80, 230], false],
      ['smooth', (i) => imageProcessor_filterImage(i, 2), 3, 3, [10, 20, 30, 40, 70, 60, 70, 80, 230], false],
      ['gray', (i) => imageProcessor_convertToGray(i, 0.5, 0.25, 0.25), 3, 3, source, true],
      ['binary at 60', (i) => imageProcessor_convertToBinaryGlobal(i, 60, false), 3, 3,
       [0, 0, 0, 0, 255, 255, 255, 255, 255], true],
      ['binary at 60, inverted', (i) => imageProcessor_convertToBinaryGlobal(i, 60, true), 3, 3,
       [255, 255, 255, 255, 0, 0, 0, 0, 0], true],
      ['binary local 3', (i) => imageProcessor_convertToBinaryLocal(i, 3, 0, false), 3, 3,
       [0, 0, 0, 0, 255, 0, 255, 0, 255], true],
      ['binary local 3, compensation 20', (i) => imageProcessor_convertToBinaryLocal(i, 3, 20, false), 3, 3,
       [0, 0, 255, 255, 255, 0, 255, 255, 255], true],
      ['binary local 3, inverted', (i) => imageProcessor_convertToBinaryLocal(i, 3, 0, true), 3, 3,
       [255, 255, 255, 255, 0, 255, 0, 255, 0], true],
      ['crop in pixels', (i) => imageProcessor_cropImage(i, rect(1, 0, 3, 2)), 2, 2, [20, 30, 90, 60], false],
      ['crop in percent', (i) => imageProcessor_cropImage(i, rect(0, 0, 100, 34, true)), 3, 1, [10, 20, 30], false],
      ['crop clipped to the image', (i) => imageProcessor_cropImage(i, rect(-5, 2, 9, 9)), 3, 1, [70, 80, 230], false],
      ['deskew of an upright quad is a crop', (i) => imageProcessor_cropAndDeskewImage(i, quad(1, 0, 3, 0, 3, 2, 1, 2), 2, 2, 0),
       2, 2, [20, 30, 90, 60], false],
    ];
    for (const [name, format] of Object.entries(FORMATS)) {
      const input = makeImage(gray(source), 3, 3, format, 3);
      const before = Array.from(new Uint8Array(input.buffer));
      for (const [what, call, w, h, expected, grayResult] of cases) {
        const out = call(input);
        const where = `${what} on ${name}`;
        const minStride = grayResult || format === 0 ? w : format === 5 ? w + (w & 1) : w * (format <= 2 ? 3 : 4);
        assertEq([out.width, out.height, out.format, out.stride], [w, h, grayResult ? 0 : format, minStride], where);
        assertEq(pixelsOf(out), gray(expected), where);
        out.release();
      }
      assertEq(Array.from(new Uint8Array(input.buffer)), before, `${name} input unchanged`);
    }
  )");
}

TEST_F(RealProcessing, ColourWeightsAndAutomaticThreshold) {
  // Halves round up: 0.5 x 255 = 127.5 gives 128, and the mixed pixel gives 50 + 12.5 + 50 =
  // 112.5, so 113. Brightness 10 adds 25.5, which takes 100, 50, 200 to 126, 76, 226. GRAY and
  // NV21 are left out because makeImage stores no colour in them. In the last case 10, 15 and 20
  // must fall on one side and 200, 205 and 210 on the other.
  eval(R"(
    const colours = [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [100, 50, 200, 255]];
    for (const format of [FORMATS.RGB, FORMATS.BGR, FORMATS.ARGB, FORMATS.RGBA]) {
      const image = makeImage(colours, 2, 2, format, 1);
      assertEq(grayOf(imageProcessor_convertToGray(image, 0.299, 0.587, 0.114)), [76, 150, 29, 82], `${format}`);
      assertEq(grayOf(imageProcessor_convertToGray(image, 0.5, 0.25, 0.25)), [128, 64, 64, 113], `${format}`);
      // Brightness moves every colour channel and leaves alpha alone.
      assertEq(pixelsOf(imageProcessor_adjustBrightness(image, 10))[3], [126, 76, 226, 255], `${format}`);
    }
    // Otsu's threshold for a negative one: it splits two clusters.
    const bimodal = makeImage(gray([10, 20, 200, 210, 15, 205]), 3, 2, FORMATS.GRAY);
    assertEq(grayOf(imageProcessor_convertToBinaryGlobal(bimodal, -1, false)), [0, 0, 255, 255, 0, 255]);
  )");
}

// Frames large enough to be converted in bands of rows on several threads give every pixel exactly as one pass would:
// noise in each byte-pixel format with padded rows, gray by weights (float products summed in float, rounded half
// up, clamped both ways) and the luminance behind a global threshold, against the same sums made here.
TEST_F(RealProcessing, LargeFramesConvertEveryPixelAsOnePassWould) {
  // Math.fround after each product and sum repeats 32-bit float arithmetic; plain doubles could
  // round differently near a half. The second weights go out of range both ways: pure green gives
  // -178.5, clamped to 0, and red with blue gives 612, clamped to 255. The noise starts from a
  // fixed seed, so failures repeat, and it fills the padding too. In LAYOUT the index is the byte
  // and the value its channel, with -1 for alpha, so indexOf finds a channel's offset. A mismatch
  // reports the first differing pixel rather than whole arrays.
  eval(R"(
    const w = 613, h = 433, pad = 3;  // 265,429 pixels
    const f = Math.fround;
    const weighted = (weights) => {
      const table = weights.map((weight) => Array.from({length: 256}, (_, v) => f(f(weight) * v)));
      return (r, g, b) => Math.min(255, Math.max(0, Math.floor(f(f(table[0][r] + table[1][g]) + table[2][b]) + 0.5)));
    };
    const luma = (r, g, b) => Math.floor((299 * r + 587 * g + 114 * b + 500) / 1000);
    let seed = 12345;
    const noise = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 24;
    const LAYOUT = {[FORMATS.RGB]: [0, 1, 2], [FORMATS.BGR]: [2, 1, 0], [FORMATS.ARGB]: [-1, 0, 1, 2],
                    [FORMATS.RGBA]: [0, 1, 2, -1]};
    for (const [format, order] of Object.entries(LAYOUT)) {
      const n = order.length, stride = w * n + pad;
      const bytes = new Uint8Array(stride * h).map(noise);
      const image = {width: w, height: h, stride, format: Number(format), orientation: 0, buffer: bytes.buffer};
      const channel = (x, y, c) => bytes[y * stride + x * n + order.indexOf(c)];
      const expect = (value) => {
        const out = new Uint8Array(w * h);
        for (let y = 0; y < h; y++) {
          for (let x = 0; x < w; x++) out[y * w + x] = value(channel(x, y, 0), channel(x, y, 1), channel(x, y, 2));
        }
        return out;
      };
      const check = (what, result, expected) => {
        const got = new Uint8Array(result.buffer);
        assertEq([result.width, result.height, result.stride, got.length], [w, h, w, w * h], what);
        const at = got.findIndex((v, i) => v !== expected[i]);
        assertEq(at < 0 ? 'all equal' : `pixel ${at % w},${Math.floor(at / w)}: ${got[at]}, not ${expected[at]}`,
                 'all equal', what);
        result.release();
      };
      for (const weights of [[0.299, 0.587, 0.114], [1.5, -0.7, 0.9]]) {
        check(`gray by ${weights} of format ${format}`, imageProcessor_convertToGray(image, ...weights),
              expect(weighted(weights)));
      }
      check(`threshold 128 of format ${format}`, imageProcessor_convertToBinaryGlobal(image, 128, false),
            expect((r, g, b) => luma(r, g, b) >= 128 ? 255 : 0));
    }
  )");
}

TEST_F(RealProcessing, PerspectiveWarpLandsTheMarkedCornersOnTheRectangle) {
  // The marks are listed clockwise from the top left, the order in which the output corners are
  // read. They are 5x5 so that sampling slightly beside a corner still meets its colour. With
  // padding 5 the first corner moves to (5, 5) in a 50-wide image, index 5 * 50 + 5. The natural
  // size averages opposite edges: top 40.1 and bottom 50.2 give 45, left 22.6 and right 30.4 give
  // 26.
  eval(R"(
    // A white 60x40 image with a 5x5 mark around each corner of a perspective quadrilateral.
    const w = 60, h = 40, px = Array.from({length: w * h}, () => [255, 255, 255, 255]);
    const marks = [[10, 8, [255, 0, 0, 255]], [50, 5, [0, 255, 0, 255]], [55, 35, [0, 0, 255, 255]],
                   [5, 30, [0, 0, 0, 255]]];
    for (const [x, y, colour] of marks) {
      for (let dy = -2; dy <= 2; dy++) for (let dx = -2; dx <= 2; dx++) px[(y + dy) * w + x + dx] = colour;
    }
    const quad = {points: marks.map(([x, y]) => ({x, y}))};
    for (const format of [FORMATS.RGB, FORMATS.BGR, FORMATS.ARGB, FORMATS.RGBA]) {
      const out = imageProcessor_cropAndDeskewImage(makeImage(px, w, h, format, 2), quad, 40, 30, 0);
      const p = pixelsOf(out), at = (x, y) => p[y * out.width + x];
      assertEq([out.width, out.height], [40, 30]);
      assertEq([at(0, 0), at(39, 0), at(39, 29), at(0, 29)], marks.map((m) => m[2]), `${format}`);
      assertEq(at(20, 15), [255, 255, 255, 255], 'inside stays white');
      // With padding the rectangle grows by the padding on each side and the corners move in by it.
      const padded = imageProcessor_cropAndDeskewImage(makeImage(px, w, h, format), quad, 40, 30, 5);
      const q = pixelsOf(padded);
      assertEq([padded.width, padded.height, q[5 * 50 + 5]], [50, 40, marks[0][2]]);
      // Width and height 0: the quadrilateral's own size.
      const natural = imageProcessor_cropAndDeskewImage(makeImage(px, w, h, format), quad, 0, 0, 0);
      assertEq([natural.width, natural.height], [45, 26]);
    }
  )");
}

TEST_F(RealProcessing, DrawingChangesExactlyTheOutlinePixels) {
  // Thickness 3 adds one pixel on either side of the outline, so the band spans x 1 to 10 and y 1
  // to 8 around an untouched middle of x 4 to 7 and y 4 to 5. Changed pixels must be exactly 0,
  // which rules out blended edges. The "| 0" turns the colour into a signed 32-bit integer, the
  // form of a Java int. On the 4x4 image the rectangle runs past the border and must be cut off
  // there; its corner (2, 2) is index 10.
  eval(R"(
    const w = 12, h = 10;
    const rect = {points: [{x: 2, y: 2}, {x: 9, y: 2}, {x: 9, y: 7}, {x: 2, y: 7}]};
    const border = (x, y) => (x >= 2 && x <= 9 && (y === 2 || y === 7)) || (y >= 2 && y <= 7 && (x === 2 || x === 9));
    const band = (x, y) => (x >= 1 && x <= 10 && y >= 1 && y <= 8) && !(x >= 4 && x <= 7 && y >= 4 && y <= 5);
    for (const [name, format] of Object.entries(FORMATS)) {
      const input = makeImage(gray(Array(w * h).fill(100)), w, h, format, 1);
      for (const [thickness, inside] of [[1, border], [3, band]]) {
        const out = imageDrawer_drawOnImage(input, [rect], 0xff000000 | 0, thickness);
        const changed = [], expected = [];
        pixelsOf(out).forEach((p, i) => {
          if (p[0] !== 100) changed.push([i % w, Math.floor(i / w), p[0]]);
          if (inside(i % w, Math.floor(i / w))) expected.push([i % w, Math.floor(i / w), 0]);
        });
        assertEq(changed, expected, `${name}, thickness ${thickness}`);
      }
    }
    // The colour is ARGB: on an RGBA image, opaque red lands as [255, 0, 0, 255].
    const red = imageDrawer_drawOnImage(makeImage(gray(Array(16).fill(0)), 4, 4, FORMATS.RGBA), [rect], 0xffff0000 | 0, 1);
    assertEq(pixelsOf(red)[2 * 4 + 2], [255, 0, 0, 255]);
  )");
}

TEST_F(RealProcessing, BadArgumentsAndInconsistentImagesRaise) {
  // The valid image has 27 bytes in rows of 9, and the spread copies change its description but
  // keep its buffer. Height 4 would need 36 bytes. The NV21 case needs 4 x 5 bytes of luminance
  // plus 4 x 3 of chroma, 32 in all, because half of an odd height rounds up. A crop from x 5
  // misses the 3-pixel width altogether, unlike the partly outside rectangle in the table test,
  // which is clipped.
  eval(R"(
    const image = makeImage(gray(source), 3, 3, FORMATS.RGB);
    for (const [call, message] of [
        [() => imageProcessor_adjustBrightness({...image, stride: 8}, 1), /stride 8 is too small for 3 pixels of IPF_RGB_888/],
        [() => imageProcessor_filterImage({...image, height: 4}, 1), /image bytes too short: 27 bytes, but stride 9 x height 4/],
        [() => imageProcessor_convertToGray({...image, format: 42}, 1, 0, 0), /unknown pixel format 42/],
        [() => imageProcessor_convertToBinaryGlobal({...image, stride: 4, format: 5, width: 3, height: 5}, 1, false), /27 bytes, but stride 4 x height 5 of IPF_NV21 needs 32/],
        [() => imageProcessor_adjustBrightness(image, 101), /brightness 101 is outside -100 to 100/],
        [() => imageProcessor_adjustContrast(image, -101), /contrast -101 is outside/],
        [() => imageProcessor_filterImage(image, 7), /unknown filter type 7/],
        [() => imageProcessor_convertToGray(image, NaN, 0, 0), /finite/],
        [() => imageProcessor_convertToBinaryGlobal(image, 300, false), /threshold 300 is above 255/],
        [() => imageProcessor_convertToBinaryLocal(image, 1, 0, false), /block size 1/],
        [() => imageProcessor_cropImage(image, {left: 5, top: 0, right: 9, bottom: 3, measuredInPercentage: false}), /holds no pixel/],
        [() => imageProcessor_cropAndDeskewImage(image, {points: [{x: 0, y: 0}]}, 2, 2, 0), /four points/],
        [() => imageDrawer_drawOnImage(image, [], 0, 0), /thickness 0/]]) {
      assertThrows(call, message);
    }
  )");
}

// Sizes no bytes can hold are refused by every processing function before it reads a pixel: a 0-wide image of
// 2^31 - 1 rows (a height of 3.4e38 reaches Java clamped), a width whose row length overflows 32 bits, and an output
// too large for any image.
TEST_F(RealProcessing, SizesThatCannotBeAnImageAreRefusedAtOnce) {
  // The wide image needs 2^30 x 4 = 2^32 bytes a row, which would wrap to 0 in 32 bits and seem to
  // match its stride of 0, so the check has to count in a wider type. The tall one carries no
  // buffer, and its size must be refused before that matters. The helper adds the function's name
  // to a failure, since the calls share their patterns. For the outputs, 2^30 of padding on both
  // sides of 1 pixel makes 2^31 + 1, more than an int holds.
  eval(R"(
    const tall = {width: 0, height: 3.4028234663852886e38, stride: 0, format: FORMATS.NV21, orientation: 0};
    const wide = {width: 2 ** 30, height: 1, stride: 0, format: FORMATS.RGBA, orientation: 0, buffer: new ArrayBuffer(0)};
    const square = {points: [{x: 0, y: 0}, {x: 1, y: 0}, {x: 1, y: 1}, {x: 0, y: 1}]};
    const calls = [
      ['brightness', (i) => imageProcessor_adjustBrightness(i, 1)],
      ['contrast', (i) => imageProcessor_adjustContrast(i, 1)],
      ['filter', (i) => imageProcessor_filterImage(i, 1)],
      ['gray', (i) => imageProcessor_convertToGray(i, 1, 0, 0)],
      ['binary', (i) => imageProcessor_convertToBinaryGlobal(i, -1, false)],
      ['binary local', (i) => imageProcessor_convertToBinaryLocal(i, 3, 0, false)],
      ['crop', (i) => imageProcessor_cropImage(i, {left: 0, top: 0, right: 1, bottom: 1, measuredInPercentage: false})],
      ['deskew', (i) => imageProcessor_cropAndDeskewImage(i, square, 1, 1, 0)],
      ['draw', (i) => imageDrawer_drawOnImage(i, [square], -1, 1)],
      ['encode', (i) => imageIO_saveToMemory(i, 0)],
      ['capture', (i) => captureImageData(i, 'ReadBarcodes_Default')],
    ];
    const refused = (call, pattern, what) => {
      try { assertThrows(call, pattern); } catch (e) { throw new Error(`${what}: ${e.message}`); }
    };
    for (const [what, call] of calls) {
      refused(() => call(tall), /IllegalArgumentException: image size 0x2147483647 has no pixels in 2147483647 rows/, what);
      refused(() => call(wide), /IllegalArgumentException: stride 0 is too small for 1073741824 pixels of IPF_RGBA_8888 \(at least 4294967296\)/, what);
    }
    const image = makeImage(gray(source), 3, 3, FORMATS.RGBA);
    for (const [w, h, pad] of [[100000, 100000, 0], [2 ** 31 - 1, 1, 0], [1, 1, 2 ** 30]]) {
      refused(() => imageProcessor_cropAndDeskewImage(image, square, w, h, pad), /IllegalArgumentException: .* too large/, `${w}x${h}+${pad}`);
    }
    // An image of no pixels at all is still an image.
    const empty = imageProcessor_adjustBrightness({width: 0, height: 0, stride: 0, format: FORMATS.RGB, orientation: 0}, 1);
    assertEq([empty.width, empty.height, empty.buffer.byteLength], [0, 0, 0]);
  )");
}

}  // namespace
}  // namespace zel::test
