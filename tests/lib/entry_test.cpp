// The package's JS entry (src/index.js) loaded into a runtime before the Java half installs the library, as an app's
// bundle may be: its functions say what is missing until then, and call the library once it is there (an export is
// then the installed function itself).

#include <fstream>
#include <iterator>
#include <string>

#include "harness.h"

namespace {

// The entry as a bundler runs it, a CommonJS module; its exports become the global `zel`.
std::string entryAsCommonJs() {
  std::ifstream in(ZEL_ENTRY_JS, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << ZEL_ENTRY_JS;
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return "globalThis.zel = (function () {\n var module = {exports: {}};\n (function (module, exports) {\n" + source +
         "\n })(module, module.exports);\n return module.exports;\n})();";
}

class EntryBeforeInstall : public zel::test::ZelTest {
  void beforeInstall() override {
    eval(entryAsCommonJs());
    eval(R"js(
      globalThis.before = {
        installed: zel.isInstalled(),
        missing: zel.missingGlobals().length,
        errors: zel.globalFunctions.map((name) => {
          try {
            zel[name]();
            return [name, 'no error'];
          } catch (e) {
            return [name, e];
          }
        }),
      };
      // A script takes one of the names first; the library then leaves it alone.
      globalThis.captureFile = 42;
    )js");
  }
};

TEST_F(EntryBeforeInstall, FunctionsSayWhatIsMissingUntilInstalledThenCallTheLibrary) {
  eval(R"js(
    assertEq([before.installed, before.missing, before.errors.length], [false, 23, 23]);
    for (const [name, e] of before.errors) {
      assertEq(e instanceof Error && e.constructor === Error, true, name + ': ' + e);
      assertEq(e.message.startsWith(name + ': ') && /not installed/.test(e.message) &&
               /nativeInstall/.test(e.message), true, e.message);
    }
    assertEq(before.errors.find(([name]) => name === 'captureImageData')[1].message,
             'captureImageData: the library is not installed in this JS runtime: the Java half has not called ' +
             'nativeInstall on its router module for this runtime (on the JS thread, once for each runtime, ' +
             'again after a reload)');

    java.registerAdapter('cam');
    java.returns('getImage', 'image', 1, 1, 1, 0, 0, '7');
    assertEq(zel.isaGetImageData('cam').bufferSize, 1);
    assertEq(zel.isaGetImageData === isaGetImageData, true, 'the export is the installed function after a call');
    assertEq(zel.missingGlobals(), ['captureFile']);
    assertThrows(() => zel.captureFile('a.png', 'ReadBarcodes_Default'),
                 'captureFile: globalThis.captureFile is a number, not the library\'s function: a script set it ' +
                 'before the router module called nativeInstall, which leaves a name that is taken alone');
  )js");
}

}  // namespace
