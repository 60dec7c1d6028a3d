// Installation of the 23 JS functions (function_table.h) by the four Java modules' exports.

#include <dlfcn.h>
#include <jsi/jsi.h>

#include "function_table.h"
#include "image_fixture.h"
#include "zel/engine.h"

namespace jsi = facebook::jsi;
using zel::test::kFunctionTableJs;

namespace {

class Installation : public zel::test::ImageFixture {};

TEST_F(Installation, InstallsEveryFunctionWithItsNameAndLengthInModuleOrder) {
  eval(std::string(kFunctionTableJs) + R"js(
    for (const {name, args} of functions) {
      assertEq(typeof globalThis[name], 'function', name);
      assertEq([globalThis[name].name, globalThis[name].length], [name, args.length], name);
    }
    const order = Object.getOwnPropertyNames(globalThis);
    for (const module of modules) {
      const positions = module.map(({name}) => order.indexOf(name));
      assertEq(positions, positions.slice().sort((a, b) => a - b), 'installation order of ' + module[0].name);
    }
  )js");
}

TEST_F(Installation, InstallingAgainChangesNothing) {
  eval(std::string(kFunctionTableJs) + "globalThis.before = functions.map(({name}) => globalThis[name]);");
  for (jobject module : {imageSourceAdapterModule(), routerModule(), editorViewModule(), imageManagerModule()}) {
    nativeInstall(module, runtimeAddress());
  }
  eval(std::string(kFunctionTableJs) + R"js(
    functions.forEach(({name}, i) => assertEq(globalThis[name] === before[i], true, name));
  )js");
}

class InstallationOverTakenNames : public zel::test::ImageFixture {
  void beforeInstall() override {
    eval("globalThis.captureFile = undefined; globalThis.imageIO_saveToFile = 42; globalThis.isaGetImageData = null;");
  }
};

TEST_F(InstallationOverTakenNames, KeepsExistingGlobalsAndInstallsTheRest) {
  eval(std::string(kFunctionTableJs) + R"js(
    assertEq('captureFile' in globalThis, true);
    assertEq([globalThis.captureFile, globalThis.imageIO_saveToFile, globalThis.isaGetImageData], [undefined, 42, null]);
    const taken = ['captureFile', 'imageIO_saveToFile', 'isaGetImageData'];
    for (const {name} of functions) {
      if (!taken.includes(name)) assertEq(typeof globalThis[name], 'function', name);
    }
  )js");
}

TEST_F(Installation, ZeroRuntimeAddressInstallsNothing) {
  std::unique_ptr<jsi::Runtime> other = zel::engine::makeRuntime();
  for (jobject module : {imageSourceAdapterModule(), routerModule(), editorViewModule(), imageManagerModule()}) {
    nativeInstall(module, 0);
  }
  EXPECT_FALSE(other->global().hasProperty(*other, "captureImageData"));
  // The modules stay registered: the functions of this runtime still reach them.
  eval(R"js(
    java.registerAdapter('cam');
    java.returns('getImage', 'image', 1, 1, 1, 0, 0, '7');
    assertEq(isaGetImageData('cam').bufferSize, 1);
  )js");
}

// A module export records the object it was called with, replacing the reference to an earlier one: once that new
// object is collected, calls raise a clear error instead of using a stale or dead receiver.
TEST_F(Installation, ExportReplacesTheModuleReferenceAndACollectedModuleRaises) {
  struct Case {
    const char* moduleClass;
    const char* call;
  };
  const Case cases[] = {
      {"zeltest.ScriptedRouterModule", "captureFile('a', 'b')"},
      {"zeltest.ScriptedEditorViewModule", "editorView_setOriginalImage(0, {})"},
      {"zeltest.ScriptedImageManagerModule", "imageIO_readFromFile('a')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moduleClass);
    JNIEnv* e = env();
    jobject replacement = zel::test::jvm().newInstance(c.moduleClass);
    nativeInstall(replacement, 0);  // registers without installing
    e->DeleteGlobalRef(replacement);
    jclass system = e->FindClass("java/lang/System");
    jmethodID collect = e->GetStaticMethodID(system, "gc", "()V");
    bool collected = false;
    for (int attempt = 0; attempt < 20 && !collected; ++attempt) {
      e->CallStaticVoidMethod(system, collect);
      ASSERT_FALSE(e->ExceptionCheck());
      collected = eval(std::string("(() => { try { ") + c.call +
                       "; return false; } catch (e) { return /no longer available/.test(e.message); } })()")
                      .getBool();
    }
    e->DeleteLocalRef(system);
    EXPECT_TRUE(collected) << c.call << " should raise once its module object is collected";
  }
}

// The load hook accepts a VM that gives a JNI 1.6 environment and refuses one that does not.
TEST_F(Installation, LoadHookReturnsTheJniVersionOrAnError) {
  // The module classes' static initializers have loaded the library by now.
  void* library = dlopen(ZEL_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  using OnLoad = jint (*)(JavaVM*, void*);
  auto onLoad = reinterpret_cast<OnLoad>(dlsym(library, "JNI_OnLoad"));
  ASSERT_NE(onLoad, nullptr);

  JNIInvokeInterface_ refusing{};
  refusing.GetEnv = [](JavaVM*, void** env, jint) -> jint {
    *env = nullptr;
    return JNI_EVERSION;
  };
  JavaVM oldVm{&refusing};
  EXPECT_EQ(onLoad(&oldVm, nullptr), JNI_ERR);
  // The real VM again, so that later calls in this process reach Java.
  EXPECT_EQ(onLoad(zel::test::jvm().vm(), nullptr), JNI_VERSION_1_6);
  dlclose(library);
}

}  // namespace
