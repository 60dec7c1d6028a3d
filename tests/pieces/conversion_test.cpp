// The converters of conversion/ alone, on the real JVM with -Xcheck:jni: Java results and items made by the test-only
// fixtures (zeltest.ResultFixtures), converted straight into JS (no module, no capture call), every object's
// property order held against the table of its kind.
#include <gtest/gtest.h>
#include <jni.h>
#include <jsi/jsi.h>

#include <string>
#include <vector>

#include "conversion/results.h"
#include "engine_fixture.h"
#include "jni/jni_refs.h"
#include "jni/registry.h"
#include "sanitizer_options.h"
#include "zel/jvm.h"

namespace zel::pieces {
namespace {

namespace jsi = facebook::jsi;

zel::jvm::Jvm& vm() {
  zel::jvm::Options options;
  options.classPath = {ZEL_JAVA_JAR, ZEL_TEST_JAVA_JAR};
  options.checkJni = true;
  zel::jvm::Jvm& jvm = zel::jvm::Jvm::start(options);
  gJvm = jvm.vm();
  return jvm;
}

// The keys of every object of each kind, in order, by where the kind stands in a result; a kind met in several
// places (a quadrilateral, a point) stands once. Parsed fields are keyed by Java's text, in JS's order for keys.
constexpr const char* kKeyOrdersJs = R"js(
  ({
    'result': ['originalImageHashId', 'errorMessage', 'errorCode', 'rotationTransformMatrix', 'items'],
    'quadrilateral': ['points', 'area', 'centrePoint', 'boundingRect'],
    'point': ['x', 'y'],
    'rectangle': ['x', 'y', 'width', 'height'],
    'barcode': ['type', 'taskName', 'targetROIDefName', 'format', 'formatString', 'text', 'location', 'confidence',
                'angle', 'moduleSize', 'isMirrored', 'isDPM', 'bytes', 'eciSegments', 'details'],
    'eciSegment': ['eciValue', 'startIndex', 'length', 'charsetEncoding'],
    'oneDCodeDetails': ['startPatternRange_lower', 'startPatternRange_upper', 'middlePatternRange_lower',
                        'middlePatternRange_upper', 'endPatternRange_lower', 'endPatternRange_upper',
                        'startCharsBytes', 'stopCharsBytes', 'checkDigitBytes'],
    'qrCodeDetails': ['rows', 'columns', 'errorCorrectionLevel', 'version', 'model', 'mode', 'page', 'totalPage',
                      'parityData', 'dataMaskPattern', 'codewords'],
    'aztecDetails': ['rows', 'columns', 'layerNumber'],
    'pdf417Details': ['rows', 'columns', 'errorCorrectionLevel', 'hasLeftRowIndicator', 'hasRightRowIndicator',
                      'codewords'],
    'dataMatrixDetails': ['rows', 'columns', 'dataRegionRows', 'dataRegionColumns', 'dataRegionNumber'],
    'textLine': ['type', 'taskName', 'targetROIDefName', 'location', 'confidence', 'text', 'rawText',
                 'specificationName', 'characterResults'],
    'character': ['characterH', 'characterM', 'characterL', 'characterHConfidence', 'characterMConfidence',
                  'characterLConfidence', 'location'],
    'detectedQuad': ['type', 'taskName', 'targetROIDefName', 'location', 'confidenceAsDocumentBoundary',
                     'crossVerificationStatus'],
    'deskewedImage': ['type', 'taskName', 'targetROIDefName', 'sourceDeskewQuad', 'imageData',
                      'crossVerificationStatus', 'originalToLocalMatrix'],
    'parsed': ['type', 'taskName', 'targetROIDefName', 'codeType', 'jsonString', 'parsedFields'],
    'parsedField': ['value', 'mappingStatus', 'validationStatus'],
    'enhancedImage': ['type', 'taskName', 'targetROIDefName', 'imageData', 'originalToLocalMatrix'],
    'unknownItem': ['type', 'taskName', 'targetROIDefName'],
  })
)js";

// Checks every object of `result` against the orders: an item by its type, anything inside by the kind its property
// names. An object may lack a property its Java member left null, never hold one out of order or one its kind lacks.
// Returns the kinds met with every property, so that a test can say none was left out.
constexpr const char* kCheckJs = R"js(
  (function (result, orders) {
    const complete = new Set();
    const itemKinds = {2: 'barcode', 4: 'textLine', 8: 'detectedQuad', 16: 'deskewedImage', 32: 'parsed',
                       64: 'enhancedImage', 128: 'unknownItem'};
    const inside = {location: 'quadrilateral', sourceDeskewQuad: 'quadrilateral', points: 'point',
                    centrePoint: 'point', boundingRect: 'rectangle', eciSegments: 'eciSegment',
                    characterResults: 'character'};
    const check = (value, kind, where) => {
      if (Array.isArray(value)) return value.forEach((v, i) => check(v, kind, where + '[' + i + ']'));
      const keys = Object.keys(value);
      // A barcode's details property is named by the details' class, and checked as that kind.
      const details = (key) => kind === 'barcode' && key.endsWith('Details');
      const named = keys.map((key) => details(key) ? 'details' : key);
      const expected = orders[kind].filter((key) => named.includes(key));
      if (named.join() !== expected.join()) {
        throw new Error(where + ' (' + kind + '): ' + named.join() + ', not in the order ' + orders[kind].join());
      }
      if (named.length === orders[kind].length) complete.add(kind);
      for (const key of keys) {
        const at = where + '.' + key;
        if (kind === 'parsed' && key === 'parsedFields') {
          for (const field of Object.keys(value[key])) check(value[key][field], 'parsedField', at + '.' + field);
        } else if (details(key)) {
          check(value[key], key, at);
        } else if (key in inside) {
          check(value[key], inside[key], at);
        }
      }
    };
    check(result, 'result', 'result');
    result.items.forEach((item, i) => check(item, itemKinds[item.type], 'items[' + i + ']'));
    for (const item of result.items) if (item.imageData) item.imageData.release();
    return Array.from(complete).sort().join();
  })
)js";

class Conversion : public engine::testing::EngineTest {
 protected:
  JNIEnv* env() { return vm().env(); }

  // ResultFixtures.`name`(`descriptor`) called with `args`: a local reference.
  template <typename... A>
  jobject fixture(const char* name, const char* descriptor, A... args) {
    jclass fixtures = vm().findClass("zeltest.ResultFixtures");
    jobject made =
        env()->CallStaticObjectMethod(fixtures, env()->GetStaticMethodID(fixtures, name, descriptor), args...);
    EXPECT_FALSE(env()->ExceptionCheck()) << name;
    env()->DeleteGlobalRef(fixtures);
    return made;
  }

  void TearDown() override {
    for (const std::string& line : vm().takeMessages()) {
      EXPECT_FALSE(zel::jvm::Jvm::isJniWarning(line)) << line;
    }
  }
};

// A result of every kind of item with all its parts, one barcode per details class: each object's keys in order.
TEST_F(Conversion, EveryObjectHasItsKindsPropertiesInOrder) {
  JNIEnv* e = env();
  constexpr const char* kBarcodeOf = "(Lcom/norvantic/sym/BarcodeDetails;)Lcom/norvantic/sym/BarcodeResultItem;";
  const char* const details[][2] = {{"oneD", "()Lcom/norvantic/sym/OneDCodeDetails;"},
                                    {"aztec", "()Lcom/norvantic/sym/AztecDetails;"},
                                    {"pdf417", "()Lcom/norvantic/sym/PDF417Details;"},
                                    {"dataMatrix", "()Lcom/norvantic/sym/DataMatrixDetails;"}};
  std::vector<LocalRef<jobject>> items;
  items.emplace_back(e, fixture("fullBarcode", "()Lcom/norvantic/sym/BarcodeResultItem;"));
  for (const auto& [name, descriptor] : details) {
    LocalRef<jobject> made(e, fixture(name, descriptor));
    items.emplace_back(e, fixture("barcodeWithDetails", kBarcodeOf, made.get()));
  }
  items.emplace_back(e, fixture("fullTextLine", "()Lcom/norvantic/txt/TextLineResultItem;"));
  items.emplace_back(e, fixture("fullDetectedQuad", "()Lcom/norvantic/pgs/DetectedQuadResultItem;"));
  items.emplace_back(e, fixture("fullDeskewed", "()Lcom/norvantic/pgs/DeskewedImageResultItem;"));
  items.emplace_back(e, fixture("fullParsed", "()Lcom/norvantic/lex/ParsedResultItem;"));
  items.emplace_back(e, fixture("fullEnhanced", "()Lcom/norvantic/pgs/EnhancedImageResultItem;"));
  items.emplace_back(
      e, fixture("item",
                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)"
                 "Lcom/norvantic/core/basic_structures/CapturedResultItem;",
                 LocalRef<jstring>(e, e->NewStringUTF("128")).get(), LocalRef<jstring>(e, e->NewStringUTF("t")).get(),
                 LocalRef<jstring>(e, e->NewStringUTF("r")).get()));
  jclass itemClass = vm().findClass("com.norvantic.core.basic_structures.CapturedResultItem");
  LocalRef<jobjectArray> array(e, e->NewObjectArray(static_cast<jsize>(items.size()), itemClass, nullptr));
  e->DeleteGlobalRef(itemClass);
  for (size_t i = 0; i < items.size(); ++i)
    e->SetObjectArrayElement(array.get(), static_cast<jsize>(i), items[i].get());
  LocalRef<jobject> matrix(e, fixture("matrix", "(Ljava/lang/String;)Landroid/graphics/Matrix;",
                                      LocalRef<jstring>(e, e->NewStringUTF("1,0,0,0,1,0,0,0,1")).get()));
  LocalRef<jobject> result(
      e, fixture("result",
                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Landroid/graphics/Matrix;"
                 "[Lcom/norvantic/core/basic_structures/CapturedResultItem;)"
                 "Lcom/norvantic/lmr/CapturedResult;",
                 LocalRef<jstring>(e, e->NewStringUTF("hash")).get(), LocalRef<jstring>(e, e->NewStringUTF("0")).get(),
                 nullptr, matrix.get(), array.get()));
  ASSERT_FALSE(e->ExceptionCheck());

  jsi::Object converted = jsiConversion::lmr::jCapturedResultToJsiObject(rt, e, result.get());
  ASSERT_FALSE(e->ExceptionCheck());
  const jsi::Value orders = eval(kKeyOrdersJs);
  const jsi::Value met = function(kCheckJs).call(rt, converted, orders);
  // Every kind of the table was met with all its properties.
  EXPECT_EQ(met.getString(rt).utf8(rt),
            function("(orders) => Object.keys(orders).sort().join()").call(rt, orders).getString(rt).utf8(rt));
}

}  // namespace
}  // namespace zel::pieces
