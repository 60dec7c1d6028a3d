// What holds for every one of the 23 functions (function_table.h): a Java exception becomes a JS error that carries
// the Java class and message and leaves nothing pending; a string reaches Java exactly; a missing argument, and an
// argument of the wrong kind, raise an error that says where (function, argument and what it is, property or
// element) before the Java method is called.

#include <memory>

#include "function_table.h"
#include "image_fixture.h"

namespace zel::test {
namespace {

using AllFunctions = ImageFixture;

// Each function that has a Java method is called twice, once with that method throwing and once
// with it returning null. The second call is the real check that nothing stayed pending: it goes
// through the same JNI path and has to reach Java again.
TEST_F(AllFunctions, JavaExceptionBecomesAJsErrorAndLeavesNothingPending) {
  // The next script loops over `functions`, which this one defines, so it has to run first and in
  // the same runtime.
  eval(kFunctionTableJs);
  // An entry whose method is null calls no Java method that could be made to throw, so it is
  // skipped. The pattern is anchored at both ends: the message starts with the function's name and
  // ends with the Java message, so a stack trace or other text after it fails the test. The
  // recorded calls survive java.returnsNull, which is why the count goes from 1 to 2. A count of 2
  // after the first call would mean that the library had tried the throwing method again.
  eval(R"(
    for (const {name, args, method} of functions) {
      if (method === null) continue;
      java.throws(method, 'java.lang.IllegalStateException', 'boom in ' + name);
      const error = assertThrows(() => globalThis[name](...args),
                                 new RegExp('^' + name + ': .*java\\.lang\\.IllegalStateException: boom in ' + name + '$'));
      assertEq(error instanceof Error, true, name);
      assertEq(java.calls(method).length, 1, name);
      // The next call of the same function goes through.
      java.returnsNull(method);
      globalThis[name](...args);
      assertEq(java.calls(method).length, 2, name);
    }
  )");
  // Asks the JVM directly, after the whole loop and before the next script calls Java again, since
  // JNI allows only a few functions while an exception is pending. The exception in that script is
  // raised by the Java method's own code for a width of -1, not arranged through java.throws.
  EXPECT_FALSE(env()->ExceptionCheck());
  // A static method of the Java half that throws.
  eval(R"(
    const bytes = new Uint8Array([1, 2, 3]).buffer;
    assertThrows(() => imageDataToBase64({width: -1, height: 1, buffer: bytes}),
                 /^imageDataToBase64: imageData2base64 threw java\.lang\.IllegalArgumentException: /);
  )");
}

// Every string argument that reaches Java reaches it as its exact UTF-16 code units, NUL, pairs and lone surrogates
// included, and changes nothing else the method receives.
TEST_F(AllFunctions, StringsReachJavaExactly) {
  // Supplies each function's valid `args` and its `exact` list, the positions of the strings that
  // must arrive unchanged.
  eval(kFunctionTableJs);
  // A first call with the valid arguments records what Java receives. Each later call replaces one
  // string, and the expected parameters are that record with the same position replaced, so an
  // index in `exact` has to mean the same place in the JS and the Java argument lists. The texts
  // hold what a conversion through UTF-8 loses or alters: a lone surrogate has no UTF-8 form, and
  // JNI's modified UTF-8 writes NUL and pairs differently. With 6 texts, 7 * 6 - 1 = 41 checks
  // must run; the count keeps an empty `exact` list from passing unnoticed.
  eval(R"(
    const texts = ['', 'tmpl', 'A\u0000\u00e9\ud83d\ude00\udc00z', 'h\u00e9\u0000\ud83d\ude00\udc00',
                   '/sd/\u00e9t\u00e9/\ud83d\ude00\ud800.jpg', '/tmp/p\u00e9\u0000\ud83d\ude00\udc00/x.png'];
    let checked = 0;
    for (const {name, args, method, exact} of functions) {
      if (exact.length === 0) continue;
      java.returnsNull(method);
      globalThis[name](...args);
      const valid = java.calls(method).pop();
      for (const at of exact) {
        for (const text of texts) {
          // An empty id is not asked of Java (router_images_test.cpp).
          if (name === 'lmr_getOriginalImage' && text === '') continue;
          const given = args.slice();
          given[at] = text;
          globalThis[name](...given);
          const expected = valid.slice();
          expected[at] = text;
          assertEq(java.calls(method).pop(), expected, name + ', argument ' + at);
          checked++;
        }
      }
    }
    assertEq(checked, 7 * texts.length - 1);  // 7 string arguments reach a Java method
  )");
}

// Arguments are left off from the end, so a function of three is called with 0, 1 and 2 of them,
// and one that takes none only has its `length` checked. No Java method is given a result here, as
// none may be reached.
TEST_F(AllFunctions, MissingArgumentRaisesBeforeAnyJavaCall) {
  eval(kFunctionTableJs);
  // The string given to assertThrows only has to occur within the message, so the start of the
  // message is checked separately. The position itself is left open because some functions read
  // their arguments out of order: editorView_setOriginalImage, for one, decodes argument 1 before
  // argument 0. The recorded calls are compared after all the short calls of a function, so a
  // single early call into Java by one of them is enough to fail.
  eval(R"(
    for (const {name, args, method} of functions) {
      const fn = globalThis[name];
      assertEq(fn.length, args.length, name);
      for (let given = 0; given < args.length; given++) {
        // The position reported is the first missing one the body reads, not always position `given`.
        const error = assertThrows(() => fn(...args.slice(0, given)), ` is missing (${given} given)`);
        assertEq(error.message.startsWith(name + ': argument '), true, error.message);
      }
      if (method !== null) assertEq(java.calls(method), [], name);
    }
  )");
}

// The messages are compared whole, so changing the wording, a label in parentheses or the order in
// which arguments are read means changing the cases here as well.
TEST_F(AllFunctions, WrongKindsSayWhereAndCallNoJava) {
  // A script cannot make a host object itself, so this one is set from C++ before the cases use
  // it. The base class answers undefined for every property, so reading its properties would not
  // show that it is no image; that takes a look at the type of the host object.
  rt().global().setProperty(
      rt(), "foreignHostObject",
      facebook::jsi::Object::createFromHostObject(rt(), std::make_shared<facebook::jsi::HostObject>()));
  eval(kFunctionTableJs);
  // A path in a message quotes properties and puts element indices in brackets:
  // [1]."points"[0]."y" is the second quadrilateral's first point, reached because the empty
  // points before it and the x of 1 are accepted. A property that is absent is not reported, while
  // one present as undefined is: {height: '480'} has no width and fails on height, but {width:
  // undefined} fails on width. assertThrows accepts a message that merely contains the text, hence
  // the assertEq after it. The last line covers every case at once.
  eval(R"(
    const image = plainImage();
    const rect = {left: 0, top: 0, right: 1, bottom: 1, measuredInPercentage: false};
    const cases = [
      // [call, the whole message]
      [() => imageDataToBase64('image'), 'imageDataToBase64: argument 0 (image) must be an object, got a string'],
      [() => imageDataToBase64({width: undefined}),
       'imageDataToBase64: argument 0 (image): "width" must be a number, got undefined'],
      [() => imageDataToBase64({height: '480'}),
       'imageDataToBase64: argument 0 (image): "height" must be a number, got a string'],
      [() => imageDataToBase64({format: true}),
       'imageDataToBase64: argument 0 (image): "format" must be a number, got a boolean'],
      [() => imageDataToBase64({buffer: 5}),
       'imageDataToBase64: argument 0 (image): "buffer" must be an ArrayBuffer, got a number'],
      [() => imageDataToBase64({buffer: new Uint8Array(4)}),
       'imageDataToBase64: argument 0 (image): "buffer" must be an ArrayBuffer, got an object'],
      [() => imageDataToBase64(foreignHostObject),
       'imageDataToBase64: argument 0 (image) must be an image, got a host object of another kind'],
      [() => isaAddImageToBuffer(5, image), 'isaAddImageToBuffer: argument 0 (adapter name) must be a string, got a number'],
      [() => isaAddImageToBuffer('adapter', null), 'isaAddImageToBuffer: argument 1 (image) must be an object, got null'],
      [() => isaGetImageData(() => 1), 'isaGetImageData: argument 0 (adapter name) must be a string, got a function'],
      [() => captureImageData(7, 8), 'captureImageData: argument 0 (image) must be an object, got a number'],
      [() => captureImageData({width: 1, buffer: [1]}, ''),
       'captureImageData: argument 0 (image): "buffer" must be an ArrayBuffer, got an array'],
      [() => captureImageData(image, 8), 'captureImageData: argument 1 (template name) must be a string, got a number'],
      [() => lmr_getOriginalImage(5),
       'lmr_getOriginalImage: argument 0 (original image hash id) must be a string, got a number'],
      [() => captureFile(7, ''), 'captureFile: argument 0 (file path) must be a string, got a number'],
      [() => captureFileBytes({}, ''), 'captureFileBytes: argument 0 (file bytes) must be an ArrayBuffer, got an object'],
      [() => captureFileBytes(new ArrayBuffer(1), null),
       'captureFileBytes: argument 1 (template name) must be a string, got null'],
      // The image is decoded first, so with both wrong its error is the one raised.
      [() => editorView_setOriginalImage('id', 'image'),
       'editorView_setOriginalImage: argument 1 (image) must be an object, got a string'],
      [() => editorView_setOriginalImage(image, image),
       'editorView_setOriginalImage: argument 0 (view id) must be a number, got an object'],
      [() => imageIO_saveToFile(image, 5, true), 'imageIO_saveToFile: argument 1 (file path) must be a string, got a number'],
      [() => imageIO_saveToFile(image, '/p', 0), 'imageIO_saveToFile: argument 2 (overwrite) must be a boolean, got a number'],
      [() => imageIO_readFromFile(null), 'imageIO_readFromFile: argument 0 (file path) must be a string, got null'],
      [() => imageIO_readFromMemory('bytes'),
       'imageIO_readFromMemory: argument 0 (file bytes) must be an ArrayBuffer, got a string'],
      [() => imageIO_saveToMemory(image, '1'), 'imageIO_saveToMemory: argument 1 (file format) must be a number, got a string'],
      [() => imageDrawer_drawOnImage(image, {length: 0}, 0, 0),
       'imageDrawer_drawOnImage: argument 1 (quadrilaterals) must be an array, got an object'],
      [() => imageDrawer_drawOnImage(image, [5], 0, 0),
       'imageDrawer_drawOnImage: argument 1 (quadrilaterals): [0] must be an object, got a number'],
      [() => imageDrawer_drawOnImage(image, [{points: []}, {points: [{x: 1, y: 'a'}]}], 0, 0),
       'imageDrawer_drawOnImage: argument 1 (quadrilaterals): [1]."points"[0]."y" must be a number, got a string'],
      [() => imageDrawer_drawOnImage(image, [], '0', 0),
       'imageDrawer_drawOnImage: argument 2 (color) must be a number, got a string'],
      [() => imageProcessor_cropImage(image, 5),
       'imageProcessor_cropImage: argument 1 (rectangle) must be an object, got a number'],
      [() => imageProcessor_cropImage(image, {...rect, right: '1'}),
       'imageProcessor_cropImage: argument 1 (rectangle): "right" must be a number, got a string'],
      [() => imageProcessor_cropImage(image, {...rect, measuredInPercentage: 1}),
       'imageProcessor_cropImage: argument 1 (rectangle): "measuredInPercentage" must be a boolean, got a number'],
      [() => imageProcessor_cropAndDeskewImage(image, {points: {}}, 0, 0, 0),
       'imageProcessor_cropAndDeskewImage: argument 1 (quadrilateral): "points" must be an array, got an object'],
      [() => imageProcessor_cropAndDeskewImage(image, {points: [null]}, 0, 0, 0),
       'imageProcessor_cropAndDeskewImage: argument 1 (quadrilateral): "points"[0] must be an object, got null'],
      [() => imageProcessor_cropAndDeskewImage(image, {points: [{x: undefined, y: 0}]}, 0, 0, 0),
       'imageProcessor_cropAndDeskewImage: argument 1 (quadrilateral): "points"[0]."x" must be a number, got undefined'],
      [() => imageProcessor_cropAndDeskewImage(image, {}, 0, 0, true),
       'imageProcessor_cropAndDeskewImage: argument 4 (padding) must be a number, got a boolean'],
      [() => imageProcessor_adjustBrightness(5, 1),
       'imageProcessor_adjustBrightness: argument 0 (image) must be an object, got a number'],
      [() => imageProcessor_adjustContrast(image, Symbol('c')),
       'imageProcessor_adjustContrast: argument 1 (contrast) must be a number, got a symbol'],
      [() => imageProcessor_filterImage(image, 1n),
       'imageProcessor_filterImage: argument 1 (filter) must be a number, got a bigint'],
      [() => imageProcessor_convertToGray(image, 1, '0.5', 0),
       'imageProcessor_convertToGray: argument 2 (green weight) must be a number, got a string'],
      [() => imageProcessor_convertToBinaryGlobal(image, 1, 1),
       'imageProcessor_convertToBinaryGlobal: argument 2 (invert) must be a boolean, got a number'],
      [() => imageProcessor_convertToBinaryLocal(image, [], 1, true),
       'imageProcessor_convertToBinaryLocal: argument 1 (block size) must be a number, got an array'],
      [() => captureImageData(image), 'captureImageData: argument 1 (template name) is missing (1 given)'],
    ];
    for (const [call, message] of cases) {
      const error = assertThrows(call, message);
      assertEq(error.message, message);
    }
    assertEq(javaCalls(), []);
  )");
}

// An image or file of 0 bytes reaches Java as a 0-length array on every engine, however JS made its empty
// ArrayBuffer (an engine may give an empty one no data pointer), and never as null; an image of 0 bytes that comes
// back from Java is an image of 0 bytes in JS.
TEST_F(AllFunctions, EmptyBytesReachJavaAsEmptyArrays) {
  eval(kFunctionTableJs);
  // Each value is made before returnsNull and the tested call, because hostWith goes through
  // Java's getImage itself. Bare buffers are wrapped in an image of zeros for the image functions;
  // host images are skipped for the two functions that take file bytes, which leaves them 3 of the
  // 5 values, so 70 + 6 = 76 checks. The search for the received parameter also stops at null for
  // file bytes, so a null in place of an empty array fails the comparison. Object(p) is there
  // because `in` throws on a plain number or string.
  eval(R"(
    const numbers = {width: 0, height: 0, stride: 0, format: 0, orientation: 0};
    const hostWith = (buffer) => {
      java.returns('getImage', 'image', 0, 0, 0, 0, 0, '');
      const image = isaGetImageData('adapter');
      if (buffer !== undefined) image.buffer = buffer;
      return image;
    };
    const empties = [
      // [what, a JS value with no bytes: an ArrayBuffer for the functions that take file bytes, else an image]
      ['new ArrayBuffer(0)', () => new ArrayBuffer(0)],
      ['an emptied slice', () => new ArrayBuffer(4).slice(4)],
      ["an empty array's buffer", () => new Uint8Array(0).buffer],
      ['an image host object of 0 bytes', () => hostWith(undefined)],
      ['an image host object given an empty buffer', () => hostWith(new ArrayBuffer(0))],
    ];
    const asImage = (value) => value instanceof ArrayBuffer ? {...numbers, buffer: value} : value;
    let checked = 0;
    for (const {name, args, method} of functions) {
      if (method === null) continue;
      args.forEach((arg, at) => {
        const takesImage = arg !== null && typeof arg === 'object' && 'buffer' in arg;
        if (!takesImage && !(arg instanceof ArrayBuffer)) return;
        for (const [what, make] of empties) {
          const value = make();
          if (!takesImage && !(value instanceof ArrayBuffer)) continue;
          const given = args.slice();
          given[at] = takesImage ? asImage(value) : value;
          java.returnsNull(method);
          globalThis[name](...given);
          const calls = java.calls(method);
          // Java's parameters need not be in the JS order: the image is the one with bytes, file bytes the array.
          const received = calls[calls.length - 1].find((p) => takesImage ? p !== null && 'bytes' in Object(p)
                                                                          : Array.isArray(p) || p === null);
          assertEq(takesImage ? received.bytes : received, [], name + ', ' + what);
          checked++;
        }
      });
    }
    assertEq(checked, 14 * 5 + 2 * 3);  // 14 functions take an image, 2 take file bytes
    const back = hostWith(undefined);
    assertEq([back.bufferSize, back.buffer.byteLength], [0, 0]);
  )");
}

}  // namespace
}  // namespace zel::test
