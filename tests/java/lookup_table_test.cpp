// The lookup table alone (Jni::lookUp, Jni::lookUpOn), on the real JVM with -Xcheck:jni: the Java half's jar is not
// on the class path, so every class comes from a class loader of the test's own, registered as a module's would be.

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "jni/java_env.h"
#include "jni/java_names.h"
#include "jni/jni_calls.h"
#include "jni/registry.h"
#include "sanitizer_options.h"
#include "zel/jvm.h"

namespace java = zel::java;

namespace {

constexpr const char* kImageData = "com.norvantic.core.basic_structures.ImageData";
constexpr const char* kQuadrilateral = "com.norvantic.core.basic_structures.Quadrilateral";

zel::jvm::Jvm& vm() {
  zel::jvm::Options options;
  options.classPath = {ZEL_TEST_JAVA_JAR};
  options.checkJni = true;
  zel::jvm::Jvm& jvm = zel::jvm::Jvm::start(options);
  gJvm = jvm.vm();
  return jvm;
}

JNIEnv* env() { return vm().env(); }

zel::LocalRef<jstring> text(const char* s) { return {env(), env()->NewStringUTF(s)}; }

// A global reference to what a static method of zeltest.Loaders returns.
template <typename... A>
jobject callLoaders(const char* name, const char* descriptor, A... args) {
  jclass loaders = vm().findClass("zeltest.Loaders");
  zel::LocalRef<jobject> result(
      env(), env()->CallStaticObjectMethod(loaders, env()->GetStaticMethodID(loaders, name, descriptor), args...));
  EXPECT_FALSE(env()->ExceptionCheck());
  env()->DeleteGlobalRef(loaders);
  return env()->NewGlobalRef(result.get());
}

// A class loader of a jar of its own (by default the Java half's): its classes are not any other loader's.
struct Loader {
  explicit Loader(const char* jar = ZEL_JAVA_JAR, const char* anchorClass = kQuadrilateral)
      : loader(callLoaders("fresh", "(Ljava/lang/String;)Ljava/lang/ClassLoader;", text(jar).get())),
        anchor(callLoaders("objectOf", "(Ljava/lang/ClassLoader;Ljava/lang/String;)Ljava/lang/Object;", loader,
                           text(anchorClass).get())) {}

  jobject loader;
  // An object of the loader's, which registers the loader as a module object would.
  jobject anchor;

  zel::LocalRef<jclass> classOf(const char* binaryName) const {
    zel::LocalRef<jclass> loaderClass(env(), env()->GetObjectClass(loader));
    jmethodID load = env()->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    zel::LocalRef<jclass> cls(env(),
                              static_cast<jclass>(env()->CallObjectMethod(loader, load, text(binaryName).get())));
    EXPECT_FALSE(env()->ExceptionCheck());
    return cls;
  }
};

// An ImageData made and read back through the entry's IDs, checked to be an object of `expected`.
void expectIdsWork(const zel::ClassRef<java::ImageData>& image, jclass expected) {
  const zel::Jni jni(env());
  zel::LocalRef<jobject> made = jni.newObject(image.get(), image.method(java::ImageData::kConstructor), nullptr,
                                              jint{7}, jint{5}, jint{7}, jint{0}, jint{0}, nullptr);
  EXPECT_TRUE(jni.isInstanceOf(made.get(), expected));
  EXPECT_EQ(jni.getInt(made.get(), image.field(java::ImageData::kWidth)), 7);
  EXPECT_EQ(jni.getInt(made.get(), image.field(java::ImageData::kHeight)), 5);
}

// The entry a thread that the library attaches itself gets: its lookups go through the registered loader alone.
const zel::ClassIds* lookUpOnAttachedThread() {
  const zel::ClassIds* found = nullptr;
  std::thread([&] {
    zel::JavaEnv scope;
    found = &scope.jni().lookUp<java::ImageData>().ids();
  }).join();
  return found;
}

class LookupTable : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& line : vm().takeMessages()) {
      EXPECT_FALSE(zel::jvm::Jvm::isJniWarning(line)) << line;
    }
  }
};

TEST_F(LookupTable, EachLoaderGenerationHasItsOwnClassAndIds) {
  const Loader loaders[2];
  struct Step {
    const char* what;
    int loader;
    bool newGeneration;
  };
  const Step steps[] = {
      {"a first loader registers", 0, true},
      {"the same loader registers again", 0, false},
      {"another loader registers", 1, true},
      {"the first loader registers once more", 0, true},
  };
  std::vector<const zel::ClassIds*> handedOut;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::uint64_t before = zel::registry::classLoaderGeneration();
    zel::registry::recordClassLoader(env(), loaders[step.loader].anchor);
    const std::uint64_t generation = zel::registry::classLoaderGeneration();
    EXPECT_EQ(generation != before, step.newGeneration);

    const zel::ClassRef<java::ImageData> image = zel::Jni(env()).lookUp<java::ImageData>();
    const zel::LocalRef<jclass> expected = loaders[step.loader].classOf(kImageData);
    EXPECT_TRUE(env()->IsSameObject(image.get(), expected.get()));
    EXPECT_EQ(image.ids().generation(), generation);
    expectIdsWork(image, expected.get());
    EXPECT_EQ(lookUpOnAttachedThread(), &image.ids());
    // Within a generation the entry is the one made first; a new generation never gets an earlier one.
    if (!step.newGeneration) {
      EXPECT_EQ(&image.ids(), handedOut.back());
    } else {
      for (const zel::ClassIds* earlier : handedOut) EXPECT_NE(&image.ids(), earlier);
    }
    handedOut.push_back(&image.ids());
  }
}

TEST_F(LookupTable, EachKeptClassHasItsOwnIds) {
  const Loader loaders[2];
  jclass kept[2];
  for (int i = 0; i < 2; ++i) {
    // Kept for the process, as the table expects of the references it is given.
    kept[i] = static_cast<jclass>(env()->NewGlobalRef(loaders[i].classOf(kImageData).get()));
  }
  const zel::ClassIds* first[2] = {};
  for (int i : {0, 1, 0, 1}) {
    const zel::ClassRef<java::ImageData> image = zel::Jni(env()).lookUpOn<java::ImageData>(kept[i]);
    EXPECT_EQ(image.get(), kept[i]);
    expectIdsWork(image, kept[i]);
    if (first[i] == nullptr) first[i] = &image.ids();
    EXPECT_EQ(&image.ids(), first[i]);
  }
  EXPECT_NE(first[0], first[1]);
}

TEST_F(LookupTable, AClassTheLoaderLacksRaisesAndIsFoundOnceALoaderWithItRegisters) {
  const Loader withoutIt(ZEL_TEST_JAVA_JAR, "zeltest.Loaders$Anchor");
  zel::registry::recordClassLoader(env(), withoutIt.anchor);
  try {
    zel::Jni(env()).lookUp<java::ImageData>();
    ADD_FAILURE() << "found a class the registered loader does not have";
  } catch (const zel::JavaError& e) {
    EXPECT_NE(
        std::string(e.what()).find("java.lang.ClassNotFoundException: com.norvantic.core.basic_structures.ImageData"),
        std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(env()->ExceptionCheck());
  const Loader loader;
  zel::registry::recordClassLoader(env(), loader.anchor);
  const zel::ClassRef<java::ImageData> image = zel::Jni(env()).lookUp<java::ImageData>();
  expectIdsWork(image, loader.classOf(kImageData).get());
}

}  // namespace
