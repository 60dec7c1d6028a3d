// Memory of images that scripts drop, as apps do, instead of releasing them: bytes go at the collection that
// finalizes their image unless JS still reaches them through the image's buffer.

#include <malloc.h>

#include "image_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEL_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZEL_ASAN_ALLOCATOR 1
#endif
#ifdef ZEL_ASAN_ALLOCATOR
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zel::test {
namespace {

// The bytes the process's malloc has handed out and not taken back.
double allocatedBytes() {
#ifdef ZEL_ASAN_ALLOCATOR
  return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
#endif
}

class Memory : public ImageFixture {
 protected:
  void SetUp() override {
    ImageFixture::SetUp();
    rt().global().setProperty(rt(), "allocatedBytes",
                              facebook::jsi::Function::createFromHostFunction(
                                  rt(), facebook::jsi::PropNameID::forAscii(rt(), "allocatedBytes"), 0,
                                  [](facebook::jsi::Runtime&, const facebook::jsi::Value&, const facebook::jsi::Value*,
                                     size_t) { return facebook::jsi::Value(allocatedBytes()); }));
  }
};

// Eight images of 4 MiB from Java, each used and dropped in one of several ways; one full collection later their
// bytes are gone, unless views of them are still reachable: then they stay, readable, until those views go too. (One
// image in eight may stay for a while: the collector also keeps what a stale word on the native stack points to.)
TEST_F(Memory, ImageBytesGoAtTheCollectionThatFinalizesTheImage) {
  eval(R"(
    java.returns('adjustBrightnessCalledInJsi', 'grayImage', 4096, 1024);
    const mib = 1 << 20;
    const cases = [
      // [what, what JS does with a new image, and returns to keep]
      ['dropped', (image) => undefined],
      ['its buffer read, both dropped', (image) => { image.buffer.byteLength; }],
      ['its buffer read twice, both dropped', (image) => { image.buffer; image.buffer; }],
      ['released, its buffer dropped', (image) => { image.buffer; image.release(); }],
      ['its buffer kept', (image) => image.buffer],
      ['released, its buffer kept', (image) => { const view = image.buffer; image.release(); return view; }],
    ];
    // Made in a function of its own, so that nothing of them is left in the frames the collector scans.
    const make = (use) => {
      const kept = [];
      for (let i = 0; i < 8; i++) kept.push(use(imageProcessor_adjustBrightness(plainImage(), 1)));
      return kept;
    };
    for (const [what, use] of cases) {
      gc();
      const before = allocatedBytes();
      let kept = make(use);
      gc();
      const left = (allocatedBytes() - before) / mib;
      if (kept[0] === undefined) {
        assertEq(left < 6, true, what + ': the bytes are gone (' + left.toFixed(1) + ' MiB left)');
      } else {
        assertEq(left > 30, true, what + ': the bytes stay (' + left.toFixed(1) + ' MiB left)');
        assertEq(kept.map((view) => new Uint8Array(view)[4097]), [1, 1, 1, 1, 1, 1, 1, 1], what + ': readable');
        kept = undefined;
        gc();
        const after = (allocatedBytes() - before) / mib;
        assertEq(after < 6, true, what + ', then the views dropped: the bytes are gone (' + after.toFixed(1) +
                 ' MiB left)');
      }
    }
  )");
}

// The engine is told of every image's own bytes, whatever function made the image, and release() called on the image
// takes them back. Hermes shows what it was told (HermesInternal's js_externalBytes); JavaScriptCore counts the bytes
// towards its next collection and shows nothing.
TEST_F(Memory, ImagesTellTheEngineOfTheirBytes) {
  if (engine() != zel::engine::Kind::hermes) GTEST_SKIP() << "only Hermes shows the external bytes it was told of";
  eval(R"(
    const told = () => HermesInternal.getInstrumentedStats().js_externalBytes;
    java.returns('adjustBrightnessCalledInJsi', 'grayImage', 100, 10);
    java.returns('captureImageDataCalledInJSI', 'resultOf', ['fullDeskewed'], ['fullEnhanced']);
    java.setField('currentEnhancedImages', 'images', ['grayImage', 30, 10]);
    const input = plainImage();  // its ArrayBuffer counts too
    const start = told();
    const processed = imageProcessor_adjustBrightness(input, 1);
    assertEq(told() - start, 1000, 'a processed image');
    const items = captureImageData(input, '').items;
    assertEq(told() - start, 1000 + 6 + 4, 'the image items of a result');
    const [enhanced] = getCurrentEnhancedImages();
    assertEq(told() - start, 1000 + 6 + 4 + 300, 'the images of the router');
    processed.release();
    processed.release();
    assertEq(told() - start, 6 + 4 + 300, 'a released image');
    items[0].imageData.release();
    enhanced.release();
    assertEq(told() - start, 4, 'the other released images');
  )");
}

}  // namespace
}  // namespace zel::test
