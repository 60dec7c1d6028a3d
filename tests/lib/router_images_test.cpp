// The router's images: the original image of a capture by its hash id, and the two one-shot mailboxes of current
// deskewed and enhanced images.

#include <jni.h>

#include <chrono>
#include <future>
#include <thread>

#include "image_fixture.h"
#include "zel/jni_refs.h"

namespace zel::test {
namespace {

using RouterImages = ImageFixture;

// A missing image shows up in JS as undefined in three cases: an empty id, a null from Java, and
// an image whose width and height are both 0, even if it carries bytes. One nonzero side is enough
// to get an image object: 0 by 3 without bytes still arrives, with height 3.
TEST_F(RouterImages, OriginalImageIsUndefinedWithoutAnIdAndWithoutSize) {
  eval(R"(
    assertEq(lmr_getOriginalImage(''), undefined);
    assertEq(java.calls('getOriginalImageCalledInJSI'), [], 'an empty id asks Java nothing');

    const cases = [
      // [what Java returns, what JS receives]
      [null, undefined],
      [['image', 0, 0, 0, 0, 0, '1,2'], undefined],
      [['image', 0, 3, 0, 0, 0, 'null'], {...emptyImage, height: 3}],
      [['image', 4, 0, 0, 0, 0, 'null'], {...emptyImage, width: 4}],
      [['image', 2, 1, 2, 7, 180, '1,255'],
       {width: 2, height: 1, stride: 2, format: 7, orientation: 180, bufferSize: 2, bytes: [1, 255]}],
    ];
    for (const [java_, expected] of cases) {
      if (java_ === null) java.returnsNull('getOriginalImageCalledInJSI');
      else java.returns('getOriginalImageCalledInJSI', ...java_);
      const image = lmr_getOriginalImage('capture-1');
      assertEq(image === undefined ? undefined : describe(image), expected, show(java_));
    }
  )");
}

// Both mailboxes are filled before one is taken, so a take that emptied or read the wrong field
// would show. A null element keeps its place as an empty image, so three entries in Java give
// three in JS.
TEST_F(RouterImages, MailboxesHandOutTheirImagesOnceAndIndependently) {
  eval(R"(
    for (const [take, field, other] of [[getCurrentDeskewedImages, 'currentDeskewedImages', 'currentEnhancedImages'],
                                        [getCurrentEnhancedImages, 'currentEnhancedImages', 'currentDeskewedImages']]) {
      java.setField(field, 'images', ['image', 2, 1, 2, 3, 90, '1,2'], null, ['image', 1, 1, 1, 0, 0, '9']);
      java.setField(other, 'images', ['image', 1, 1, 1, 0, 0, '5']);
      assertEq(take().map(describe), [
        {width: 2, height: 1, stride: 2, format: 3, orientation: 90, bufferSize: 2, bytes: [1, 2]},
        emptyImage,
        {width: 1, height: 1, stride: 1, format: 0, orientation: 0, bufferSize: 1, bytes: [9]},
      ], field);
      assertEq(java.getField(field), null, field + ' is emptied');
      assertEq(take(), [], field + ' on the next call');
      assertEq(java.getField(other), [{width: 1, height: 1, stride: 1, format: 0, orientation: 0, bytes: [5]}],
               other + ' is left alone');
      java.setField(other, 'none');
    }
  )");
}

// JNI promises room for only 16 local references by default, so 40 images go past that if each
// keeps its own until the call returns. Image i holds the single byte i, which checks order and
// content too.
TEST_F(RouterImages, ManyImagesKeepLocalReferencesBounded) {
  eval(R"(
    java.setField('currentEnhancedImages', 'images', ...Array.from({length: 40}, (_, i) => ['image', 1, 1, 1, 0, 0, `${i}`]));
    assertEq(getCurrentEnhancedImages().map((image) => describe(image).bytes[0]), Array.from({length: 40}, (_, i) => i));
  )");
}

// The Java side stores into a mailbox under the router's monitor; a take that starts while it does so waits for the
// store and gets its images instead of missing them.
TEST_F(RouterImages, MailboxIsTakenUnderTheRoutersMonitor) {
  // A global reference, because the storing thread uses it as well and local references are valid
  // only in the thread that made them.
  jclass imageClass = jvm().findClass("com.norvantic.core.basic_structures.ImageData");
  jobject router = routerModule();
  std::promise<void> holding;
  std::thread storer([&] {
    JavaVM* vm = jvm().vm();
    JNIEnv* e = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) {
      ADD_FAILURE() << "cannot attach the storing thread";
      // Signalled on failure too, or the main thread would wait forever.
      holding.set_value();
      return;
    }
    {
      // The block ends these references before the thread detaches, while e is still valid.
      zel::jvm::LocalRef<jclass> routerClass(e, e->GetObjectClass(router));
      jfieldID field =
          e->GetFieldID(routerClass.get(), "currentDeskewedImages", "[Lcom/norvantic/core/basic_structures/ImageData;");
      zel::jvm::LocalRef<jobjectArray> images(e, e->NewObjectArray(2, imageClass, nullptr));
      e->MonitorEnter(router);
      // Signalled only once the monitor is held, so the take below cannot get in before the store.
      holding.set_value();
      // Gives the main thread time to reach the mailbox while it is still unfilled.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      e->SetObjectField(router, field, images.get());
      e->MonitorExit(router);
    }
    vm->DetachCurrentThread();
  });
  holding.get_future().wait();
  // The two null elements stored above arrive as two empty images; a take that had not waited
  // would miss them.
  eval("assertEq(getCurrentDeskewedImages().map(describe), [emptyImage, emptyImage])");
  // Joined before the class reference is deleted, since the thread uses it.
  storer.join();
  env()->DeleteGlobalRef(imageClass);
}

}  // namespace
}  // namespace zel::test
