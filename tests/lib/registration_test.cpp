// Module objects registering as an app's Java code may make them do, as often and in whatever order it likes.

#include <unistd.h>

#include <fstream>

#include "harness.h"

namespace zel::test {
namespace {

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long total = 0;
  long resident = 0;
  statm >> total >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

using Registration = ZelTest;

// Objects of two classes registering in turn for one module keep what the library holds bounded by the classes, not
// by the registrations: 200,000 of each (which grew the process by over 20 MB when every change of class kept a new
// class reference) leave the process's size where it was, and the module still works.
TEST_F(Registration, ObjectsOfTwoClassesInTurnKeepTheProcessBounded) {
  JNIEnv* e = env();
  jclass registrations = jvm().findClass("zeltest.Reregistration");
  jmethodID alternate = e->GetStaticMethodID(registrations, "alternate", "(I)V");
  ASSERT_NE(alternate, nullptr);
  e->CallStaticVoidMethod(registrations, alternate, jint{50000});  // the JVM compiles the loop
  ASSERT_FALSE(e->ExceptionCheck());
  const long before = residentBytes();
  e->CallStaticVoidMethod(registrations, alternate, jint{200000});
  ASSERT_FALSE(e->ExceptionCheck());
  const long grown = residentBytes() - before;
  EXPECT_LT(grown, 6L << 20) << "the process grew by " << grown / 1024 << " KiB";
  nativeInstall(editorViewModule(), 0);
  eval(R"(
    editorView_setOriginalImage(3, {width: 1, height: 1, stride: 1, format: 0, orientation: 0});
    assertEq(java.calls('setOriginalImageCalledInJSI').length, 1);
  )");
}

}  // namespace
}  // namespace zel::test
