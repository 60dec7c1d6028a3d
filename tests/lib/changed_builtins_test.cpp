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
    const plain = {width: 2, height: 1, stride: 2, format: 0, orientation: 0, buffer: new Uint8Array([1, 2]).buffer};
    const expected = imageDataToBase64(plain);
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

}  // namespace
}  // namespace zel::test
