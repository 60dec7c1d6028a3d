// Behaviours every function shares, shown on one or two of them: extra arguments and `this` ignored, calls from
// threads without a Java environment (also with the Java half behind a child class loader, in the child-loader run).
// Java exceptions as JS errors and missing arguments are checked function by function in all_functions_test.cpp.

#include "harness.h"

namespace {

class SharedBehaviour : public zel::test::ZelTest {
  void SetUp() override {
    ZelTest::SetUp();
    eval("java.registerAdapter('cam'); java.returns('getImage', 'image', 1, 2, 3, 4, 5, '9,8');");
  }
};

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
