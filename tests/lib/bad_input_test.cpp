// Bad input from JS never crashes or corrupts anything: every function, given values of every kind in every
// position (including objects whose properties throw, re-enter the library or release the image being passed), either
// returns or raises a JS Error, leaves no Java exception pending and makes the JVM report no JNI misuse.

#include <jsi/jsi.h>

#include <memory>

#include "image_fixture.h"

namespace jsi = facebook::jsi;

namespace zel::test {
namespace {

// Calls every function with one odd value at a time and good values in the other positions, and
// accepts either a return or a JS Error. The set-up adds a host object of a foreign kind to the
// globals, the script builds the rest of the values and makes the calls, and the Java side is
// checked once they are all done.
class BadInput : public ImageFixture {
  void SetUp() override {
    // googletest calls only the most derived SetUp, so without this line the fixture's own set-up
    // would be skipped.
    ImageFixture::SetUp();
    rt().global().setProperty(rt(), "foreignHostObject",
                              jsi::Object::createFromHostObject(rt(), std::make_shared<jsi::HostObject>()));
  }
};

// The functions are found by their names on the global object, and the count of 23 catches one
// that is missing or that the pattern does not match. A throw of anything but an Error leaves the
// catch block as a new error and so fails the script.
TEST_F(BadInput, EveryFunctionRaisesOrReturnsForValuesOfEveryKind) {
  // With 35 values, a function of three arguments gets 105 calls; one that declares none still
  // gets 35, each with a surplus argument. The object named releasing frees host from inside a
  // getter, so host is a live image only until a call first reads that object's width or points,
  // and a released one from then on. The last check wants some calls to raise and some to return,
  // since a run where all did the same would prove little.
  eval(R"JS(
    java.registerAdapter('cam');
    isaAddImageToBuffer('cam', plainImage());
    const host = isaGetImageData('cam');
    const released = (() => { isaAddImageToBuffer('cam', plainImage()); const i = isaGetImageData('cam'); i.release(); return i; })();
    const throwing = new Proxy({}, {has() { throw new Error('has trap'); }, get() { throw new Error('get trap'); }});
    const reentrant = {get width() { imageDataToBase64(plainImage()); captureFile('a', 'b'); return 2; },
                       get x() { return imageProcessor_adjustBrightness(plainImage(), 1).width; }, y: 1,
                       get points() { return [this]; }, get left() { getCurrentDeskewedImages(); return 1; },
                       top: 0, right: 1, bottom: 1, measuredInPercentage: false};
    const releasing = {get width() { host.release(); return 1; }, get buffer() { return host.buffer; },
                       get points() { host.release(); return []; }};
    const values = [undefined, null, true, 0, -1, NaN, 1e300, -1e300, 2 ** 53, '', 'text', '\u0000\ud800', 10n, Symbol('s'),
                    {}, [], [{}], [null], [[]], new ArrayBuffer(0), new ArrayBuffer(3), new Uint8Array(2),
                    () => 1, host, released, foreignHostObject, throwing, reentrant, releasing,
                    {width: 'x'}, {buffer: {}}, {points: 5}, {points: [5]}, {points: [{x: 'a', y: 1}]},
                    {left: 1, top: 2, right: 3, bottom: 4, measuredInPercentage: 1}];
    const functions = Object.getOwnPropertyNames(globalThis).filter(
        (name) => /^(imageDataToBase64|isa|capture|lmr_|getCurrent|editorView_|imageIO_|imageDrawer_|imageProcessor_)/
                      .test(name) && typeof globalThis[name] === 'function');
    assertEq(functions.length, 23);
    let calls = 0, errors = 0;
    for (const name of functions) {
      const fn = globalThis[name];
      const arity = Math.max(fn.length, 1);
      for (let position = 0; position < arity; position++) {
        for (const value of values) {
          // Good values elsewhere, the bad one at `position`.
          const args = [plainImage(), 'cam', true, 1, 1].slice(0, arity);
          if (name === 'imageDataToBase64' || name.startsWith('capture') || name.startsWith('imageIO_save') ||
              name.startsWith('imageProcessor') || name === 'imageDrawer_drawOnImage') {
            args[0] = plainImage();
          }
          args[position] = value;
          calls++;
          try {
            fn(...args);
          } catch (e) {
            errors++;
            if (!(e instanceof Error)) throw new Error(name + ' threw a non-Error: ' + String(e));
          }
        }
      }
    }
    const expected = functions.reduce((sum, name) => sum + Math.max(globalThis[name].length, 1) * values.length, 0);
    assertEq(calls, expected);
    assertEq(errors > 0 && errors < calls, true, errors + ' of ' + calls + ' calls raised');
  )JS");
  // Looks at the state left after the last call, on the thread that ran the script.
  EXPECT_FALSE(env()->ExceptionCheck());
}

}  // namespace
}  // namespace zel::test
