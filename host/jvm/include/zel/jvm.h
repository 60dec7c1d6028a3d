#pragma once
// An in-process Java VM for the desktop host and the tests: one per process.

#include <jni.h>

#include <string>
#include <vector>

namespace zel::jvm {

struct Options {
  std::vector<std::string> classPath;  // jars or folders holding the Java half
  std::string libraryPath;             // -Djava.library.path: the folder of librn_zel.so
  bool checkJni = false;               // -Xcheck:jni
  bool childClassLoader = false;       // load classPath through a child URLClassLoader, as an app's classes are
  std::vector<std::string> extraOptions;
};

// The entries of a ':'-separated class path ("a.jar:classes"), without empty ones.
std::vector<std::string> splitClassPath(const std::string& path);

class Jvm {
 public:
  // Creates the VM on the first call; later calls return the same VM and ignore their options.
  static Jvm& start(const Options& options);
  static Jvm& get();  // throws std::logic_error before start()

  JavaVM* vm() const;
  // The calling thread's environment, or nullptr on a thread that is not attached. The thread that called
  // start() stays attached.
  JNIEnv* env() const;

  // A class of the Java half (binary name with dots, "com.example.Foo"), through the loader that holds the Java half.
  // Returns a global reference. Throws std::runtime_error with the Java exception's text on failure.
  jclass findClass(const std::string& binaryName);
  // A new instance made with the public no-argument constructor; a global reference.
  jobject newInstance(const std::string& binaryName);
  // Calls `module.nativeInstall(runtimeAddress)`.
  void nativeInstall(jobject module, jlong runtimeAddress);

  // Everything the VM printed through its vfprintf hook since the last call, one entry per line.
  std::vector<std::string> takeMessages();
  // True for a line that reports JNI misuse (-Xcheck:jni warnings and fatal errors).
  static bool isJniWarning(const std::string& line);
};

}  // namespace zel::jvm
