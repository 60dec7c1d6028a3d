// Scripts that harden or change what every script shares: a global object that takes no new properties, and
// accessors, setters and proxies on the built-in prototypes. The library's calls work on such a runtime from the
// first one on, give the results they give on an untouched runtime, and run none of the script's code.

#include "image_fixture.h"

namespace zel::test {
namespace {

// The global object is made non-extensible, sealed or frozen before the library's first call; a full collection
// inside a call (a getter of the image's buffer) must not take away what the call is using.
class LockedGlobal : public ImageFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(LockedGlobal, EveryCallWorksFromTheFirstOn) {
  eval(std::string("Object.") + GetParam() + "(globalThis);");
  eval(R"(
    const given = {width: 2, height: 1, stride: 2, format: 0, orientation: 0, buffer: new Uint8Array([1, 2]).buffer};
    const expected = imageDataToBase64(given);
    const collecting = {width: 2, height: 1, stride: 2, format: 0, orientation: 0,
                        get buffer() { gc(); return new Uint8Array([1, 2]).buffer; }};
    for (let i = 0; i < 3; i++) assertEq(imageDataToBase64(collecting), expected, 'call ' + i);
    java.returns('adjustBrightnessCalledInJsi', 'image', 2, 1, 2, 0, 0, '7,8');
    const image = imageProcessor_adjustBrightness(collecting, 1);
    gc();
    assertEq(describe(image), {width: 2, height: 1, stride: 2, format: 0, orientation: 0, bufferSize: 2,
                               bytes: [7, 8]});
  )");
}

INSTANTIATE_TEST_SUITE_P(Ways, LockedGlobal, ::testing::Values("preventExtensions", "seal", "freeze"),
                         [](const ::testing::TestParamInfo<const char*>& way) { return std::string(way.param); });

// A script that, before the library's first call, makes ArrayBuffer.prototype.detached a plain value and puts an
// accessor "get" on Object.prototype: the library's look at how to tell a detached buffer does not run it for that
// value's descriptor, and an empty buffer still reaches Java as 0 bytes. (JSI's own runtime data, where an engine
// keeps none of its own, defines a property with a descriptor that reaches such an accessor: not counted here.)
TEST_F(ImageFixture, DetachedAsAPlainValueRunsNoScriptCode) {
  eval(R"(
    let ran = 0;
    Object.defineProperty(ArrayBuffer.prototype, 'detached', {value: 'plain', configurable: true});
    Object.defineProperty(Object.prototype, 'get', {
      get() { if (this.value === 'plain') ran++; return undefined; }, configurable: true});
    java.registerAdapter('cam');
    try {
      isaAddImageToBuffer('cam', {width: 0, height: 0, stride: 0, format: 0, orientation: 0, buffer: new ArrayBuffer(0)});
    } finally {
      delete Object.prototype.get;
      delete ArrayBuffer.prototype.detached;
    }
    assertEq(ran, 0);
    assertEq(java.calls('addImageToBuffer')[0][0].bytes, []);
  )");
}

// Accessors on the indices and "length" of Object.prototype and Array.prototype (and on the names the library's own
// JS could meet), a proxy under Array.prototype and a getter of String.prototype.substring: results small and large
// (read in parts on other threads), images in them and arrays of images are what they are without them, and none of
// these ran inside a call.
class ChangedPrototypes : public ImageFixture {};

TEST_F(ChangedPrototypes, RunNoScriptCodeAndChangeNoResult) {
  eval(R"(
    java.returns('captureImageDataCalledInJSI', 'resultOf', ['fullBarcode'], ['fullTextLine'], ['fullDeskewed'],
                 ['fullParsed'], ['parsedWith', '__proto__', 'length', '0', 'get'], ['fullEnhanced']);
    java.returns('captureFileCalledInJSI', 'mixedResult', 300, 5);
    const routerImages = () => java.setField('currentDeskewedImages', 'images', ['image', 2, 1, 2, 3, 90, '1,2'],
                                             ['image', 1, 1, 1, 0, 0, '9']);
    const image = plainImage();
    // The calls, each on its own line: nothing else runs while the prototypes are changed.
    const call = (i) => {
      if (i === 0) return captureImageData(image, '');
      if (i === 1) return captureFile('a', '');
      return getCurrentDeskewedImages();
    };
    routerImages();
    const expected = [0, 1, 2].map((i) => show(plain(call(i))));
    routerImages();

    // What runs is written into one text: an array would reach the accessors itself.
    let ran = '';
    const undo = new Map();
    const traps = {};
    for (const trap of ['get', 'set', 'has', 'getOwnPropertyDescriptor', 'defineProperty']) {
      traps[trap] = (...args) => { ran += 'proxy ' + trap + '; '; return Reflect[trap](...args); };
    }
    const proxy = new Proxy(Object.prototype, traps);
    const accessor = (target, key) => {
      // Descriptors without a prototype: the accessors below would be read as their parts.
      const before = Object.getOwnPropertyDescriptor(target, key);
      if (before) Object.setPrototypeOf(before, null);
      undo.set(undo.size, () => before ? Object.defineProperty(target, key, before) : delete target[key]);
      Object.defineProperty(target, key, {__proto__: null, configurable: true,
                                          get() { ran += 'get ' + key + '; '; return 'x'; },
                                          set(v) { ran += 'set ' + key + '; '; }});
    };
    for (const key of ['length', 'stack', 'sp', 'value', 'get', 'set', 'writable', 'enumerable', 'configurable'])
      accessor(Object.prototype, key);
    for (let i = 0; i < 8; i++) {
      accessor(Object.prototype, String(i));
      accessor(Array.prototype, String(i));
    }
    accessor(String.prototype, 'substring');
    Object.setPrototypeOf(Array.prototype, proxy);
    const results = {first: call(0), second: call(1), third: call(2)};
    Object.setPrototypeOf(Array.prototype, Object.prototype);
    for (let i = undo.size - 1; i >= 0; i--) undo.get(i)();

    assertEq(ran, '', 'script code that ran inside the calls');
    assertEq(show(plain(results.first)), expected[0], 'a small result');
    assertEq(show(plain(results.second)), expected[1], 'a large result');
    assertEq(show(plain(results.third)), expected[2], 'images of the router');
  )");
}

// The built-ins the library's own JS and the result builders use are those of the runtime's first use of the
// library, whichever function that was: replaced after it, before any result or plain image was made, they neither
// run inside a call nor change what it gives.
class ReplacedBuiltIns : public ImageFixture {};

TEST_F(ReplacedBuiltIns, AfterTheFirstCallNeitherRunNorChangeAResult) {
  eval(R"(
    const routerImages = () => java.setField('currentDeskewedImages', 'images', ['image', 2, 1, 2, 3, 90, '1,2']);
    java.returns('captureImageDataCalledInJSI', 'resultOf', ['fullBarcode'], ['fullDeskewed'], ['fullParsed']);
    const image = plainImage();
    const calls = () => [captureImageData(image, ''), getCurrentDeskewedImages()];
    isaGetImageData('no such source');  // the runtime's first use of the library

    let ran = '';
    const replaced = [[Object, 'defineProperty'], [Object, 'setPrototypeOf'], [Object, 'getOwnPropertyDescriptor'],
                      [String.prototype, 'substring'], [Array.prototype, 'slice'], [globalThis, 'BigInt'],
                      [globalThis, 'Float64Array']].map(([owner, name]) => {
      const original = owner[name];
      owner[name] = function (...args) {
        ran += name + '; ';
        return new.target ? new original(...args) : original.apply(this, args);
      };
      return () => { owner[name] = original; };
    });
    routerImages();
    const made = calls();
    replaced.forEach((undo) => undo());

    assertEq(ran, '', 'replaced built-ins that ran inside the calls');
    routerImages();
    assertEq(show(plain(made)), show(plain(calls())), 'the results with the built-ins replaced');
  )");
}

}  // namespace
}  // namespace zel::test
