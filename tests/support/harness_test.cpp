// Tests of the test harness itself: JS evaluation and assertions, scripting the Java modules, JNI misuse detection,
// running JS on a thread without a Java environment, and the Android stand-ins the library's output depends on.

#include "harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "zel/jni_refs.h"

namespace jsi = facebook::jsi;
using testing::HasSubstr;
using zel::jvm::GlobalRef;
using zel::jvm::LocalRef;

namespace zel::test {
namespace {

// Adds raw JNI helpers to the fixture so the tests can build Java objects and call the modules
// directly. The helpers hold what they get in reference wrappers, and they all use env(), so they
// belong on the test thread only.
class HarnessTest : public ZelTest {
 protected:
  // Takes a binary name with dots, as in "android.graphics.Point", unlike JNI's FindClass, which
  // wants slashes. The wrapper takes over the reference that findClass returns.
  GlobalRef<jclass> cls(const std::string& binaryName) {
    return GlobalRef<jclass>::adopt(env(), jvm().findClass(binaryName));
  }

  // A new Java object of `binaryName` through the constructor with `descriptor`.
  template <typename... Args>
  LocalRef<jobject> make(const std::string& binaryName, const char* descriptor, Args... args) {
    GlobalRef<jclass> c = cls(binaryName);
    jmethodID init = env()->GetMethodID(c.get(), "<init>", descriptor);
    // A failed lookup leaves a Java exception pending, and calling NewObject in that state would
    // itself be JNI misuse, so it is checked first.
    zel::jvm::throwIfJavaException(env(), binaryName);
    // The arguments go through C varargs, so nothing converts them to the types in the descriptor.
    // A float parameter is passed as a double, which JNI narrows, and a long parameter would need
    // a jlong, not an int.
    LocalRef<jobject> object(env(), env()->NewObject(c.get(), init, args...));
    zel::jvm::throwIfJavaException(env(), "new " + binaryName);
    return object;
  }

  jmethodID method(jobject object, const char* name, const char* descriptor) {
    // The lookup starts from the object's runtime class, so inherited methods are found too. The
    // returned ID stays valid after this class reference is gone, because the object keeps its
    // class loaded.
    LocalRef<jclass> c(env(), env()->GetObjectClass(object));
    jmethodID id = env()->GetMethodID(c.get(), name, descriptor);
    zel::jvm::throwIfJavaException(env(), name);
    return id;
  }

  // object.name(args...) for a method returning an object; a Java exception is left for the caller to take.
  template <typename... Args>
  LocalRef<jobject> call(jobject object, const char* name, const char* descriptor, Args... args) {
    // A bad name or descriptor is reported here, inside method(), and so is kept apart from an
    // exception thrown by the Java method itself. The latter stays pending, so the caller must
    // take it before making other JNI calls.
    jmethodID id = method(object, name, descriptor);
    return LocalRef<jobject>(env(), env()->CallObjectMethod(object, id, args...));
  }

  int intField(jobject object, const char* name) {
    LocalRef<jclass> c(env(), env()->GetObjectClass(object));
    // The descriptor is fixed to "I", so a field of another type is reported as missing instead of
    // being read wrongly.
    jfieldID id = env()->GetFieldID(c.get(), name, "I");
    zel::jvm::throwIfJavaException(env(), name);
    return env()->GetIntField(object, id);
  }

  // Failures that `fn` reports through gtest, intercepted so this test does not fail.
  template <typename Fn>
  static void interceptFailures(testing::TestPartResultArray& results, Fn fn) {
    // Failures go to `results` only while this object lives, which is until the function returns,
    // and only those raised on the calling thread. A failure on another thread would still count
    // against the running test.
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    fn();
  }
};

TEST_F(HarnessTest, EvalReturnsValuesAndReportsJsErrorsAtTheCallersLine) {
  EXPECT_EQ(eval("[1, 2].map(x => x * 3).join()").getString(rt()).utf8(rt()), "3,6");

  testing::TestPartResultArray failures;
  // The lambda is where eval's default source_location argument is evaluated, so the recorded file
  // is this one and not the harness's own source. The function is named so that the stack has
  // something recognisable to match.
  interceptFailures(failures, [&] { eval("(function thrower() { throw new Error('boom'); })()"); });
  ASSERT_EQ(failures.size(), 1);
  EXPECT_THAT(failures.GetTestPartResult(0).message(), HasSubstr("boom"));
  EXPECT_THAT(failures.GetTestPartResult(0).message(), HasSubstr("thrower"));  // the stack
  EXPECT_THAT(failures.GetTestPartResult(0).file_name(), HasSubstr("harness_test.cpp"));

  EXPECT_THROW(evalOrThrow("null.x"), jsi::JSError);
}

TEST_F(HarnessTest, AssertEqComparesDeeplyInOrderAndByType) {
  eval(R"(
    assertEq({a: [1, {b: 2n}], c: 'x'}, {a: [1, {b: 2n}], c: 'x'});
    assertEq(NaN, NaN);
    assertEq(new Uint8Array([1, 2]).buffer, new Uint8Array([1, 2]).buffer);
    const differ = [
      [{a: 1, b: 2}, {b: 2, a: 1}],        // key order
      [1n, '1n'],                          // BigInt is not its text
      [{a: undefined}, {}],                // an undefined property is not an absent one
      [[1, , 3], [1, undefined, 3]],       // a hole is not undefined
      [-0, 0],
      [1, '1'],
      [null, undefined],
      [new Uint8Array([1]).buffer, new Uint8Array([2]).buffer],
    ];
    for (const [a, b] of differ) assertThrows(() => assertEq(a, b), 'assertEq failed');
    const e = assertThrows(() => assertEq([1], [2], 'the note'), 'the note');
    assertEq(e.message.includes('actual:   [1]') && e.message.includes('expected: [2]'), true);
  )");
}

TEST_F(HarnessTest, AssertThrowsChecksThatAndWhatWasThrown) {
  // The nested cases test assertThrows with itself: the inner call fails with its own message, and
  // the outer one catches that error and matches it. A thrown value need not be an Error; a plain
  // string is matched by its text.
  eval(R"(
    assertThrows(() => { throw new TypeError('bad thing'); }, /bad/);
    assertThrows(() => { throw 'a plain string'; }, 'plain');
    assertThrows(() => assertThrows(() => 1, 'x'), 'nothing thrown');
    assertThrows(() => assertThrows(() => { throw new Error('other'); }, /x/), 'does not match');
  )");
}

TEST_F(HarnessTest, ScriptedReturnsAndRecordedCallsRoundTripThroughJni) {
  // The numbers after the fixture name are width, height, stride, format and orientation, followed
  // by the bytes as comma-separated text. This gives width 2 and orientation 90, which are read
  // back below.
  eval(R"(java.returns("readFromFileCalledInJsi", "image", 2, 1, 2, 0, 90, "1,-2,255"))");
  jobject module = imageManagerModule();
  LocalRef<jstring> path(env(), zel::jvm::newJavaString(env(), "p\xC3\xA9\xF0\x9F\x98\x80\"\\"));
  constexpr const char* kReadFromFile = "(Ljava/lang/String;)Lcom/norvantic/core/basic_structures/ImageData;";
  constexpr const char* kReadFromMemory = "([B)Lcom/norvantic/core/basic_structures/ImageData;";
  LocalRef<jobject> image = call(module, "readFromFileCalledInJsi", kReadFromFile, path.get());
  ASSERT_EQ(zel::jvm::takeJavaException(env()), "");
  ASSERT_TRUE(image);
  EXPECT_EQ(intField(image.get(), "width"), 2);
  EXPECT_EQ(intField(image.get(), "orientation"), 90);
  eval(R"(assertEq(java.calls("readFromFileCalledInJsi"), [["p\u00e9\ud83d\ude00\"\\"]]))");
  eval(R"(assertEq(java.calls("saveToFileCalledInJsi"), []))");

  // Unscripted methods run the module's own code.
  const jbyte bytes[] = {5, 6, 7};
  LocalRef<jbyteArray> array(env(), env()->NewByteArray(3));
  env()->SetByteArrayRegion(array.get(), 0, 3, bytes);
  LocalRef<jobject> fromMemory = call(module, "readFromMemoryCalledInJsi", kReadFromMemory, array.get());
  ASSERT_EQ(zel::jvm::takeJavaException(env()), "");
  EXPECT_EQ(intField(fromMemory.get(), "width"), 3);
  // The outer array lists the calls, the next one the arguments of a call, and the innermost one
  // is the byte array argument itself.
  eval(R"(assertEq(java.calls("readFromMemoryCalledInJsi"), [[[5, 6, 7]]]))");

  eval(R"(java.throws("readFromMemoryCalledInJsi", "java.io.IOException", "disk on fire"))");
  LocalRef<jobject> none = call(module, "readFromMemoryCalledInJsi", kReadFromMemory, array.get());
  // Taking the exception also clears it, which the JNI work behind the next eval depends on. The
  // text is the class name, a colon and the message.
  EXPECT_EQ(zel::jvm::takeJavaException(env()), "java.io.IOException: disk on fire");

  eval(R"(java.returnsNull("readFromFileCalledInJsi"))");
  LocalRef<jobject> null = call(module, "readFromFileCalledInJsi", kReadFromFile, path.get());
  ASSERT_EQ(zel::jvm::takeJavaException(env()), "");
  EXPECT_FALSE(null);

  eval(R"(java.reset(); assertEq(java.calls("readFromFileCalledInJsi"), []))");
}

TEST_F(HarnessTest, ReceivedArgumentsAreRecordedExactly) {
  jobject module = imageManagerModule();
  LocalRef<jobject> point(make("android.graphics.Point", "(II)V", 1, -2));
  GlobalRef<jclass> pointClass = cls("android.graphics.Point");
  // NewObjectArray puts the same point in both slots, and the next line overwrites the second,
  // giving [point, null]. The quads array below is filled the same way and becomes [quad, null,
  // emptyQuad].
  LocalRef<jobjectArray> points(env(), env()->NewObjectArray(2, pointClass.get(), point.get()));
  env()->SetObjectArrayElement(points.get(), 1, nullptr);
  LocalRef<jobject> quad(
      make("com.norvantic.core.basic_structures.Quadrilateral", "([Landroid/graphics/Point;)V", points.get()));
  // The constructor without arguments leaves the points array null, which must be recorded as
  // {points: null} and not as an empty list.
  LocalRef<jobject> emptyQuad(make("com.norvantic.core.basic_structures.Quadrilateral", "()V"));
  GlobalRef<jclass> quadClass = cls("com.norvantic.core.basic_structures.Quadrilateral");
  LocalRef<jobjectArray> quads(env(), env()->NewObjectArray(3, quadClass.get(), quad.get()));
  env()->SetObjectArrayElement(quads.get(), 1, nullptr);
  env()->SetObjectArrayElement(quads.get(), 2, emptyQuad.get());
  LocalRef<jobject> image(make("com.norvantic.core.basic_structures.ImageData",
                               "([BIIIIILcom/norvantic/core/basic_structures/ImageTag;)V", nullptr, 4, 3, 12, 7, 270,
                               nullptr));
  // 0.1 has no exact float value, so it is recorded as 0.10000000149011612 once narrowed. The
  // other three numbers, 1e10 included, are exact floats and come back unchanged.
  LocalRef<jobject> rect(
      make("com.norvantic.core.basic_structures.NVRect", "(FFFFZ)V", 0.1, 2.5, -1.0, 1e10, JNI_TRUE));

  call(module, "drawOnImageCalledInJsi",
       "(Lcom/norvantic/core/basic_structures/ImageData;[Lcom/norvantic/core/basic_structures/Quadrilateral;II)"
       "Lcom/norvantic/core/basic_structures/ImageData;",
       image.get(), quads.get(), -1, 2147483647);
  ASSERT_EQ(zel::jvm::takeJavaException(env()), "");
  call(module, "cropImageCalledInJsi",
       "(Lcom/norvantic/core/basic_structures/ImageData;Lcom/norvantic/core/basic_structures/NVRect;)"
       "Lcom/norvantic/core/basic_structures/ImageData;",
       nullptr, rect.get());
  ASSERT_EQ(zel::jvm::takeJavaException(env()), "");
  // JSON has no number for NaN, so it is recorded as the string "NaN". Negative zero keeps its
  // sign, and assertEq would notice if it were lost.
  call(module, "convertToGrayCalledInJsi",
       "(Lcom/norvantic/core/basic_structures/ImageData;FFF)Lcom/norvantic/core/basic_structures/ImageData;", nullptr,
       0.1, std::numeric_limits<double>::quiet_NaN(), -0.0);
  ASSERT_EQ(zel::jvm::takeJavaException(env()), "");

  eval(R"(
    assertEq(java.calls("drawOnImageCalledInJsi"), [[
      {width: 4, height: 3, stride: 12, format: 7, orientation: 270, bytes: null},
      [{points: [{x: 1, y: -2}, null]}, null, {points: null}],
      -1, 2147483647]]);
    assertEq(java.calls("cropImageCalledInJsi"), [[null,
      {left: 0.10000000149011612, top: 2.5, right: -1, bottom: 10000000000, measuredInPercentage: true}]]);
    assertEq(java.calls("convertToGrayCalledInJsi"), [[null, 0.10000000149011612, "NaN", -0]]);
  )");
}

TEST_F(HarnessTest, FixturesNestAndRouterFieldsAreSetAndRead) {
  // A null argument becomes a null array element, while the text "null" in the bytes position
  // gives an image whose bytes are null. The "none" fixture yields null itself. A known fixture
  // name with the wrong number of arguments is rejected like an unknown one.
  eval(R"(
    java.setField("currentDeskewedImages", "images", ["image", 1, 1, 1, 0, 0, "7"], null, ["image", 0, 0, 0, 0, 0, "null"]);
    assertEq(java.getField("currentDeskewedImages"), [
      {width: 1, height: 1, stride: 1, format: 0, orientation: 0, bytes: [7]},
      null,
      {width: 0, height: 0, stride: 0, format: 0, orientation: 0, bytes: null}]);
    assertEq(java.getField("currentEnhancedImages"), null);
    java.setField("currentDeskewedImages", "none");
    assertEq(java.getField("currentDeskewedImages"), null);

    assertThrows(() => java.returns("x", "noSuchFixture"), "no fixture noSuchFixture");
    assertThrows(() => java.returns("x", "image", "1"), "no fixture image");
    assertThrows(() => java.throws("x", "java.lang.NoSuchThing", "m"), "NoSuchThing");
    assertThrows(() => java.setField("noSuchField", "none"), "noSuchField");
  )");
}

TEST_F(HarnessTest, JniMisuseIsReportedAsWarnings) {
  EXPECT_TRUE(takeJniWarnings().empty());
  GlobalRef<jclass> error = cls("java.lang.IllegalStateException");
  env()->ThrowNew(error.get(), "left pending");
  LocalRef<jclass> misuse(env(), env()->FindClass("java/lang/String"));  // deliberately, with the exception pending
  // The exception has to be cleared before any ordinary JNI call, or later calls would add
  // warnings of their own. The warnings are then taken within the test because TearDown fails on
  // any that remain.
  env()->ExceptionClear();
  std::vector<std::string> warnings = takeJniWarnings();
  ASSERT_FALSE(warnings.empty());
  EXPECT_THAT(warnings[0], HasSubstr("WARNING in native method"));

  for (const char* line : {"WARNING in native method: JNI call made with exception pending",
                           "FATAL ERROR in native method: Bad global or local ref passed to JNI",
                           "WARNING: JNI local refs: 33, exceeds capacity: 32"}) {
    EXPECT_TRUE(zel::jvm::Jvm::isJniWarning(line)) << line;
  }
  // Stack trace lines printed after a warning are not warnings themselves and must not be counted.
  EXPECT_FALSE(zel::jvm::Jvm::isJniWarning("\tat zeltest.Script.answer(Script.java:90)"));
}

TEST_F(HarnessTest, RunOnNewThreadRunsJsOffTheJsThreadWithoutAJavaEnvironment) {
  eval(R"(
    const outer = {n: 41};
    assertEq(runOnNewThread(() => outer.n + 1), 42);
    assertEq(lastThreadLeftAttached(), false);
    assertThrows(() => runOnNewThread(() => { throw new Error('from the other thread'); }), 'from the other thread');
    // The harness's own Java calls work there too (and leave the thread as they found it).
    java.returnsNull("getImage");
    assertEq(runOnNewThread(() => java.calls("getImage")), []);
    assertEq(lastThreadLeftAttached(), false);
  )");
}

// In child-loader mode the app's classes are invisible to FindClass on a thread that native code attached, as on
// Android; with the class path they are visible.
TEST_F(HarnessTest, ChildLoaderModeHidesAppClassesFromNativelyAttachedThreads) {
  bool found = false;
  std::string error;
  std::thread thread([&] {
    // A JNIEnv belongs to one thread, so env() cannot be used here. The JavaVM may be shared, and
    // attaching through it gives this thread its own environment.
    JavaVM* vm = jvm().vm();
    JNIEnv* e = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return;
    // With no Java caller on the stack, FindClass uses the system class loader, which sees the
    // class path but not the classes of a child loader.
    LocalRef<jclass> c(e, e->FindClass("com/norvantic/core/basic_structures/ImageData"));
    found = static_cast<bool>(c);
    error = zel::jvm::takeJavaException(e);
    // The local reference must be released while the thread is still attached; left to the
    // destructor, it would use `e` after the detach.
    c.reset();
    vm->DetachCurrentThread();
  });
  // Joining first makes it safe to read `found` and `error`, which the other thread writes without
  // a lock.
  thread.join();
  EXPECT_EQ(found, !childLoaderMode()) << error;
  if (childLoaderMode()) {
    EXPECT_THAT(error, HasSubstr("NoClassDefFoundError"));
  }
}

TEST_F(HarnessTest, ModulesHaveInstalledTheLibrary) {
  eval(R"(
    for (const name of ['imageDataToBase64', 'captureImageData', 'editorView_setOriginalImage', 'imageIO_saveToFile'])
      assertEq(typeof globalThis[name], 'function', name);
  )");
}

// The library passes barcode bytes through this encoder; its output reaches JS unchanged.
TEST_F(HarnessTest, AndroidBase64EncodesWithAndroidFlags) {
  GlobalRef<jclass> base64 = cls("android.util.Base64");
  jmethodID encode = env()->GetStaticMethodID(base64.get(), "encodeToString", "([BI)Ljava/lang/String;");
  ASSERT_NE(encode, nullptr);
  struct Case {
    std::vector<jbyte> bytes;
    jint flags;
    std::string expected;
  };
  // 57 bytes encode to 57 / 3 * 4 = 76 characters, exactly one full line, so a single break is
  // expected and no empty line after it. Zero bytes all encode as 'A'.
  std::vector<jbyte> long57(57, 0);
  const Case cases[] = {
      {{}, 2, ""},
      {{'f'}, 2, "Zg=="},
      {{'f', 'o'}, 2, "Zm8="},
      {{'f', 'o', 'o'}, 2, "Zm9v"},
      {{-1, -2}, 2, "//4="},
      {{-1, -2}, 2 | 8, "__4="},  // URL_SAFE
      {{'f'}, 2 | 1, "Zg"},       // NO_PADDING
      {{'f'}, 0, "Zg==\n"},       // DEFAULT ends every line with a break
      {long57, 0, std::string(76, 'A') + "\n"},
      {{'f'}, 4, "Zg==\r\n"},  // CRLF
  };
  for (const Case& c : cases) {
    // The wrappers release both local references on each pass, so they do not pile up over the
    // cases.
    LocalRef<jbyteArray> input(env(), env()->NewByteArray(static_cast<jsize>(c.bytes.size())));
    env()->SetByteArrayRegion(input.get(), 0, static_cast<jsize>(c.bytes.size()), c.bytes.data());
    LocalRef<jstring> out(
        env(), static_cast<jstring>(env()->CallStaticObjectMethod(base64.get(), encode, input.get(), c.flags)));
    // Checked before `out` is read, since a call that threw has no usable result.
    ASSERT_EQ(zel::jvm::takeJavaException(env()), "");
    EXPECT_EQ(zel::jvm::toUtf8(env(), out.get()), c.expected) << "flags " << c.flags;
  }
}

}  // namespace
}  // namespace zel::test
