// Images taken in from JS, crossing into Java and back, through "imageDataToBase64", "isaAddImageToBuffer" and
// "isaGetImageData".

#include <jsi/jsi.h>

#include <memory>

#include "harness.h"

namespace jsi = facebook::jsi;

namespace {

// Gives each test a registered adapter named 'cam' and JS helpers for building images and reading
// what Java was handed.
class ImageSourceAdapter : public zel::test::ZelTest {
  void SetUp() override {
    // The base set-up goes first, because the script below needs the runtime and its java object.
    ZelTest::SetUp();
    // received() takes the first argument of the latest call and throws if there has been none.
    // twelve and image build a new buffer each time, so a test can change one without touching
    // another.
    eval(R"js(
      java.registerAdapter('cam');
      // What Java received in the last isaAddImageToBuffer call.
      globalThis.received = () => { const calls = java.calls('addImageToBuffer'); return calls[calls.length - 1][0]; };
      globalThis.twelve = () => new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]).buffer;
      globalThis.image = (w, h, s, f, o, bytes) => ({width: w, height: h, stride: s, format: f, orientation: o,
                                                     buffer: new Uint8Array(bytes).buffer});
    )js");
  }
};

// Numbers and bytes are taken as they are given, with no check of one against the other: the 2 by
// 2 image with stride 6 carries three bytes and arrives with three.
TEST_F(ImageSourceAdapter, TakesInPlainObjectsAndHostObjects) {
  // A missing number or NaN becomes 0, 640.7 becomes 640, and a missing buffer becomes null bytes.
  // The bufferSize of 99 is ignored, since the length comes from the buffer's 16 bytes. The host
  // object is obtained by a round trip through the adapter, and its plain copy is built while its
  // buffer is still there. After release it keeps its numbers but goes to Java with null bytes.
  eval(R"js(
    const empty = {width: 0, height: 0, stride: 0, format: 0, orientation: 0, bytes: null};
    const host = (() => { isaAddImageToBuffer('cam', image(2, 2, 6, 5, 90, [1, 2, 3])); return isaGetImageData('cam'); })();
    const released = isaGetImageData('cam');
    const cases = [
      [{}, empty],
      [{width: 640.7, height: 480}, {...empty, width: 640, height: 480}],
      [{width: -1e12, stride: NaN, orientation: 1e12}, {...empty, width: -2147483648, orientation: 2147483647}],
      [{buffer: new Uint8Array(16).fill(3).buffer, bufferSize: 99}, {...empty, bytes: new Array(16).fill(3)}],
      [host, {width: 2, height: 2, stride: 6, format: 5, orientation: 90, bytes: [1, 2, 3]}],
      [{width: host.width, height: host.height, stride: host.stride, format: host.format,
        orientation: host.orientation, buffer: host.buffer},
       {width: 2, height: 2, stride: 6, format: 5, orientation: 90, bytes: [1, 2, 3]}],
    ];
    for (const [input, expected] of cases) {
      isaAddImageToBuffer('cam', input);
      assertEq(received(), expected, show(input));
    }
    host.release();
    isaAddImageToBuffer('cam', host);
    assertEq(received(), {width: 2, height: 2, stride: 6, format: 5, orientation: 90, bytes: null}, 'released');
  )js");
}

// Copies are made on the way in and again on the way out, so neither side can change the other's
// bytes.
TEST_F(ImageSourceAdapter, ImagesCrossBothWaysAsDistinctCopies) {
  // The source is overwritten with 99 before anything is read back, yet both images must start
  // with 1. Writing 50 into the first must leave the second at 2, and releasing the first must
  // leave the second with its 12 bytes.
  eval(R"js(
    const source = image(2, 2, 6, 5, 90, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    isaAddImageToBuffer('cam', source);
    isaAddImageToBuffer('cam', source);
    new Uint8Array(source.buffer)[0] = 99;  // after the call: Java holds its own copy
    const first = isaGetImageData('cam'), second = isaGetImageData('cam');
    for (const got of [first, second]) {
      assertEq([got.width, got.height, got.stride, got.format, got.orientation, got.bufferSize], [2, 2, 6, 5, 90, 12]);
      assertEq(Array.from(new Uint8Array(got.buffer)), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    }
    new Uint8Array(first.buffer)[1] = 50;
    assertEq(new Uint8Array(second.buffer)[1], 2, 'distinct byte blocks');
    first.release();
    assertEq(second.bufferSize, 12, 'releasing one leaves the other');
  )js");
}

// A missing adapter is not an error: reading gives an image of zeros and adding does nothing.
TEST_F(ImageSourceAdapter, NullImagesAndMissingAdaptersGiveEmptyImages) {
  // Null and empty bytes both show a bufferSize of 0, so the image is sent back to Java to tell
  // them apart. The final counts, 3 and 1, show that the calls for 'nowhere' reached no adapter
  // method.
  eval(R"js(
    const numbers = (i) => [i.width, i.height, i.stride, i.format, i.orientation, i.bufferSize];
    java.returnsNull('getImage');
    assertEq(numbers(isaGetImageData('cam')), [0, 0, 0, 0, 0, 0]);
    java.returns('getImage', 'image', 3, 4, 5, 6, 7, 'null');
    assertEq(numbers(isaGetImageData('cam')), [3, 4, 5, 6, 7, 0]);
    java.returns('getImage', 'image', 3, 4, 5, 6, 7, '');
    const empty = isaGetImageData('cam');
    assertEq(numbers(empty), [3, 4, 5, 6, 7, 0]);
    // Zero bytes are not no bytes: the image goes back to Java with an empty array, not a null one.
    isaAddImageToBuffer('cam', empty);
    assertEq(java.calls('addImageToBuffer')[0][0].bytes, []);
    assertEq(numbers(isaGetImageData('nowhere')), [0, 0, 0, 0, 0, 0]);
    assertEq(isaAddImageToBuffer('nowhere', image(1, 1, 1, 1, 1, [1])), undefined);
    assertEq(java.calls('getImage').length, 3);
    assertEq(java.calls('addImageToBuffer').length, 1);
  )js");
}

// The Java names of adapters are kept for the last few names: more names than are kept, the empty name among them,
// each reach their own adapter, twice over.
TEST_F(ImageSourceAdapter, EachNameReachesItsOwnAdapter) {
  // There are twelve names, and each one's index travels as the orientation, so an image from the
  // wrong adapter is noticed. The byte holds the round, which exposes an image left over from the
  // first pass. All names are added before any is read, so each name is asked for again after
  // eleven others. 'cam' is skipped because SetUp has registered it.
  eval(R"js(
    const names = ['', 'cam'];
    for (let i = 0; i < 10; i++) names.push('source' + i);
    for (const name of names) if (name !== 'cam') java.registerAdapter(name);
    for (let round = 0; round < 2; round++) {
      names.forEach((name, i) => isaAddImageToBuffer(name, image(1, 1, 1, 0, i, [round])));
      names.forEach((name, i) => {
        const got = isaGetImageData(name);
        assertEq([got.orientation, new Uint8Array(got.buffer)[0]], [i, round], JSON.stringify(name));
        got.release();
      });
    }
  )js");
}

// The text depends on the image's content and not on which kind of object carries it.
TEST_F(ImageSourceAdapter, Base64IsTheSameForAHostObjectAndItsPlainEquivalent) {
  // Twelve bytes divide evenly by three, so the text has 16 characters and no padding; bytes 1, 2,
  // 3 give the leading AQID.
  eval(R"js(
    isaAddImageToBuffer('cam', image(2, 2, 6, 5, 90, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]));
    const host = isaGetImageData('cam');
    const text = imageDataToBase64(host);
    assertEq(text, 'AQIDBAUGBwgJCgsM');
    assertEq(imageDataToBase64({width: 2, height: 2, stride: 6, format: 5, orientation: 90, buffer: twelve()}), text);
    assertEq(imageDataToBase64({}), '', 'no text from Java gives ""');
  )js");
}

}  // namespace
