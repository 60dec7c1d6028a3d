// zel-host: runs a JS script against the library on a desktop: a JS runtime behind JSI (Hermes, as React Native apps
// run, or JavaScriptCore), an in-process JVM holding the package's Java half, and the library's JS functions installed
// through the Java modules' exports.
//
//   zel-host [--engine hermes|jsc] [--classpath PATH] [--router CLASS] [--check-jni] SCRIPT.js [ARG...]
//
// The promise jobs the script queues run after it, until none is left, as an app's JS thread runs them after each
// task (Hermes queues them for the host to run; JavaScriptCore runs its own when the script returns).
//
// `--router` constructs CLASS (a subclass of the bundled router module, on the class path) as the router module, in
// place of the bundled one.
//
// The library and the Java half are found relative to this program's own file (a build folder moved or copied
// elsewhere uses its own). The script sees `scriptArgs` (the ARGs, strings) and `zelHost` ({args, script, dir: this
// program's folder, samplesDir: the bundled samples, tempDir: $TMPDIR or /tmp}).

#include <jsi/jsi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "zel/engine.h"
#include "zel/jvm.h"

namespace jsi = facebook::jsi;

namespace {

// The Java module classes, whose exports install the JS functions.
constexpr const char* kRouterClass = "com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl";
constexpr const char* kModuleClasses[] = {
    "com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl",
    kRouterClass,
    "com.norvantic.reactnativelib.vwr.ImageEditorViewModuleImpl",
    "com.norvantic.reactnativelib.utility.ImageManagerModuleImpl",
};

// console.log / console.error: strings as they are, BigInt as 123n, objects as JSON (BigInt inside as 123n too).
constexpr const char* kConsole = R"js(
(function (print) {
  // BigInts travel through JSON.stringify as marked strings, unquoted afterwards.
  const marker = '\u0000zel-bigint-5f1c:';
  const replacer = (key, value) => (typeof value === 'bigint' ? marker + value : value);
  const unmark = (json) => json.replace(/"\\u0000zel-bigint-5f1c:(-?[0-9]+)"/g, '$1n');
  const show = (value) => {
    if (typeof value === 'string') return value;
    if (typeof value === 'bigint') return value + 'n';
    if (typeof value === 'function') return '[Function ' + (value.name || 'anonymous') + ']';
    if (value instanceof Error) return String(value);
    if (value instanceof ArrayBuffer) return 'ArrayBuffer(' + value.byteLength + ')';
    if (typeof value === 'object' && value !== null) {
      try { return unmark(JSON.stringify(value, replacer)); } catch (e) { return String(value); }
    }
    return String(value);
  };
  const line = (args) => Array.prototype.map.call(args, show).join(' ');
  globalThis.console = {
    log: function () { print(1, line(arguments)); },
    info: function () { print(1, line(arguments)); },
    warn: function () { print(2, line(arguments)); },
    error: function () { print(2, line(arguments)); },
  };
})
)js";

struct Options {
  zel::engine::Kind engine = zel::engine::Kind::hermes;
  bool help = false;
  std::string classPath;    // empty: the bundled Java half
  std::string routerClass;  // empty: the bundled router module
  bool checkJni = false;
  std::string script;
  std::vector<std::string> scriptArgs;
};

constexpr const char* kUsage =
    "usage: zel-host [--engine hermes|jsc] [--classpath PATH] [--router CLASS] [--check-jni] "
    "SCRIPT.js [ARG...]\n";

constexpr const char* kHelp = R"(
Runs SCRIPT.js against the library: the JS functions installed by the bundled Java half's modules on an in-process
JVM. The script sees its ARGs as `scriptArgs` and `zelHost` = {args, script, dir, samplesDir, tempDir}.

  --engine hermes|jsc  the JS engine: Hermes (the default, what React Native apps run; ZEL_ENGINE sets another
                       default) or JavaScriptCore
  --classpath PATH     the Java class path, in place of the bundled Java half (folders and jars, ':'-separated)
  --router CLASS       construct CLASS, a subclass of the bundled router module, as the router module
  --check-jni          run the JVM with -Xcheck:jni; exit 3 when it reports JNI misuse
  --help               this text

Exit status: 0; 1 on an uncaught JS error (its message and stack on stderr); 2 on a usage or start-up error.
)";

int usage() {
  std::cerr << kUsage;
  return 2;
}

// Options come before the script; everything after it is the script's.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!options.script.empty()) {
      options.scriptArgs.push_back(arg);
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    } else if (arg == "--engine" && i + 1 < argc) {
      std::optional<zel::engine::Kind> kind = zel::engine::parse(argv[++i]);
      if (!kind) return false;
      options.engine = *kind;
    } else if (arg == "--classpath" && i + 1 < argc) {
      options.classPath = argv[++i];
    } else if (arg == "--router" && i + 1 < argc) {
      options.routerClass = argv[++i];
    } else if (arg == "--check-jni") {
      options.checkJni = true;
    } else if (!arg.empty() && arg[0] != '-') {
      options.script = arg;
    } else {
      return false;
    }
  }
  return !options.script.empty();
}

// The folder holding this program.
std::filesystem::path programDir() { return std::filesystem::canonical("/proc/self/exe").parent_path(); }

void installHostGlobals(jsi::Runtime& rt, const Options& options, const std::filesystem::path& dir) {
  jsi::Array args(rt, options.scriptArgs.size());
  for (size_t i = 0; i < options.scriptArgs.size(); ++i) {
    args.setValueAtIndex(rt, i, jsi::String::createFromUtf8(rt, options.scriptArgs[i]));
  }
  const char* tmp = std::getenv("TMPDIR");
  jsi::Object host(rt);
  host.setProperty(rt, "args", args);
  host.setProperty(rt, "script", jsi::String::createFromUtf8(rt, options.script));
  host.setProperty(rt, "dir", jsi::String::createFromUtf8(rt, dir.string()));
  host.setProperty(rt, "samplesDir", jsi::String::createFromUtf8(rt, (dir / ZEL_SAMPLES_DIR).string()));
  host.setProperty(rt, "tempDir", jsi::String::createFromUtf8(rt, tmp != nullptr && *tmp != '\0' ? tmp : "/tmp"));
  rt.global().setProperty(rt, "scriptArgs", args);
  rt.global().setProperty(rt, "zelHost", host);
}

void installConsole(jsi::Runtime& rt) {
  auto print = jsi::Function::createFromHostFunction(
      rt, jsi::PropNameID::forAscii(rt, "print"), 2,
      [](jsi::Runtime& runtime, const jsi::Value&, const jsi::Value* args, size_t count) -> jsi::Value {
        if (count < 2) return jsi::Value::undefined();
        std::FILE* out = args[0].getNumber() == 2 ? stderr : stdout;
        std::string text = args[1].asString(runtime).utf8(runtime);
        std::fprintf(out, "%s\n", text.c_str());
        std::fflush(out);
        return jsi::Value::undefined();
      });
  rt.evaluateJavaScript(std::make_shared<jsi::StringBuffer>(kConsole), "console.js")
      .asObject(rt)
      .asFunction(rt)
      .call(rt, print);
}

// "FILE:LINE:COLUMN: SyntaxError: MESSAGE" for a script that does not compile, or nothing for any other error.
// Hermes says where in the text of its compile error ("Compiling JS failed: 2:10:invalid expression, sourceURL: F"),
// JavaScriptCore in the line of the SyntaxError it throws (with no stack; its column only when it gives one).
std::optional<std::string> hermesSyntaxError(const std::string& what) {
  static const std::regex compileError(R"(^Compiling JS failed: (\d+):(\d+):(.*), sourceURL: (.*)$)");
  std::smatch m;
  if (!std::regex_match(what, m, compileError)) return std::nullopt;
  return m[4].str() + ":" + m[1].str() + ":" + m[2].str() + ": SyntaxError: " + m[3].str();
}

std::optional<std::string> jscSyntaxError(jsi::Runtime& rt, const jsi::JSError& e, const std::string& file) {
  if (!e.value().isObject()) return std::nullopt;
  jsi::Object error = e.value().getObject(rt);
  const jsi::Value name = error.getProperty(rt, "name");
  const jsi::Value line = error.getProperty(rt, "line");
  const jsi::Value column = error.getProperty(rt, "column");
  const jsi::Value stack = error.getProperty(rt, "stack");
  if (!name.isString() || name.getString(rt).utf8(rt) != "SyntaxError" || !line.isNumber() ||
      (stack.isString() && !stack.getString(rt).utf8(rt).empty())) {
    return std::nullopt;
  }
  std::string where = file + ":" + std::to_string(static_cast<long>(line.getNumber()));
  if (column.isNumber()) where += ":" + std::to_string(static_cast<long>(column.getNumber()));
  return where + ": SyntaxError: " + e.getMessage();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options.engine = zel::engine::processEngine();
  } catch (const std::exception& e) {
    std::cerr << "zel-host: " << e.what() << "\n";
    return 2;
  }
  if (!parse(argc, argv, options)) return usage();
  if (options.help) {
    std::cout << kUsage << kHelp;
    return 0;
  }

  std::ifstream file(options.script, std::ios::binary);
  if (!file) {
    std::cerr << "zel-host: cannot read " << options.script << "\n";
    return 2;
  }
  std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  try {
    // JavaScriptCore installs its signal handlers when its first VM starts; doing that before the JVM starts lets the
    // JVM's handlers (which it needs for its own null checks) chain to them instead of being displaced.
    zel::engine::makeRuntime(options.engine).reset();
    const std::filesystem::path dir = programDir();
    zel::jvm::Options jvmOptions;
    jvmOptions.classPath = options.classPath.empty() ? std::vector<std::string>{(dir / ZEL_JAVA_JAR).string()}
                                                     : zel::jvm::splitClassPath(options.classPath);
    jvmOptions.libraryPath = (dir / ZEL_LIBRARY_DIR).string();
    jvmOptions.checkJni = options.checkJni;
    auto& jvm = zel::jvm::Jvm::start(jvmOptions);

    std::unique_ptr<jsi::Runtime> runtime = zel::engine::makeRuntime(options.engine);
    installConsole(*runtime);
    installHostGlobals(*runtime, options, dir);
    for (const char* className : kModuleClasses) {
      const bool replaced = className == kRouterClass && !options.routerClass.empty();
      jobject module = jvm.newInstance(replaced ? options.routerClass : std::string(className));
      jvm.nativeInstall(module, static_cast<jlong>(reinterpret_cast<std::uintptr_t>(runtime.get())));
    }

    int status = 0;
    try {
      runtime->evaluateJavaScript(std::make_shared<jsi::StringBuffer>(std::move(source)), options.script);
      zel::engine::drainMicrotasks(*runtime);
    } catch (const jsi::JSError& e) {
      if (std::optional<std::string> where = jscSyntaxError(*runtime, e, options.script)) {
        std::cerr << "zel-host: " << *where << "\n";
      } else {
        std::cerr << "Uncaught " << e.getMessage() << "\n" << e.getStack() << "\n";
      }
      status = 1;
    } catch (const jsi::JSIException& e) {
      if (std::optional<std::string> where = hermesSyntaxError(e.what())) {
        std::cerr << "zel-host: " << *where << "\n";
      } else {
        std::cerr << "Uncaught " << e.what() << "\n";
      }
      status = 1;
    }
    runtime.reset();
    if (options.checkJni) {
      for (const std::string& line : jvm.takeMessages()) {
        if (zel::jvm::Jvm::isJniWarning(line)) status = status == 0 ? 3 : status;
      }
    }
    return status;
  } catch (const std::exception& e) {
    std::cerr << "zel-host: " << e.what() << "\n";
    return 2;
  }
}
