// The in-process Java VM. One per process: JNI_CreateJavaVM works once.
//
// Under AddressSanitizer the VM needs ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1: HotSpot takes SIGSEGV
// for its own implicit null checks and safepoint polls, and must get that signal rather than ASan. LeakSanitizer
// then reports the VM's own allocations, which a suppressions file (leak:libjvm.so, libjli.so, libjava.so) hides.

#include "zel/jvm.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "zel/jni_refs.h"

namespace zel::jvm {
namespace {

// Everything the VM prints, split into lines. The VM may print from any of its threads.
class MessageSink {
 public:
  // The text may end in mid-line, so the tail waits in partial_ for the next call. "WARN" followed
  // by "ING\nfoo" gives the line "WARNING" and keeps "foo".
  void write(const char* text) {
    std::lock_guard lock(mutex_);
    std::fputs(text, stderr);
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p == '\n') {
        lines_.push_back(std::move(partial_));
        // A moved-from string has an unspecified value, so it is cleared before the next line is
        // collected.
        partial_.clear();
      } else {
        partial_.push_back(*p);
      }
    }
  }

  // Hands over the finished lines and empties the sink. An unfinished tail is given as a line of
  // its own, and whatever is printed after it starts a new entry.
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out = std::move(lines_);
    lines_.clear();
    if (!partial_.empty()) {
      out.push_back(std::move(partial_));
      partial_.clear();
    }
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::string partial_;
};

// The VM's hook receives no user pointer, so it reaches the sink through this function. The static
// is built on first use, and that is thread-safe.
MessageSink& sink() {
  static MessageSink s;
  return s;
}

// Called by the VM in place of vfprintf, on whichever thread prints. Like vfprintf, it returns the
// number of characters, or a negative value when formatting fails, in which case nothing is
// recorded.
jint JNICALL vfprintfHook(FILE* /*stream*/, const char* format, va_list args) {
  // Measuring consumes an argument list, so it works on a copy and leaves `args` for the real
  // formatting below.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return length;
  // One extra character for the terminator vsnprintf writes: "abc" measures 3, needs 4, and is cut
  // back to 3 afterwards.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  sink().write(text.c_str());
  return length;
}

std::string joinPath(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += ':';
    out += p;
  }
  return out;
}

// Filled in by start() under startMutex(). vm(), env() and findClass() read it without the lock,
// so they depend on start() having returned first.
struct State {
  JavaVM* vm = nullptr;
  jobject loader = nullptr;  // global reference: the loader that holds the Java half
};

State& state() {
  static State s;
  return s;
}

std::mutex& startMutex() {
  static std::mutex m;
  return m;
}

// GetEnv only looks the environment up and never attaches the thread, so an unattached one gives
// nullptr.
JNIEnv* currentEnv(JavaVM* vm) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return nullptr;
  return env;
}

// Returns a global reference that the caller owns. Every lookup is followed by a check, because
// most JNI functions must not be called while an exception is pending; the LocalRef guards release
// what was acquired if a check throws.
jobject systemLoader(JNIEnv* env) {
  LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
  throwIfJavaException(env, "java.lang.ClassLoader");
  jmethodID get = env->GetStaticMethodID(loaderClass.get(), "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
  throwIfJavaException(env, "ClassLoader.getSystemClassLoader");
  LocalRef<jobject> loader(env, env->CallStaticObjectMethod(loaderClass.get(), get));
  throwIfJavaException(env, "ClassLoader.getSystemClassLoader");
  return env->NewGlobalRef(loader.get());
}

// A new URLClassLoader over `classPath` whose parent is the system class loader.
jobject makeChildLoader(JNIEnv* env, const std::vector<std::string>& classPath) {
  LocalRef<jclass> fileClass(env, env->FindClass("java/io/File"));
  throwIfJavaException(env, "java.io.File");
  LocalRef<jclass> urlClass(env, env->FindClass("java/net/URL"));
  throwIfJavaException(env, "java.net.URL");
  jmethodID fileInit = env->GetMethodID(fileClass.get(), "<init>", "(Ljava/lang/String;)V");
  throwIfJavaException(env, "File(String)");
  jmethodID toUri = env->GetMethodID(fileClass.get(), "toURI", "()Ljava/net/URI;");
  throwIfJavaException(env, "File.toURI");
  LocalRef<jclass> uriClass(env, env->FindClass("java/net/URI"));
  throwIfJavaException(env, "java.net.URI");
  jmethodID toUrl = env->GetMethodID(uriClass.get(), "toURL", "()Ljava/net/URL;");
  throwIfJavaException(env, "URI.toURL");

  // The array starts with null elements, and the loop fills each one in class path order, which is
  // the order the loader searches.
  LocalRef<jobjectArray> urls(env, env->NewObjectArray(static_cast<jsize>(classPath.size()), urlClass.get(), nullptr));
  throwIfJavaException(env, "URL[]");
  for (size_t i = 0; i < classPath.size(); ++i) {
    // These guards end with each iteration, so the number of live local references does not grow
    // with the class path.
    LocalRef<jstring> path(env, newJavaString(env, classPath[i]));
    LocalRef<jobject> file(env, env->NewObject(fileClass.get(), fileInit, path.get()));
    throwIfJavaException(env, "new File");
    // Going through File.toURI escapes characters such as spaces and ends an existing folder's URL
    // with a slash, by which URLClassLoader tells a folder from a jar.
    LocalRef<jobject> uri(env, env->CallObjectMethod(file.get(), toUri));
    throwIfJavaException(env, "File.toURI");
    LocalRef<jobject> url(env, env->CallObjectMethod(uri.get(), toUrl));
    throwIfJavaException(env, "URI.toURL");
    env->SetObjectArrayElement(urls.get(), static_cast<jsize>(i), url.get());
    throwIfJavaException(env, "URL[] element");
  }

  // systemLoader already returns a global reference, so it is adopted rather than referenced
  // again. It can be dropped on return because the new loader holds its parent itself.
  GlobalRef<jobject> parent = GlobalRef<jobject>::adopt(env, systemLoader(env));

  LocalRef<jclass> urlLoaderClass(env, env->FindClass("java/net/URLClassLoader"));
  throwIfJavaException(env, "java.net.URLClassLoader");
  jmethodID init = env->GetMethodID(urlLoaderClass.get(), "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
  throwIfJavaException(env, "URLClassLoader(URL[], ClassLoader)");
  LocalRef<jobject> loader(env, env->NewObject(urlLoaderClass.get(), init, urls.get(), parent.get()));
  throwIfJavaException(env, "new URLClassLoader");
  return env->NewGlobalRef(loader.get());
}

// Jvm has no fields of its own: its methods work on state() and sink(), so this object is only a
// handle to them.
Jvm& instance() {
  static Jvm jvm;
  return jvm;
}

// Turns the nullptr of an unattached thread into an exception, so the methods below can use the
// environment without testing it.
JNIEnv* requireEnv() {
  JNIEnv* env = currentEnv(state().vm);
  if (env == nullptr) throw std::logic_error("zel::jvm: this thread has no Java environment");
  return env;
}

}  // namespace

// Empty entries are dropped wherever they stand: "a.jar::classes:" gives "a.jar" and "classes",
// and an empty path gives no entries.
std::vector<std::string> splitClassPath(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  for (std::string part; std::getline(in, part, ':');) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

Jvm& Jvm::start(const Options& options) {
  // Held for the whole start, so of two threads calling at once one creates the VM and the other
  // waits, then gets the same one.
  std::lock_guard lock(startMutex());
  State& s = state();
  if (s.vm != nullptr) return instance();

  std::vector<std::string> strings;
  // With a child loader the path is kept from the system loader. Class loaders ask their parent
  // first, so the parent would otherwise define the classes and the child never would.
  if (!options.childClassLoader && !options.classPath.empty()) {
    strings.push_back("-Djava.class.path=" + joinPath(options.classPath));
  }
  if (!options.libraryPath.empty()) strings.push_back("-Djava.library.path=" + options.libraryPath);
  if (options.checkJni) strings.push_back("-Xcheck:jni");
  for (const auto& o : options.extraOptions) strings.push_back(o);

  std::vector<JavaVMOption> vmOptions;
  // The options point into the characters of `strings`, so that vector must be complete by now:
  // adding to it later could move them. It must also outlive JNI_CreateJavaVM.
  for (auto& o : strings) vmOptions.push_back(JavaVMOption{o.data(), nullptr});
  // A writable array because optionString is a non-const char*. The hook itself travels in the
  // option's second field.
  char vfprintfName[] = "vfprintf";
  vmOptions.push_back(JavaVMOption{vfprintfName, reinterpret_cast<void*>(&vfprintfHook)});

  JavaVMInitArgs args{};
  args.version = JNI_VERSION_10;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  // An option the VM does not know makes the start fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;

  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK) throw std::runtime_error("JNI_CreateJavaVM failed with " + std::to_string(rc));
  // Recorded only after success, so a failed creation leaves get() throwing.
  s.vm = vm;
  s.loader = options.childClassLoader ? makeChildLoader(env, options.classPath) : systemLoader(env);
  return instance();
}

Jvm& Jvm::get() {
  // Waits for a start() in progress on another thread.
  std::lock_guard lock(startMutex());
  if (state().vm == nullptr) throw std::logic_error("zel::jvm::Jvm::get() before start()");
  return instance();
}

JavaVM* Jvm::vm() const { return state().vm; }

JNIEnv* Jvm::env() const { return currentEnv(state().vm); }

// Uses Class.forName with the stored loader because JNI's FindClass, on a thread with no Java
// caller, searches the system loader and would miss classes held by a child loader. The caller
// owns the reference returned.
jclass Jvm::findClass(const std::string& binaryName) {
  JNIEnv* e = requireEnv();
  LocalRef<jclass> classClass(e, e->FindClass("java/lang/Class"));
  throwIfJavaException(e, "java.lang.Class");
  jmethodID forName = e->GetStaticMethodID(classClass.get(), "forName",
                                           "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
  throwIfJavaException(e, "Class.forName");
  LocalRef<jstring> name(e, newJavaString(e, binaryName));
  LocalRef<jclass> found(e, static_cast<jclass>(e->CallStaticObjectMethod(classClass.get(), forName, name.get(),
                                                                          JNI_TRUE, state().loader)));
  throwIfJavaException(e, "class " + binaryName);
  return static_cast<jclass>(e->NewGlobalRef(found.get()));
}

jobject Jvm::newInstance(const std::string& binaryName) {
  JNIEnv* e = requireEnv();
  // findClass returns an owned global reference; adopting it releases the class reference on
  // return or on a throw.
  GlobalRef<jclass> cls = GlobalRef<jclass>::adopt(e, findClass(binaryName));
  jmethodID init = e->GetMethodID(cls.get(), "<init>", "()V");
  throwIfJavaException(e, binaryName + "()");
  LocalRef<jobject> object(e, e->NewObject(cls.get(), init));
  throwIfJavaException(e, "new " + binaryName);
  return e->NewGlobalRef(object.get());
}

// The method is looked up on the object's own class, so a subclass may inherit or override it.
// "(J)V" takes one long, which carries the address. A Java exception from the call is rethrown as
// std::runtime_error.
void Jvm::nativeInstall(jobject module, jlong runtimeAddress) {
  JNIEnv* e = requireEnv();
  LocalRef<jclass> cls(e, e->GetObjectClass(module));
  jmethodID install = e->GetMethodID(cls.get(), "nativeInstall", "(J)V");
  throwIfJavaException(e, "nativeInstall(long)");
  e->CallVoidMethod(module, install, runtimeAddress);
  throwIfJavaException(e, "nativeInstall");
}

std::vector<std::string> Jvm::takeMessages() { return sink().take(); }

// Looks for fixed, case-sensitive fragments anywhere in the line. It needs whole lines, as the
// sink assembles them, since a marker split over two strings would match neither.
bool Jvm::isJniWarning(const std::string& line) {
  static const char* const kMarkers[] = {
      "WARNING in native method",
      "FATAL ERROR in native method",
      "JNI local refs",
      "Calling other JNI functions in the scope of",
  };
  for (const char* marker : kMarkers) {
    if (line.find(marker) != std::string::npos) return true;
  }
  return false;
}

}  // namespace zel::jvm
