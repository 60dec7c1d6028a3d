#pragma once
// The fixture for tests of the library: a fresh JS runtime per test with the library installed into it by the four
// (scripted) Java modules, on one JVM per process running with -Xcheck:jni. A test fails if the JVM reported JNI
// misuse while it ran.
//
// Test-only JS globals (installed before the modules'):
//   assertEq(actual, expected, message?)  deep, order-sensitive comparison (keys in order, types distinct: 1n is not
//                                         "1n", undefined is not absent, NaN equals NaN, -0 is not 0); throws an
//                                         Error showing both values
//   assertThrows(fn, regexOrSubstring)    fn() must throw an error whose message matches; returns the error
//   show(value)                           the text assertEq compares
//   gc()                                  a full, synchronous garbage collection
//   java.reset()                          forget all scripting and recorded calls (done before every test)
//   java.returns(method, fixture, ...args)  from now on `method` returns Fixtures.<fixture>(args); each arg is a
//                                         string (numbers and booleans are made strings), null, or a nested
//                                         fixture [fixtureName, ...args]
//   java.returnsNull(method)
//   java.throws(method, exceptionClassName, message)
//   java.calls(method)                    [[args of call 1], [args of call 2], ...], arguments as JSON
//   java.setField(field, fixture, ...args)  set a field of the router module (under its monitor)
//   java.getField(field)                  a router module field, as JSON
//   java.registerAdapter(name)            register a scripted image source adapter ("addImageToBuffer", "getImage")
//   runOnNewThread(fn)                    fn() on a new native thread without a Java environment, the JS thread
//                                         waiting; returns fn's result or rethrows its error
//   lastThreadLeftAttached()              whether that thread was still attached to the JVM after fn returned
// Method names are the Java method names ("captureImageDataCalledInJSI", "saveToFileCalledInJsi", "getImage").

#include <gtest/gtest.h>
#include <jni.h>
#include <jsi/jsi.h>

#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "zel/engine.h"
#include "zel/jvm.h"

namespace zel::test {

// The process's JVM, started on first use: class path = the stand-ins' and the test jars, library path = the folder
// of librn_zel.so, -Xcheck:jni. With ZEL_TEST_CHILD_LOADER=1 in the environment the jars are loaded through a child
// URLClassLoader instead of the class path, as an Android app's classes are.
zel::jvm::Jvm& jvm();
bool childLoaderMode();

class ZelTest : public ::testing::Test {
 protected:
  ZelTest();
  ~ZelTest() override;
  void SetUp() override;
  void TearDown() override;

  // Runs after the test globals exist and before the modules install the library; override to prepare globals.
  virtual void beforeInstall() {}

  facebook::jsi::Runtime& rt();
  zel::engine::Kind engine();  // the runtime's engine
  jlong runtimeAddress();
  JNIEnv* env();  // the test thread's environment

  // Evaluates `js`. A JS exception fails the test (message and stack, at the caller's line) and gives undefined.
  facebook::jsi::Value eval(const std::string& js, std::source_location where = std::source_location::current());
  // Evaluates `js` and lets a JS exception (facebook::jsi::JSError) propagate.
  facebook::jsi::Value evalOrThrow(const std::string& js);
  void gc();

  // The module objects (global references owned by the fixture).
  jobject routerModule() const;
  jobject editorViewModule() const;
  jobject imageManagerModule() const;
  jobject imageSourceAdapterModule() const;
  // A new object of a Java class with a public no-argument constructor, owned by the fixture until TearDown.
  jobject newObject(const std::string& binaryName);
  // Calls module.nativeInstall(address).
  void nativeInstall(jobject module, jlong address);

  // The JNI warnings the JVM printed since the test started or since the last call; TearDown fails on any left.
  std::vector<std::string> takeJniWarnings();
  bool lastThreadLeftAttached() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zel::test
