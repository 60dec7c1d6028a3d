// Image host objects as JS sees them: fields, the number rule, buffer views and their lifetime, release().

#include "harness.h"

namespace {

class ImageHostObject : public zel::test::ZelTest {
  void SetUp() override {
    // The helpers are put on `globalThis` so that the later eval calls of a test find them. The 12
    // bytes are 2 rows of stride 6.
    ZelTest::SetUp();
    // `newImage()` gives a new image host object that owns a copy of 12 bytes 1..12 (2x2, stride 6, format 5, 90°).
    eval(R"js(
      java.registerAdapter('cam');
      java.returns('getImage', 'image', 2, 2, 6, 5, 90, '1,2,3,4,5,6,7,8,9,10,11,12');
      globalThis.newImage = () => isaGetImageData('cam');
      globalThis.bytesOf = (buffer) => Array.from(new Uint8Array(buffer));
    )js");
  }
};

TEST_F(ImageHostObject, ReadsItsFieldsAndListsItsPropertiesInOrder) {
  // `bufferSize` can be read but is not among the listed keys, so code that copies an image by its
  // keys does not get it. A name the image does not know reads as undefined instead of throwing.
  eval(R"js(
    const image = newImage();
    assertEq([image.width, image.height, image.stride, image.format, image.orientation, image.bufferSize],
             [2, 2, 6, 5, 90, 12]);
    assertEq(Object.keys(image), ['width', 'height', 'stride', 'format', 'orientation', 'buffer', 'release']);
    assertEq(bytesOf(image.buffer), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    assertEq([image.nothing, typeof image.release, image.release.name, image.release.length],
             [undefined, 'function', 'release', 0]);
  )js");
}

TEST_F(ImageHostObject, EmptyImageReadsZeroesAndAnEmptyBuffer) {
  // An adapter name that was not registered still gives an image object, so its fields can be read
  // without a null check first.
  eval(R"js(
    const image = isaGetImageData('no such adapter');
    assertEq([image.width, image.height, image.stride, image.format, image.orientation, image.bufferSize],
             [0, 0, 0, 0, 0, 0]);
    assertEq(image.buffer.byteLength, 0);
  )js");
}

TEST_F(ImageHostObject, NumericWritesFollowTheNumberRule) {
  // The rule cuts the fraction towards zero, turns NaN into 0 and clamps to the signed 32-bit
  // range: -3.9 gives -3 and 1e10 gives 2147483647. Each case takes a new image, so a value left
  // by an earlier write cannot pass for the stored one. A value that is not a number, even the
  // text '5', throws and leaves the field at 7.
  eval(R"js(
    const cases = [[3.9, 3], [-3.9, -3], [NaN, 0], [1e10, 2147483647], [-1e10, -2147483648], [Infinity, 2147483647],
                   [-Infinity, -2147483648], [2147483647.9, 2147483647], [-0, 0], [7, 7]];
    for (const name of ['width', 'height', 'stride', 'format', 'orientation']) {
      for (const [written, stored] of cases) {
        const image = newImage();
        image[name] = written;
        assertEq(image[name], stored, name + ' = ' + written);
      }
    }
    const image = newImage();
    image.width = 7;
    assertEq(image.height, 2, 'one write changes one field');
    for (const bad of [undefined, '5', true, {}]) {
      assertThrows(() => { image.width = bad; }, `An image's "width" must be a number, got `);
      assertEq(image.width, 7);
    }
  )js");
}

TEST_F(ImageHostObject, WritesToOtherNamesAreIgnored) {
  // These writes neither throw nor take effect, unlike a wrong value for a numeric field or for
  // `buffer`, which throws.
  eval(R"js(
    const image = newImage();
    const release = image.release;
    image.bufferSize = 99;
    image.release = 5;
    image.somethingElse = 1;
    assertEq([image.bufferSize, typeof image.release, image.somethingElse], [12, 'function', undefined]);
  )js");
}

// "buffer" hands back one ArrayBuffer, collections or not, until release(); after it, none of the old bytes.
TEST_F(ImageHostObject, BufferReadsGiveOneViewUntilRelease) {
  // The image compared with has a buffer and no numbers, so the equality holds only while the
  // base64 text depends on the bytes alone. After release() the image reads an empty buffer, while
  // `second` keeps its 12 bytes.
  eval(R"js(
    const image = newImage();
    const first = image.buffer;
    new Uint8Array(first)[0] = 200;
    gc();
    const second = image.buffer;
    assertEq(second === first, true);
    // Native code (and so Java) sees the write too.
    assertEq(imageDataToBase64(image), imageDataToBase64({buffer: new Uint8Array(
        [200, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]).buffer}));
    image.release();
    assertEq(image.buffer === second, false);
    assertEq([image.buffer.byteLength, second.byteLength], [0, 12]);
  )js");
}

TEST_F(ImageHostObject, ReleaseEmptiesTheImageOnceAndKeepsItsNumbers) {
  // Only the bytes go: `bufferSize` falls from 12 to 0 and the five numbers stay. The second
  // release() finds nothing to free and must return quietly.
  eval(R"js(
    const image = newImage();
    assertEq(image.release(), undefined);
    assertEq([image.width, image.height, image.stride, image.format, image.orientation, image.bufferSize],
             [2, 2, 6, 5, 90, 0]);
    assertEq(image.buffer.byteLength, 0);
    assertEq(image.release(), undefined);
    assertEq(image.bufferSize, 0);
  )js");
}

// Views share the bytes with their image: they stay readable after release() and after the image is collected, and
// a release function outliving its image does nothing.
TEST_F(ImageHostObject, ViewsOutliveReleaseAndCollection) {
  // Two orders are covered. The first image is released and then dropped, the second is dropped
  // without a release, so `otherRelease` is first called when its image may be gone. Writing 42
  // through `view` after the release shows that the view still has usable memory, and
  // `otherView[11]` checks the last of the 12 bytes.
  eval(R"js(
    let image = newImage();
    const view = new Uint8Array(image.buffer);
    const release = image.release;
    image.release();
    gc();
    assertEq(Array.from(view), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    view[1] = 42;
    let other = newImage();
    const otherView = new Uint8Array(other.buffer);
    const otherRelease = other.release;
    image = null;
    other = null;
    gc();
    assertEq(otherRelease(), undefined);
    assertEq(release(), undefined);
    assertEq([view[1], otherView[11]], [42, 12]);
  )js");
}

// "release" is one function per image, read after read, that releases its own image even when called on its own.
TEST_F(ImageHostObject, ReleaseIsOneFunctionPerImage) {
  // Both ways of calling without the image as `this` are tried, so the function must know its
  // image by itself. Releasing the first leaves the copy at 12 bytes.
  eval(R"js(
    const image = newImage();
    const release = image.release;
    gc();
    assertEq(image.release === release, true);
    const copy = newImage();
    assertEq(copy.release === release, false);
    release();
    assertEq([image.bufferSize, copy.bufferSize], [0, 12]);
    copy.release.call(undefined);
    assertEq(copy.bufferSize, 0);
  )js");
}

TEST_F(ImageHostObject, WritingBufferBorrowsTheArrayBuffer) {
  // The assigned bytes equal the image's own 1..12, so it is the later write of 77 that tells
  // borrowing from copying. Releasing gives up the image's hold on the ArrayBuffer without
  // emptying or detaching it.
  eval(R"js(
    const image = newImage();
    const bytes = new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    image.buffer = bytes.buffer;
    assertEq(image.bufferSize, 12);
    bytes[0] = 77;
    assertEq(new Uint8Array(image.buffer)[0], 77);
    assertEq(imageDataToBase64(image), imageDataToBase64({buffer: bytes.buffer}));
    image.release();
    assertEq([bytes.byteLength, bytes[0], bytes[11]], [12, 77, 12], 'release leaves borrowed bytes alone');
  )js");
}

TEST_F(ImageHostObject, BorrowedBufferStaysReachableThroughTheImage) {
  // The script keeps no reference to the ArrayBuffer, so only the image can keep it alive through
  // the collection. Three bytes make four base64 characters without padding.
  eval(R"js(
    const image = newImage();
    image.buffer = new Uint8Array([9, 8, 7]).buffer;
    gc();
    assertEq(bytesOf(image.buffer), [9, 8, 7]);
    assertEq(imageDataToBase64(image), 'CQgH');
  )js");
}

// The image holds the borrowed ArrayBuffer; collecting the image lets go of it during the collection.
TEST_F(ImageHostObject, CollectingAnImageThatBorrowsABufferLeavesTheBufferIntact) {
  // Only the views are kept, so the images become garbage while their ArrayBuffers stay in use.
  // Each buffer is filled with its own index, so a freed or mixed-up buffer shows in the first or
  // last byte.
  eval(R"js(
    const views = [];
    for (let i = 0; i < 50; i++) {
      const image = newImage();
      image.buffer = new Uint8Array(64).fill(i).buffer;
      views.push(new Uint8Array(image.buffer));
    }
    gc();
    gc();
    views.forEach((view, i) => assertEq([view.length, view[0], view[63]], [64, i, i]));
  )js");
}

TEST_F(ImageHostObject, WritingBufferRejectsWhatIsNotAnArrayBuffer) {
  // A typed array is refused although it has an ArrayBuffer behind it: callers must pass its
  // `.buffer`. The check comes before any change, so after three failed writes the image still has
  // its own 12 bytes.
  eval(R"js(
    const image = newImage();
    assertThrows(() => { image.buffer = 5; }, "An image's buffer must be an ArrayBuffer, got a number");
    assertThrows(() => { image.buffer = {}; }, "An image's buffer must be an ArrayBuffer, got an object");
    assertThrows(() => { image.buffer = new Uint8Array(4); }, "An image's buffer must be an ArrayBuffer, got an object");
    assertEq(image.bufferSize, 12);
  )js");
}

}  // namespace
