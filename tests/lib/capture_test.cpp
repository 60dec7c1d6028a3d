// The three capture functions: what reaches Java (image and bytes, exactly; the strings in all_functions_test.cpp),
// the result each returns, Java exceptions, and argument errors before any Java call.

#include "image_fixture.h"

namespace zel::test {
namespace {

class Capture : public ImageFixture {
 protected:
  void SetUp() override {
    // The base class goes first, since eval needs the runtime it sets up.
    ImageFixture::SetUp();
    // Each `call` takes only the template name and builds its image or buffer anew, so no test
    // sees what an earlier call did to it. The byte 128 is -128 in Java, whose bytes are signed.
    eval(R"JS(
      // Each capture function with a valid first argument, its Java method and what that method receives.
      globalThis.captures = [
        {name: 'captureImageData', call: (s) => captureImageData(plainImage(), s),
         method: 'captureImageDataCalledInJSI', arg0: plainImageInJava},
        {name: 'captureFile', call: (s) => captureFile('/sd/scan.jpg', s),
         method: 'captureFileCalledInJSI', arg0: '/sd/scan.jpg'},
        {name: 'captureFileBytes', call: (s) => captureFileBytes(new Uint8Array([1, 128]).buffer, s),
         method: 'captureFileBytesCalledInJSI', arg0: [1, -128]},
      ];
      globalThis.noJavaCalls = () => captures.map(c => java.calls(c.method)).flat();
    )JS");
  }
};

TEST_F(Capture, ImageAndBytesReachJavaExactly) {
  // Index 1 is the call with the host image; call 0 only produced that image. Writing 9 into
  // bytes[0] after the call must not show in the record, which still begins with 0, so Java has to
  // have received a copy. 255 arrives as -1 and 128 as -128.
  eval(R"(
    // An image host object (from a captured result) is read as an image too.
    java.returns('captureImageDataCalledInJSI', 'resultOf', ['fullEnhanced']);
    const hostImage = captureImageData(plainImage(), '').items[0].imageData;
    captureImageData(hostImage, '');
    assertEq(java.calls('captureImageDataCalledInJSI')[1][0],
             {width: 2, height: 2, stride: 2, format: 1, orientation: 0, bytes: [9, 8, 7, 6]});
    hostImage.release();


    const bytes = new Uint8Array([0, 255, 128, 7]);
    captureFileBytes(bytes.buffer, '');
    bytes[0] = 9;
    captureFileBytes(new ArrayBuffer(0), '');
    assertEq(java.calls('captureFileBytesCalledInJSI'), [[[0, -1, -128, 7], ''], [[], '']]);
  )");
}

TEST_F(Capture, EachReturnsANewObjectOfTheCapturedResult) {
  // Two calls with one arranged result must be equal in content but share neither the object nor
  // its items array. A null result gives an empty object, not null.
  eval(R"(
    for (const {call, method} of captures) {
      java.returns(method, 'result', 'id', 5, 'msg', null, ['item', 128, 't', 'r']);
      const first = call(''), second = call('');
      const result = {originalImageHashId: 'id', errorMessage: 'msg', errorCode: 5,
                      items: [{type: 128, taskName: 't', targetROIDefName: 'r'}]};
      assertEq([first, second], [result, result], method);
      assertEq(first === second || first.items === second.items, false, method);
      java.returnsNull(method);
      assertEq(call(''), {}, method + ' with a null result');
    }
  )");
}

TEST_F(Capture, JavaExceptionBecomesAJsError) {
  // A result with no items gives an empty array, and getting it right after the throw shows that
  // the exception was cleared.
  eval(R"(
    for (const {call, method, name} of captures) {
      java.throws(method, 'java.lang.IllegalStateException', 'no camera');
      assertThrows(() => call(''), `${name}: ${method} threw java.lang.IllegalStateException: no camera`);
      java.returns(method, 'resultOf');
      assertEq(call('').items, [], method + ' works on the next call');
    }
  )");
}

// A capture on a thread the library attaches itself finds every result class through the module classes' loader.
TEST_F(Capture, CaptureOnANativeThreadConvertsEveryItemKind) {
  // JNI's FindClass on a thread with no Java frames searches the system class loader, which need
  // not know the module's classes. The nine items are of mixed kinds, the last without a type, so
  // each conversion has to find its classes there. The thread must also be detached again when it
  // ends.
  eval(R"(
    java.returns('captureFileCalledInJSI', 'mixedResult', 9, 3);
    const items = runOnNewThread(() => captureFile('/p', ''));
    assertEq([items.items.length, lastThreadLeftAttached()], [9, false]);
    assertEq(items.items.map(i => i.type), [2, 4, 8, 16, 32, 64, 32, 128, undefined]);
    for (const item of items.items) if (item.imageData) item.imageData.release();
  )");
}

}  // namespace
}  // namespace zel::test
