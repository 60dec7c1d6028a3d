/*
 * Builds, inside a test's JS runtime, a table with one row for each library function, then derives
 * from it the same rows grouped by module and a helper that collects the recorded Java calls. The
 * results are left on globalThis, so scripts evaluated later in that runtime can use them. The
 * script needs java, assertEq and plainImage() to exist when it runs. Argument objects are made
 * once per evaluation, so tests that walk the table share them.
 */
#pragma once
// The 23 functions as one table, for the tests of what holds for every one of them (installation_test.cpp,
// all_functions_test.cpp). Evaluated in an ImageFixture's runtime: the arguments use its plainImage().

namespace zel::test {

// Rows must stay in installation order within a module, because filter keeps table order when it
// fills modules. The last column holds argument indexes: [0, 1] for captureFile means both strings
// are compared, while captureFileBytes has [1] because its argument 0 is a buffer. javaCalls skips
// rows whose method is null and joins the rest in table order, not in the order the calls were
// made. A new function needs its own row and a new count in the assertion.
constexpr const char* kFunctionTableJs = R"js(
  globalThis.functions = [
    // [the module that installs it, its name, valid arguments (as many as it declares), the Java method it calls
    //  (null: none that a test can make throw), the arguments whose strings that method receives exactly, in the
    //  same place]
    ['isa', 'imageDataToBase64', [plainImage()], null, []],
    ['isa', 'isaAddImageToBuffer', ['adapter', plainImage()], 'addImageToBuffer', []],
    ['isa', 'isaGetImageData', ['adapter'], 'getImage', []],
    ['lmr', 'captureImageData', [plainImage(), 'template'], 'captureImageDataCalledInJSI', [1]],
    ['lmr', 'lmr_getOriginalImage', ['capture-1'], 'getOriginalImageCalledInJSI', [0]],
    ['lmr', 'getCurrentDeskewedImages', [], null, []],
    ['lmr', 'getCurrentEnhancedImages', [], null, []],
    ['lmr', 'captureFile', ['/file.png', 'template'], 'captureFileCalledInJSI', [0, 1]],
    ['lmr', 'captureFileBytes', [new ArrayBuffer(2), 'template'], 'captureFileBytesCalledInJSI', [1]],
    ['vwr', 'editorView_setOriginalImage', [1, plainImage()], 'setOriginalImageCalledInJSI', []],
    ['utility', 'imageIO_saveToFile', [plainImage(), '/file.png', true], 'saveToFileCalledInJsi', [1]],
    ['utility', 'imageIO_readFromFile', ['/file.png'], 'readFromFileCalledInJsi', [0]],
    ['utility', 'imageIO_readFromMemory', [new ArrayBuffer(1)], 'readFromMemoryCalledInJsi', []],
    ['utility', 'imageIO_saveToMemory', [plainImage(), 1], 'saveToMemoryCalledInJsi', []],
    ['utility', 'imageDrawer_drawOnImage', [plainImage(), [{points: []}], 0, 0], 'drawOnImageCalledInJsi', []],
    ['utility', 'imageProcessor_cropImage', [plainImage(), {}], 'cropImageCalledInJsi', []],
    ['utility', 'imageProcessor_cropAndDeskewImage', [plainImage(), {}, 0, 0, 0], 'cropAndDeskewImageCalledInJsi', []],
    ['utility', 'imageProcessor_adjustBrightness', [plainImage(), 1], 'adjustBrightnessCalledInJsi', []],
    ['utility', 'imageProcessor_adjustContrast', [plainImage(), 1], 'adjustContrastCalledInJsi', []],
    ['utility', 'imageProcessor_filterImage', [plainImage(), 1], 'filterImageCalledInJsi', []],
    ['utility', 'imageProcessor_convertToGray', [plainImage(), 1, 1, 1], 'convertToGrayCalledInJsi', []],
    ['utility', 'imageProcessor_convertToBinaryGlobal', [plainImage(), 1, true], 'convertToBinaryGlobalCalledInJsi',
     []],
    ['utility', 'imageProcessor_convertToBinaryLocal', [plainImage(), 1, 1, true], 'convertToBinaryLocalCalledInJsi',
     []],
  ].map(([module, name, args, method, exact]) => ({module, name, args, method, exact}));
  assertEq(functions.length, 23);
  // The functions of each module, in installation order.
  globalThis.modules = ['isa', 'lmr', 'vwr', 'utility'].map((m) => functions.filter(({module}) => module === m));
  java.registerAdapter('adapter');
  // The Java calls made so far by every function that calls Java.
  globalThis.javaCalls = () => functions.filter(({method}) => method !== null).flatMap(({method}) => java.calls(method));
)js";

}  // namespace zel::test
