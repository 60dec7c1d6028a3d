// The image-manager functions: processing and drawing (geometry converted to Java on the way), and image
// input/output through files and memory.

#include <jsi/jsi.h>

#include "image_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a predefined macro, while Clang can be asked through
// __has_feature, so both ways are tried.
#define ZEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The query has its own nested #if because a preprocessor without __has_feature could not parse
// the call, even behind a defined() test in the same condition.
#define ZEL_TEST_ASAN 1
#endif
#endif
#ifdef ZEL_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace jsi = facebook::jsi;

namespace zel::test {
namespace {

using ImageManager = ImageFixture;

// Kept on globalThis so that the script of a later eval can read the list. The tests script and
// inspect all nine methods together, which exposes a function that calls a neighbour's method.
constexpr const char* kProcessingMethods = R"(
  globalThis.processingMethods = ['drawOnImageCalledInJsi', 'cropImageCalledInJsi', 'cropAndDeskewImageCalledInJsi',
    'adjustBrightnessCalledInJsi', 'adjustContrastCalledInJsi', 'filterImageCalledInJsi', 'convertToGrayCalledInJsi',
    'convertToBinaryGlobalCalledInJsi', 'convertToBinaryLocalCalledInJsi'];
)";

// Each function calls its own method, with the image first and the other arguments in order: integers by the number
// rule, floats rounded to the nearest float, geometry as Points, Quadrilaterals and NVRects.
TEST_F(ImageManager, ProcessingPassesEachArgumentToItsOwnMethod) {
  // Has to run before the script below, which reads processingMethods.
  eval(kProcessingMethods);
  // Integers drop their fraction, clamp to 32 bits and turn NaN into 0: 3.7 gives 3, -2.2 gives
  // -2, 1e12 gives 2147483647. Floats come back as the nearest float, so 0.1 reads
  // 0.10000000149011612 and 1e40 reads Infinity; the expected rows spell non-finite floats as
  // strings. A point without x or y becomes null in its place, an object without points becomes a
  // null quadrilateral, and a rectangle without measuredInPercentage becomes null. Each case
  // resets the record first and then checks all nine methods, so a stray extra call fails too.
  eval(R"(
    const quad = {points: [{x: 3.7, y: -2.2}, {x: 1e12, y: 0}, {x: -1e12, y: NaN}, {x: 0, y: 1}]};
    const quadInJava = {points: [{x: 3, y: -2}, {x: 2147483647, y: 0}, {x: -2147483648, y: 0}, {x: 0, y: 1}]};
    const cases = [
      // [function, arguments after the image, Java method, what it receives after the image]
      [imageDrawer_drawOnImage, [[quad, {}, {points: [{x: 0, y: 0}, {y: 1}, {x: 5}]}, {points: []}], 0xff00ff, 2.9],
       'drawOnImageCalledInJsi', [[quadInJava, null, {points: [{x: 0, y: 0}, null, null]}, {points: []}], 0xff00ff, 2]],
      [imageDrawer_drawOnImage, [[], -2.9, NaN], 'drawOnImageCalledInJsi', [[], -2, 0]],
      [imageProcessor_cropImage, [{left: 10, top: 20, right: 110.5, bottom: 220, measuredInPercentage: false}],
       'cropImageCalledInJsi', [{left: 10, top: 20, right: 110.5, bottom: 220, measuredInPercentage: false}]],
      [imageProcessor_cropImage, [{bottom: NaN, right: 1e40, top: -1e40, left: 0.1, measuredInPercentage: true}],
       'cropImageCalledInJsi',
       [{left: 0.10000000149011612, top: '-Infinity', right: 'Infinity', bottom: 'NaN', measuredInPercentage: true}]],
      [imageProcessor_cropImage, [{left: 1, top: 2, right: 3, bottom: 4}], 'cropImageCalledInJsi', [null]],
      [imageProcessor_cropAndDeskewImage, [quad, 100.7, -5.5, NaN], 'cropAndDeskewImageCalledInJsi',
       [quadInJava, 100, -5, 0]],
      [imageProcessor_cropAndDeskewImage, [{}, 1, 2, 3], 'cropAndDeskewImageCalledInJsi', [null, 1, 2, 3]],
      [imageProcessor_adjustBrightness, [2.9], 'adjustBrightnessCalledInJsi', [2]],
      [imageProcessor_adjustContrast, [-2.9], 'adjustContrastCalledInJsi', [-2]],
      [imageProcessor_filterImage, [NaN], 'filterImageCalledInJsi', [0]],
      [imageProcessor_convertToGray, [0.1, 0.5, 0.25], 'convertToGrayCalledInJsi', [0.10000000149011612, 0.5, 0.25]],
      [imageProcessor_convertToBinaryGlobal, [1e12, true], 'convertToBinaryGlobalCalledInJsi', [2147483647, true]],
      [imageProcessor_convertToBinaryLocal, [-1e12, 3.5, false], 'convertToBinaryLocalCalledInJsi',
       [-2147483648, 3, false]],
    ];
    for (const [fn, args, method, received] of cases) {
      java.reset();
      for (const m of processingMethods) java.returnsNull(m);
      fn(plainImage(), ...args);
      for (const m of processingMethods) {
        assertEq(java.calls(m), m === method ? [[plainImageInJava, ...received]] : [], show(fn) + show(args) + ' ' + m);
      }
    }
  )");
}

// A colour is ARGB as JS writes it: an unsigned 0xAARRGGBB literal, the same number made signed by `| 0`, and
// React Native's signed colour all mean one colour, converted as JS ToInt32 does (modulo 2^32); the thickness keeps
// the number rule.
TEST_F(ImageManager, ColoursAreConvertedAsJsToInt32) {
  // 0xff00c040 is 4278239296; it exceeds the signed range, so 2^32 is subtracted, giving
  // -16728000, and adding or removing whole multiples of 2^32 changes nothing. Fractions go first:
  // 4294967295.5 becomes 4294967295 and then -1. 2 ** 80 is itself a multiple of 2^32 and gives 0,
  // as do NaN and the infinities. The thickness is the same large literal in every case and must
  // clamp to 2147483647, which shows that the two arguments are converted by different rules.
  eval(R"(
    const green = -16728000;  // 0xff00c040 as a signed 32-bit number
    const cases = [
      // [colour, what Java receives]
      [0xff00c040, green], [0xff00c040 | 0, green], [green, green], [0xff00c040 + 2 ** 32, green],
      [0xff00c040 - 2 ** 33, green], [0xffffffff, -1], [0x80000000, -2147483648], [0x7fffffff, 2147483647],
      [2 ** 32, 0], [0x00c040, 0x00c040], [-0x80000001, 0x7fffffff], [1.9, 1], [-1.9, -1], [4294967295.5, -1],
      [NaN, 0], [Infinity, 0], [-Infinity, 0], [-0, 0], [2 ** 80, 0],
    ];
    for (const [colour, received] of cases) {
      java.reset();
      java.returnsNull('drawOnImageCalledInJsi');
      imageDrawer_drawOnImage(plainImage(), [], colour, 0xff00c040);
      assertEq(java.calls('drawOnImageCalledInJsi'), [[plainImageInJava, [], received, 2147483647]], show(colour));
    }
  )");
}

// A location taken from a captured result, with its derived properties, goes back to Java as its points.
TEST_F(ImageManager, CapturedLocationGoesBackAsItsPoints) {
  // The key check comes first to prove that the location really carries the derived properties;
  // the expected objects then hold points alone. The location is sent both as a single
  // quadrilateral and as an element of a list, since the two functions take it in those two forms.
  // Index [0][1] is the argument after the image in the first recorded call.
  eval(R"(
    const location = captureImageData(plainImage(), '').items[0].location;
    assertEq(Object.keys(location), ['points', 'area', 'centrePoint', 'boundingRect']);
    java.returnsNull('cropAndDeskewImageCalledInJsi');
    java.returnsNull('drawOnImageCalledInJsi');
    imageProcessor_cropAndDeskewImage(plainImage(), location, 0, 0, 0);
    imageDrawer_drawOnImage(plainImage(), [location], 0, 0);
    const points = {points: [{x: 0, y: 0}, {x: 3, y: 0}, {x: 3, y: 1}, {x: 0, y: 1}]};
    assertEq(java.calls('cropAndDeskewImageCalledInJsi')[0][1], points);
    assertEq(java.calls('drawOnImageCalledInJsi')[0][1], [points]);
  )");
}

// Without bytes from Java, drawing and cropping still give an image host object; the other seven give undefined.
TEST_F(ImageManager, ResultWithoutBytesFollowsEachFunctionsRule) {
  // Defines processingMethods, which the loop below scripts anew for each case.
  eval(kProcessingMethods);
  // The order of calls matters: indexes 0 and 1 are drawing and cropping, and the rest follow the
  // undefined rule. An image with null bytes still gives those two its numbers (5, 4, 5), while
  // the other seven discard the numbers as well. The last two cases share noBytes because the
  // description of the result is the same for null and for zero bytes; the difference shows in the
  // seven, which return an image for zero bytes.
  eval(R"(
    const image = plainImage();
    const calls = [
      () => imageDrawer_drawOnImage(image, [], 0, 0),
      () => imageProcessor_cropImage(image, {}),
      () => imageProcessor_cropAndDeskewImage(image, {}, 0, 0, 0),
      () => imageProcessor_adjustBrightness(image, 0),
      () => imageProcessor_adjustContrast(image, 0),
      () => imageProcessor_filterImage(image, 0),
      () => imageProcessor_convertToGray(image, 0, 0, 0),
      () => imageProcessor_convertToBinaryGlobal(image, 0, false),
      () => imageProcessor_convertToBinaryLocal(image, 0, 0, false),
    ];
    const noBytes = {...emptyImage, width: 5, height: 4, stride: 5};
    // [what Java returns, the image drawing and cropping give, whether the seven others give undefined]
    const cases = [
      [(m) => java.returnsNull(m), emptyImage, true],
      [(m) => java.returns(m, 'image', 5, 4, 5, 0, 0, 'null'), noBytes, true],
      [(m) => java.returns(m, 'image', 5, 4, 5, 0, 0, ''), noBytes, false],  // zero bytes are still bytes
    ];
    for (const [scriptJava, imageResult, othersUndefined] of cases) {
      processingMethods.forEach(scriptJava);
      calls.forEach((call, i) => {
        const result = call();
        const expected = i < 2 || !othersUndefined ? imageResult : undefined;
        assertEq(result === undefined ? undefined : describe(result), expected, show(call));
      });
    }
  )");
}

// The module's own processing runs on a copy: the input stays as it was, and each result owns its bytes.
TEST_F(ImageManager, ResultsAreNewImagesAndTheInputIsUnchanged) {
  // The input is a single row of three bytes. Brightness adds 5 to each, the filter gives 255
  // minus each, and the crop from 1 to 3 keeps the last two. Drawing writes 99 at point (0, 0),
  // deskewing over x from 0 to 2 keeps the first two, and threshold 20 sends 10 to 0 but 20 to
  // 255, so the limit itself counts as white. Ownership is then tried in both directions:
  // releasing a result leaves the input whole, and releasing the input leaves another result
  // whole.
  eval(R"(
    const input = imageIO_readFromMemory(new Uint8Array([10, 20, 30]).buffer);
    const before = describe(input);
    const results = [
      imageProcessor_adjustBrightness(input, 5),
      imageProcessor_filterImage(input, 0),
      imageProcessor_cropImage(input, {left: 1, top: 0, right: 3, bottom: 1, measuredInPercentage: false}),
      imageDrawer_drawOnImage(input, [{points: [{x: 0, y: 0}]}], 99, 1),
      imageProcessor_cropAndDeskewImage(input, {points: [{x: 0, y: 0}, {x: 2, y: 1}]}, 0, 0, 0),
      imageProcessor_convertToBinaryGlobal(input, 20, false),
    ];
    assertEq(results.map((r) => describe(r).bytes), [[15, 25, 35], [245, 235, 225], [20, 30], [99, 20, 30], [10, 20],
                                                     [0, 255, 255]]);
    assertEq(describe(input), before);
    results[0].release();
    assertEq(results[0].bufferSize, 0);
    assertEq(describe(input), before);
    input.release();
    assertEq(describe(results[1]).bytes, [245, 235, 225]);
  )");
}

// Geometry is converted on a thread that the library attaches itself, where the module classes are found through the
// module's class loader.
TEST_F(ImageManager, ProcessingWorksOnAThreadWithoutAJavaEnvironment) {
  // On a natively created thread there is no Java caller on the stack, so JNI's FindClass searches
  // the system class loader, which does not know an application's classes. Both functions are
  // called because they need different classes: points and a quadrilateral for one, a rectangle
  // for the other. JNI requires a native thread to detach before it exits, hence the check that
  // the thread was not left attached. The answers are scripted before the thread starts, and the
  // records are read after runOnNewThread returns.
  eval(R"(
    const image = plainImage();
    java.returnsNull('cropAndDeskewImageCalledInJsi');
    java.returnsNull('cropImageCalledInJsi');
    runOnNewThread(() => {
      imageProcessor_cropAndDeskewImage(image, {points: [{x: 1, y: 2}]}, 0, 0, 0);
      imageProcessor_cropImage(image, {left: 1, top: 2, right: 3, bottom: 4, measuredInPercentage: true});
    });
    assertEq(lastThreadLeftAttached(), false);
    assertEq(java.calls('cropAndDeskewImageCalledInJsi'), [[plainImageInJava, {points: [{x: 1, y: 2}]}, 0, 0, 0]]);
    assertEq(java.calls('cropImageCalledInJsi'),
             [[plainImageInJava, {left: 1, top: 2, right: 3, bottom: 4, measuredInPercentage: true}]]);
  )");
}

// Per-element references are deleted as the elements are converted (-Xcheck:jni reports a frame that overflows).
TEST_F(ImageManager, LongGeometryKeepsLocalReferencesBounded) {
  // Forty quadrilaterals of forty points make 1600 point objects, far above the 16 local
  // references that JNI guarantees a native method without a further reservation. Each point has
  // its own coordinates, so order is checked as well: the last is x 39, y 61. The last
  // quadrilateral is the one compared because a loss late in the conversion would show there.
  eval(R"(
    const points = Array.from({length: 40}, (_, i) => ({x: i, y: 100 - i}));
    const quads = Array.from({length: 40}, () => ({points}));
    java.returnsNull('drawOnImageCalledInJsi');
    imageDrawer_drawOnImage(plainImage(), quads, 0, 0);
    const received = java.calls('drawOnImageCalledInJsi')[0][1];
    assertEq(received.length, 40);
    assertEq(received[39], {points});
  )");
}

// The paths' exact text: all_functions_test.cpp (StringsReachJavaExactly).
TEST_F(ImageManager, InputOutputArgumentsReachJavaExactly) {
  // Java bytes are signed, so 255 is recorded as -1. An empty ArrayBuffer must arrive as an empty
  // array, not as null. Saving to a file is tried with both flags, so a flag that was fixed or
  // dropped would show, and the format number of saveToMemory follows the integer rule: 3.7 gives
  // 3 and -1e12 gives -2147483648.
  eval(R"(
    const image = plainImage();
    const path = '/tmp/x.png';
    for (const m of ['saveToFileCalledInJsi', 'readFromFileCalledInJsi', 'readFromMemoryCalledInJsi',
                     'saveToMemoryCalledInJsi']) {
      java.returnsNull(m);
    }
    assertEq(imageIO_saveToFile(image, path, true), undefined);
    assertEq(imageIO_saveToFile(image, path, false), undefined);
    imageIO_readFromFile(path);
    imageIO_readFromMemory(new Uint8Array([1, 255, 0]).buffer);
    imageIO_readFromMemory(new ArrayBuffer(0));
    imageIO_saveToMemory(image, 3.7);
    imageIO_saveToMemory(image, -1e12);
    assertEq(java.calls('saveToFileCalledInJsi'), [[plainImageInJava, path, true], [plainImageInJava, path, false]]);
    assertEq(java.calls('readFromFileCalledInJsi'), [[path]]);
    assertEq(java.calls('readFromMemoryCalledInJsi'), [[[1, -1, 0]], [[]]]);
    assertEq(java.calls('saveToMemoryCalledInJsi'), [[plainImageInJava, 3], [plainImageInJava, -2147483648]]);
  )");
}

// Reading differs from most of the processing functions: a null from Java becomes an image of
// zeros rather than undefined, so a caller can read its numbers without checking first.
TEST_F(ImageManager, ReadsGiveImageHostObjectsEvenForNull) {
  // Within the loop the second scripted answer replaces the null one. The reset is needed before
  // the last part, since the scripted answer would otherwise still stand in for the module's own
  // decoding. The source is zeroed before the image is described, so an image that still pointed
  // at the caller's buffer would show 0, 0, 0 instead of 4, 5, 6.
  eval(R"(
    for (const [read, method] of [[() => imageIO_readFromFile('/x'), 'readFromFileCalledInJsi'],
                                  [() => imageIO_readFromMemory(new ArrayBuffer(1)), 'readFromMemoryCalledInJsi']]) {
      java.returnsNull(method);
      assertEq(describe(read()), emptyImage, method);
      java.returns(method, 'image', 2, 1, 2, 4, 270, '7,8');
      assertEq(describe(read()), {width: 2, height: 1, stride: 2, format: 4, orientation: 270, bufferSize: 2,
                                  bytes: [7, 8]}, method);
    }
    // The module's own decoding: one row of the bytes. The result does not depend on the ArrayBuffer afterwards.
    java.reset();
    const bytes = new Uint8Array([4, 5, 6]);
    const image = imageIO_readFromMemory(bytes.buffer);
    bytes.fill(0);
    assertEq(describe(image), {width: 3, height: 1, stride: 3, format: 0, orientation: 0, bufferSize: 3,
                               bytes: [4, 5, 6]});
  )");
}

// A null from Java becomes an ArrayBuffer of length 0, so the result can be used as a buffer in
// every case tried here.
TEST_F(ImageManager, SaveToMemoryGivesAnArrayBufferOfTheJavaBytes) {
  // The further calls and the collection give storage that was reused or freed too early a chance
  // to change under the first buffer, which must still read 1, 2, 255. Writing 9 into it
  // afterwards must leave the second buffer at 10, 20, 200.
  eval(R"(
    java.returns('saveToMemoryCalledInJsi', 'bytes', '1,2,255');
    const first = imageIO_saveToMemory(plainImage(), 0);
    assertEq(first, new Uint8Array([1, 2, 255]).buffer);
    java.returnsNull('saveToMemoryCalledInJsi');
    const none = imageIO_saveToMemory(plainImage(), 0);
    assertEq(none instanceof ArrayBuffer, true);
    assertEq(none.byteLength, 0);
    java.reset();  // the module's own encoding: the image's bytes
    const second = imageIO_saveToMemory(plainImage(), 0);
    assertEq(second, new Uint8Array([10, 20, 200]).buffer);
    imageProcessor_adjustBrightness(plainImage(), 1);
    imageIO_saveToMemory(plainImage(), 0);
    gc();
    assertEq(first, new Uint8Array([1, 2, 255]).buffer, 'after further calls and a collection');
    new Uint8Array(first)[0] = 9;
    assertEq(second, new Uint8Array([10, 20, 200]).buffer, 'each buffer has its own bytes');
  )");
}

#ifdef ZEL_TEST_ASAN
// Compiled for AddressSanitizer builds alone, because the test asks the sanitizer whether an
// address is still allocated.
class SaveToMemoryCollection : public ImageManager {
 protected:
  // The address of the bytes of a saved ArrayBuffer that nothing references once this returns.
  [[gnu::noinline]] const void* saveAndDrop() {
    // The value lives in a frame of its own, which noinline preserves. Inlined into the test, a
    // leftover copy on the stack or in a register could look like a reference to an engine that
    // scans them, and the buffer would survive the collection.
    jsi::Value buffer = eval("imageIO_saveToMemory(plainImage(), 0)");
    // The temporary handles die at the end of this statement and the value on return, so a bare
    // address is all that leaves. The caller may ask about that address but must not read through
    // it.
    return buffer.asObject(rt()).getArrayBuffer(rt()).data(rt());
  }
};

// Freed memory is poisoned under AddressSanitizer: the bytes are live until the engine collects their ArrayBuffer,
// and freed by that collection.
TEST_F(SaveToMemoryCollection, BytesAreFreedWhenTheEngineCollectsTheArrayBuffer) {
  // The answer must not be empty: the test needs a real block of bytes whose address it can
  // follow.
  eval("java.returns('saveToMemoryCalledInJsi', 'bytes', '1,2,3,4,5,6,7,8')");
  // From here on nothing in the test holds the ArrayBuffer.
  const void* bytes = saveAndDrop();
  // Has to come before the collection. It shows that the block outlived the call, so the later
  // result can be put down to gc() and not to bytes freed too early.
  EXPECT_EQ(__asan_address_is_poisoned(bytes), 0);
  gc();
  // The query reads the sanitizer's own records and not the memory, so it is valid for a freed
  // address. Bytes that leaked would still give 0 here. Keep allocations out of the space between
  // the collection and this line, as reused memory would no longer be poisoned.
  EXPECT_EQ(__asan_address_is_poisoned(bytes), 1);
}
#endif

}  // namespace
}  // namespace zel::test
