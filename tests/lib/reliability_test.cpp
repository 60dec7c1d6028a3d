// What a real app does to the library that a plain call does not: borrowed ArrayBuffers that JS resizes, transfers or
// detaches after handing them over, results that fail half-way, and field names that are special to JS.

#include "image_fixture.h"

namespace zel::test {
namespace {

class Reliability : public ImageFixture {
 protected:
  void SetUp() override {
    ImageFixture::SetUp();
    eval(R"JS(
      java.returns('adjustBrightnessCalledInJsi', 'image', 1, 1, 1, 0, 0, '7');
      // The bytes Java received for the image in the last processing call (null: no byte array).
      globalThis.bytesInJava = () => {
        const calls = java.calls('adjustBrightnessCalledInJsi');
        const bytes = calls[calls.length - 1][0].bytes;
        return bytes === null ? null : bytes.map((b) => b & 0xff);
      };
    )JS");
  }
};

// A borrowed ArrayBuffer is read as it is at each use: the size JS reads, the ArrayBuffer JS reads back, and the bytes
// that reach Java all follow a resize, a transfer or a detach made after the buffer was set.
TEST_F(Reliability, BorrowedBufferIsReadAsItIsAtEachUse) {
  if (const auto why = zel::engine::lacks(engine(), zel::engine::Feature::resizableArrayBuffers)) GTEST_SKIP() << *why;
  eval(R"(
    const resizable = () => {
      const rab = new ArrayBuffer(4, {maxByteLength: 64});
      new Uint8Array(rab).set([1, 2, 3, 4]);
      return rab;
    };
    const fixed = () => new Uint8Array([1, 2, 3, 4]).buffer;
    const cases = [
      // [what JS does after setting the buffer, the buffer, the bytes the image then has (null: none)]
      ['nothing', () => {}, resizable, [1, 2, 3, 4]],
      ['shrink', (ab) => ab.resize(2), resizable, [1, 2]],
      ['shrink to zero', (ab) => ab.resize(0), resizable, []],
      ['grow', (ab) => { ab.resize(6); new Uint8Array(ab)[5] = 9; }, resizable, [1, 2, 3, 4, 0, 9]],
      ['shrink then grow', (ab) => { ab.resize(1); ab.resize(3); }, resizable, [1, 0, 0]],
      ['transfer', (ab) => { ab.transfer(); }, fixed, null],
      ['transfer to a shorter one', (ab) => { ab.transfer(2); }, fixed, null],
    ];
    for (const [what, change, make, expected] of cases) {
      for (const usedBefore of [false, true]) {
        for (const intake of ['host object', 'plain object']) {
          const label = what + (usedBefore ? ', used before' : '') + ', ' + intake;
          const ab = make();
          let image = isaGetImageData('none');
          image.buffer = ab;
          if (usedBefore) {
            assertEq(image.bufferSize, 4, label);
            imageDataToBase64(image);
          }
          change(ab);
          // The engine keeps a buffer whose bytes native code has seen from being detached: a transfer copies them.
          const now = ab.detached ? null : Array.from(new Uint8Array(ab));
          if (!(usedBefore && what.startsWith('transfer'))) assertEq(now, expected, label + ': what JS sees');
          if (intake === 'plain object') image = {width: 1, height: 1, stride: 1, format: 0, orientation: 0, buffer: ab};
          if (intake === 'host object') {
            assertEq(image.bufferSize, ab.byteLength, label + ': bufferSize');
            assertEq(image.buffer === ab, true, label + ': buffer');
          }
          imageProcessor_adjustBrightness(image, 0);
          assertEq(bytesInJava(), now, label + ': bytes in Java');
          assertEq(typeof imageDataToBase64(image), 'string', label + ': base64');
        }
      }
    }
  )");
}

// A getter of a plain image may call the library again, reading another plain image meanwhile: each image keeps its
// own numbers and bytes.
TEST_F(Reliability, PlainImageGettersThatCallTheLibraryAgain) {
  eval(R"(
    const inner = {width: 70, height: 80, stride: 90, format: 1, orientation: 2, buffer: new Uint8Array([9]).buffer};
    const outer = {
      width: 3,
      get height() { imageProcessor_adjustBrightness(inner, 0); return 4; },
      get stride() { imageDataToBase64({width: 11, height: 12, stride: 13, format: 14, orientation: 15}); return 5; },
      format: 6,
      get orientation() { imageProcessor_adjustBrightness(inner, 0); return 7; },
      get buffer() { imageDataToBase64(inner); return new Uint8Array([1, 2]).buffer; },
    };
    imageProcessor_adjustBrightness(outer, 0);
    const calls = java.calls('adjustBrightnessCalledInJsi');
    assertEq(calls.length, 3);
    assertEq(calls[0][0], {width: 70, height: 80, stride: 90, format: 1, orientation: 2, bytes: [9]});
    assertEq(calls[2][0], {width: 3, height: 4, stride: 5, format: 6, orientation: 7, bytes: [1, 2]});
  )");
}

// A setter a script put on Array.prototype does not run while the router's current images are converted (it would
// fail the call half-way): the images are taken whole and the mailbox is emptied.
TEST_F(Reliability, MailboxConversionRunsNoSetterOfTheScript) {
  eval(R"(
    for (const [take, field] of [[getCurrentDeskewedImages, 'currentDeskewedImages'],
                                 [getCurrentEnhancedImages, 'currentEnhancedImages']]) {
      java.setField(field, 'images', ['image', 1, 1, 1, 0, 0, '5'], ['image', 1, 1, 1, 0, 0, '6']);
      Object.defineProperty(Array.prototype, '1', {set() { throw new Error('no second element'); },
                                                    configurable: true});
      let images;
      try {
        images = take();
      } finally {
        delete Array.prototype[1];
      }
      assertEq(images.map((image) => describe(image).bytes), [[5], [6]], field);
      assertEq(java.getField(field), null, field + ' is emptied once taken');
    }
  )");
}

// Every parsed field name becomes an own enumerable property, those that mean something to JS objects included.
TEST_F(Reliability, ParsedFieldNamesSpecialToJsAreOwnProperties) {
  eval(R"(
    const names = ['__proto__', 'constructor', 'toString', 'hasOwnProperty', 'valueOf'];
    java.returns('captureImageDataCalledInJSI', 'resultOf', ['parsedWith', ...names]);
    const fields = captureImageData(plainImage(), '').items[0].parsedFields;
    assertEq(Object.getPrototypeOf(fields), Object.prototype, 'the prototype is untouched');
    assertEq(Object.keys(fields), names);
    for (const [i, name] of names.entries()) {
      assertEq(Object.getOwnPropertyDescriptor(fields, name),
               {value: {value: 'v' + i, mappingStatus: i, validationStatus: 0 - i}, writable: true, enumerable: true,
                configurable: true}, name);
    }
  )");
}

// Results are made by built-ins taken when the library first ran in the runtime: scripts that replace or freeze them
// later (polyfills, hardened realms) get the same results.
TEST_F(Reliability, ResultsDoNotDependOnBuiltInsReplacedLater) {
  eval(R"(
    java.returns('captureImageDataCalledInJSI', 'resultOf', ['fullBarcode'], ['fullTextLine'],
                 ['parsedWith', 'toString', 'valueOf', 'field']);
    const text = (v) => JSON.stringify(v, (k, x) => typeof x === 'bigint' ? x + 'n' : x);
    const before = text(captureImageData(plainImage(), ''));
    const substring = String.prototype.substring;
    String.prototype.substring = () => 'replaced';
    globalThis.BigInt = () => 0;
    Object.defineProperty = () => { throw new Error('replaced'); };
    Function.prototype.call = () => { throw new Error('replaced'); };
    Object.freeze(Object.prototype);
    const after = captureImageData(plainImage(), '');
    String.prototype.substring = substring;
    assertEq(text(after), before);
    assertEq(Object.keys(after.items[2].parsedFields), ['toString', 'valueOf', 'field']);
  )");
}

}  // namespace
}  // namespace zel::test
