/*
 * Tests built on this fixture start with shared JS helpers already defined as globals, so their
 * scripts can call them by bare name. `plain` walks arrays and objects recursively and passes
 * whatever has a `release` function to `describe`, which turns an image into comparable numbers
 * and bytes.
 */
#pragma once
// A test fixture with JS helpers for tests that pass images to the library and read images back.

#include "harness.h"

namespace zel::test {

class ImageFixture : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    // `plainImage` is a function so that each call gives a fresh buffer. `emptyImage` and
    // `plainImageInJava` are shared objects and must not be changed. Byte 200 is 200 - 256 = -56
    // in Java.
    eval(R"JS(
      // An image's numbers and bytes, as JS reads them.
      globalThis.describe = (image) => ({
        width: image.width, height: image.height, stride: image.stride, format: image.format,
        orientation: image.orientation, bufferSize: image.bufferSize, bytes: Array.from(new Uint8Array(image.buffer)),
      });
      // A JS value with every image host object replaced by its numbers and bytes.
      globalThis.plain = (v) => {
        if (Array.isArray(v)) return v.map(plain);
        if (v === null || typeof v !== 'object') return v;
        if (typeof v.release === 'function') return describe(v);
        const out = {};
        for (const k of Object.keys(v)) out[k] = plain(v[k]);
        return out;
      };
      globalThis.emptyImage = {width: 0, height: 0, stride: 0, format: 0, orientation: 0, bufferSize: 0, bytes: []};
      // A plain JS image, and the Java ImageData it becomes (bytes as Java's signed bytes).
      globalThis.plainImage = () => ({width: 3, height: 1, stride: 3, format: 5, orientation: 90,
                                      buffer: new Uint8Array([10, 20, 200]).buffer});
      globalThis.plainImageInJava = {width: 3, height: 1, stride: 3, format: 5, orientation: 90, bytes: [10, 20, -56]};
    )JS");
  }
};

}  // namespace zel::test
