// Behaviours every function shares: Java exceptions as JS errors, missing arguments, calls from threads without a
// Java environment (also with the Java half behind a child class loader, in the child-loader run).

#include "harness.h"

namespace {

class SharedBehaviour : public zel::test::ZelTest {
  void SetUp() override {
    ZelTest::SetUp();
    eval("java.registerAdapter('cam'); java.returns('getImage', 'image', 1, 2, 3, 4, 5, '9,8');");
  }
};

TEST_F(SharedBehaviour, JavaExceptionBecomesAJsErrorAndLeavesNothingPending) {
  eval(R"js(
    java.throws('getImage', 'java.lang.IllegalStateException', 'camera closed');
    const error = assertThrows(() => isaGetImageData('cam'), 'java.lang.IllegalStateException: camera closed');
    assertEq(error instanceof Error, true);
    assertThrows(() => isaGetImageData('cam'), /^isaGetImageData: getImage threw/);
    java.throws('addImageToBuffer', 'java.lang.OutOfMemoryError', 'no room');
    assertThrows(() => isaAddImageToBuffer('cam', {}), 'java.lang.OutOfMemoryError: no room');
    java.returns('getImage', 'image', 1, 2, 3, 4, 5, '9,8');
    assertEq(isaGetImageData('cam').bufferSize, 2, 'the next call works');
    // A static method of the Java half that throws.
    const bytes = new Uint8Array([1, 2, 3]).buffer;
    assertThrows(() => imageDataToBase64({width: -1, buffer: bytes}),
                 'imageDataToBase64: imageData2base64 threw java.lang.IllegalArgumentException: image size -1x0 is negative');
    assertEq(imageDataToBase64({width: 1, buffer: bytes}), 'AQID');
  )js");
}

TEST_F(SharedBehaviour, MissingArgumentRaisesBeforeAnyJavaCall) {
  eval(R"js(
    assertThrows(() => isaAddImageToBuffer('cam'), 'isaAddImageToBuffer: argument 1 is missing');
    assertThrows(() => isaGetImageData(), 'isaGetImageData: argument 0 is missing');
    assertThrows(() => imageDataToBase64(), 'imageDataToBase64: argument 0 is missing');
    assertEq([java.calls('addImageToBuffer'), java.calls('getImage')], [[], []]);
  )js");
}

TEST_F(SharedBehaviour, ExtraArgumentsAndThisAreIgnored) {
  eval(R"js(
    const plain = isaGetImageData('cam');
    const called = isaGetImageData.call({}, 'cam', 1, 2, 3);
    assertEq([called.width, called.bufferSize], [plain.width, plain.bufferSize]);
  )js");
}

// A thread the library attaches itself finds the Java half's classes through the module classes' loader, and is
// detached again when the call returns, also when it fails.
TEST_F(SharedBehaviour, CallsFromANativeThreadAttachAndDetach) {
  eval(R"js(
    const image = runOnNewThread(() => isaGetImageData('cam'));
    assertEq([image.width, image.height, image.bufferSize], [1, 2, 2]);
    assertEq(lastThreadLeftAttached(), false);
    assertEq(runOnNewThread(() => imageDataToBase64(image)), 'CQg=');
    assertEq(lastThreadLeftAttached(), false);
    runOnNewThread(() => isaAddImageToBuffer('cam', image));
    assertEq(java.calls('addImageToBuffer').length, 1);
    java.throws('getImage', 'java.lang.IllegalArgumentException', 'bad');
    runOnNewThread(() => assertThrows(() => isaGetImageData('cam'), 'IllegalArgumentException: bad'));
    assertEq(lastThreadLeftAttached(), false);
  )js");
}

}  // namespace
