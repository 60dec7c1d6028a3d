// The editor view function: an image handed to the editor view with its view id (first in JS, last in Java).

#include "image_fixture.h"

namespace zel::test {
namespace {

using EditorView = ImageFixture;

TEST_F(EditorView, HandsJavaACopyOfTheImageAndTheIdByTheNumberRule) {
  eval(R"(
    const host = imageIO_readFromMemory(new Uint8Array([7, 8]).buffer);
    const before = describe(host);
    assertEq(editorView_setOriginalImage(2.8, plainImage()), undefined);
    assertEq(editorView_setOriginalImage(-1e12, host), undefined);
    assertEq(java.calls('setOriginalImageCalledInJSI'), [
      [plainImageInJava, 2],
      [{width: 2, height: 1, stride: 2, format: 0, orientation: 0, bytes: [7, 8]}, -2147483648],
    ]);
    assertEq(describe(host), before);
  )");
}

}  // namespace
}  // namespace zel::test
