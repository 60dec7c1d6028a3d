// The JS the library compiles in each runtime (the result builder, the plain-image reader) keeps every value it makes
// apart from the others. Hermes gives a `let` or `const` in a loop one binding for the whole function, so code that
// relied on a fresh binding per iteration or per block would hand one item's values to another there.

#include "image_fixture.h"

namespace zel::test {
namespace {

using CompiledJs = ImageFixture;

// Items of the same shapes, each with values of its own, in results read whole and read in parts.
TEST_F(CompiledJs, ResultItemsOfOneShapeKeepTheirOwnValues) {
  eval(R"(
    const quadAt = (k) => [k, 0, k + 1, 0, k + 1, 1, k, 1].join(',');
    for (const count of [5, 100]) {
      const specs = [], want = [];
      for (let k = 0; k < count; k++) {
        specs.push(k % 2 ? ['barcodeAt', ['quad', quadAt(k)]] : ['parsedWith', 'a' + k, 'b' + k]);
        want.push(k % 2 ? [k, k + 1, k + 1, k] : {['a' + k]: 'v0', ['b' + k]: 'v1'});
      }
      java.returns('captureImageDataCalledInJSI', 'resultOf', ...specs);
      const items = captureImageData(plainImage(), '').items;
      const got = items.map((item, k) => k % 2 ? item.location.points.map((p) => p.x) : item.parsedFields);
      assertEq(got.map((g) => (Array.isArray(g) ? g : Object.fromEntries(Object.entries(g).map(([n, f]) => [n, f.value])))),
               want, count + ' items');
    }
  )");
}

// Plain images read one after another, each with other numbers and some absent: none sees another's numbers.
TEST_F(CompiledJs, PlainImagesReadInTurnKeepTheirOwnNumbers) {
  eval(R"(
    const buffer = new Uint8Array([7]).buffer;
    imageProcessor_adjustBrightness({width: 1, height: 2, stride: 3, format: 4, orientation: 5, buffer}, 0);
    imageProcessor_adjustBrightness({width: 6, format: 8, buffer}, 0);
    imageProcessor_adjustBrightness({height: 9, orientation: 10}, 0);
    assertEq(java.calls('adjustBrightnessCalledInJsi').map(([image]) => image), [
      {width: 1, height: 2, stride: 3, format: 4, orientation: 5, bytes: [7]},
      {width: 6, height: 0, stride: 0, format: 8, orientation: 0, bytes: [7]},
      {width: 0, height: 9, stride: 0, format: 0, orientation: 10, bytes: null},
    ]);
  )");
}

}  // namespace
}  // namespace zel::test
