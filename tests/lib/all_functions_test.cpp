// What holds for every one of the 23 functions: a Java exception becomes a JS error that carries the Java class and
// message and leaves nothing pending, and a missing argument raises before any Java call.

#include "image_fixture.h"

namespace zel::test {
namespace {

using AllFunctions = ImageFixture;

constexpr const char* kFunctions = R"(
  globalThis.functions = [
    // [name, valid arguments, the Java method it calls (null: none that a test can make throw)]
    ['imageDataToBase64', [plainImage()], null],
    ['isaAddImageToBuffer', ['adapter', plainImage()], 'addImageToBuffer'],
    ['isaGetImageData', ['adapter'], 'getImage'],
    ['captureImageData', [plainImage(), 'template'], 'captureImageDataCalledInJSI'],
    ['lmr_getOriginalImage', ['capture-1'], 'getOriginalImageCalledInJSI'],
    ['getCurrentDeskewedImages', [], null],
    ['getCurrentEnhancedImages', [], null],
    ['captureFile', ['/file.png', 'template'], 'captureFileCalledInJSI'],
    ['captureFileBytes', [new ArrayBuffer(2), 'template'], 'captureFileBytesCalledInJSI'],
    ['editorView_setOriginalImage', [1, plainImage()], 'setOriginalImageCalledInJSI'],
    ['imageIO_saveToFile', [plainImage(), '/file.png', true], 'saveToFileCalledInJsi'],
    ['imageIO_readFromFile', ['/file.png'], 'readFromFileCalledInJsi'],
    ['imageIO_readFromMemory', [new ArrayBuffer(1)], 'readFromMemoryCalledInJsi'],
    ['imageIO_saveToMemory', [plainImage(), 1], 'saveToMemoryCalledInJsi'],
    ['imageDrawer_drawOnImage', [plainImage(), [{points: []}], 0, 0], 'drawOnImageCalledInJsi'],
    ['imageProcessor_cropImage', [plainImage(), {}], 'cropImageCalledInJsi'],
    ['imageProcessor_cropAndDeskewImage', [plainImage(), {}, 0, 0, 0], 'cropAndDeskewImageCalledInJsi'],
    ['imageProcessor_adjustBrightness', [plainImage(), 1], 'adjustBrightnessCalledInJsi'],
    ['imageProcessor_adjustContrast', [plainImage(), 1], 'adjustContrastCalledInJsi'],
    ['imageProcessor_filterImage', [plainImage(), 1], 'filterImageCalledInJsi'],
    ['imageProcessor_convertToGray', [plainImage(), 1, 1, 1], 'convertToGrayCalledInJsi'],
    ['imageProcessor_convertToBinaryGlobal', [plainImage(), 1, true], 'convertToBinaryGlobalCalledInJsi'],
    ['imageProcessor_convertToBinaryLocal', [plainImage(), 1, 1, true], 'convertToBinaryLocalCalledInJsi'],
  ];
  assertEq(functions.length, 23);
  java.registerAdapter('adapter');
)";

TEST_F(AllFunctions, JavaExceptionBecomesAJsErrorAndLeavesNothingPending) {
  eval(kFunctions);
  eval(R"(
    for (const [name, args, method] of functions) {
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
  EXPECT_FALSE(env()->ExceptionCheck());
}

TEST_F(AllFunctions, MissingArgumentRaisesBeforeAnyJavaCall) {
  eval(kFunctions);
  eval(R"(
    for (const [name, args, method] of functions) {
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

}  // namespace
}  // namespace zel::test
