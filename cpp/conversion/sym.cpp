// sym: symbology. Barcode items: symbology, text, bytes, location, flags, ECI segments and the symbology family's
// details.

#include <span>
#include <string_view>

#include "bridge/java_names.h"
#include "bridge/jni_calls.h"
#include "conversion/core.h"
#include "conversion/results.h"

using zel::LocalRef;
namespace capture = zel::java::capture;
using jsiConversion::core::As;
using jsiConversion::core::JavaObjectReader;
using jsiConversion::core::Property;

namespace jsiConversion::sym {
namespace {

constexpr Property kBarcode[] = {
    {"format", As::kInt64, "getFormat"},       {"formatString", As::kString, "getFormatString"},
    {"text", As::kString, "getText"},          {"location", As::kQuad, "getLocation"},
    {"confidence", As::kInt, "getConfidence"}, {"angle", As::kInt, "getAngle"},
    {"moduleSize", As::kInt, "getModuleSize"}, {"isMirrored", As::kBoolean, "isMirrored"},
    {"isDPM", As::kBoolean, "isDPM"},
};

constexpr Property kECISegment[] = {
    {"eciValue", As::kIntField, "eciValue"},
    {"startIndex", As::kIntField, "startIndex"},
    {"length", As::kIntField, "length"},
    {"charsetEncoding", As::kStringField, "charsetEncoding"},
};

// Linear codes: the three pattern ranges (see setPatternRanges), then these.
constexpr Property kOneDCodeDetails[] = {
    {"startCharsBytes", As::kUnsignedBytes, "getStartCharsBytes"},
    {"stopCharsBytes", As::kUnsignedBytes, "getStopCharsBytes"},
    {"checkDigitBytes", As::kUnsignedBytes, "getCheckDigitBytes"},
};

constexpr Property kQRCodeDetails[] = {
    {"rows", As::kInt, "getRows"},
    {"columns", As::kInt, "getColumns"},
    {"errorCorrectionLevel", As::kInt, "getErrorCorrectionLevel"},
    {"version", As::kInt, "getVersion"},
    {"model", As::kInt, "getModel"},
    {"mode", As::kInt, "getMode"},
    {"page", As::kInt, "getPage"},
    {"totalPage", As::kInt, "getTotalPage"},
    {"parityData", As::kByte, "getParityData"},
    {"dataMaskPattern", As::kInt, "getDataMaskPattern"},
    {"codewords", As::kSignedBytes, "getCodewords"},
};

constexpr Property kAztecDetails[] = {
    {"rows", As::kInt, "getRows"},
    {"columns", As::kInt, "getColumns"},
    {"layerNumber", As::kInt, "getLayerNumber"},
};

constexpr Property kPDF417Details[] = {
    {"rows", As::kInt, "getRows"},
    {"columns", As::kInt, "getColumns"},
    {"errorCorrectionLevel", As::kInt, "getErrorCorrectionLevel"},
    {"hasLeftRowIndicator", As::kBoolean, "hasLeftRowIndicator"},
    {"hasRightRowIndicator", As::kBoolean, "hasRightRowIndicator"},
    {"codewords", As::kInts, "getCodewords"},
};

constexpr Property kDataMatrixDetails[] = {
    {"rows", As::kInt, "getRows"},
    {"columns", As::kInt, "getColumns"},
    {"dataRegionRows", As::kInt, "getDataRegionRows"},
    {"dataRegionColumns", As::kInt, "getDataRegionColumns"},
    {"dataRegionNumber", As::kInt, "getDataRegionNumber"},
};

struct DetailsShape {
  const char* className;
  const char* property;
  std::span<const Property> properties;
  bool patternRanges;
};

// Tested in this order; the first class the details object is an instance of decides its shape.
constexpr DetailsShape kDetailsShapes[] = {
    {capture::kOneDCodeDetails, "oneDCodeDetails", kOneDCodeDetails, true},
    {capture::kQRCodeDetails, "qrCodeDetails", kQRCodeDetails, false},
    {capture::kAztecDetails, "aztecDetails", kAztecDetails, false},
    {capture::kPDF417Details, "pdf417Details", kPDF417Details, false},
    {capture::kDataMatrixDetails, "dataMatrixDetails", kDataMatrixDetails, false},
};

// "<range>_lower" and "<range>_upper" of the start, middle and end pattern ranges; 0 and 0 for a null range.
void writePatternRanges(const JavaObjectReader& details, core::ValueWriter& out) {
  struct PatternRange {
    const char* getter;
    const char* lowerProperty;
    const char* upperProperty;
  };
  static constexpr PatternRange kRanges[] = {
      {"getStartPatternRange", "startPatternRange_lower", "startPatternRange_upper"},
      {"getMiddlePatternRange", "middlePatternRange_lower", "middlePatternRange_upper"},
      {"getEndPatternRange", "endPatternRange_lower", "endPatternRange_upper"},
  };
  for (const PatternRange& r : kRanges) {
    float lower = 0;
    float upper = 0;
    LocalRef<jobject> range = details.callObject({r.getter, capture::kReturnsRange});
    getUpperAndLowerFromJRange(details.jni().env(), range.get(), lower, upper);
    out.property(r.lowerProperty, static_cast<double>(lower));
    out.property(r.upperProperty, static_cast<double>(upper));
  }
}

void writeDetails(const zel::Jni& jni, jobject details, core::ValueWriter& out) {
  for (const DetailsShape& shape : kDetailsShapes) {
    LocalRef<jclass> cls = jni.findClass(shape.className);
    if (!jni.isInstanceOf(details, cls.get())) continue;
    const JavaObjectReader reader(jni, details, cls.get());
    out.key(shape.property);
    out.beginObject();
    if (shape.patternRanges) writePatternRanges(reader, out);
    reader.write(out, shape.properties);
    out.endObject();
    return;
  }
}

void writeBase64Bytes(const JavaObjectReader& barcode, core::ValueWriter& out) {
  const zel::Jni& jni = barcode.jni();
  LocalRef<jobject> bytes = barcode.callObject(capture::kGetBytes);
  if (!bytes) return;
  LocalRef<jclass> base64 = jni.findClass(capture::kBase64);
  const zel::Method encode = jni.staticMethod(base64.get(), capture::kEncodeToString);
  LocalRef<jobject> text = jni.callStatic(base64.get(), encode, bytes.get(), capture::kBase64NoWrap);
  if (!text) return;
  out.key("bytes");
  out.text(jni.env(), static_cast<jstring>(text.get()));
}

void writeEciSegments(const JavaObjectReader& barcode, core::ValueWriter& out) {
  const zel::Jni& jni = barcode.jni();
  LocalRef<jobject> segments = barcode.callObject(capture::kGetECISegments);
  if (!segments) return;
  LocalRef<jclass> cls = jni.findClass(capture::kECISegment);
  out.key("eciSegments");
  core::jObjectArrayToJsArray(jni, static_cast<jobjectArray>(segments.get()), out, [&](jobject segment) {
    JavaObjectReader(jni, segment, cls.get()).write(out, kECISegment);
  });
}

// A bound of a pattern range as a float: 0 for null; anything but a java.lang.Float raises an error.
float floatBound(const zel::Jni& jni, jobject bound, jclass floatClass) {
  if (bound == nullptr) return 0;
  if (!jni.isInstanceOf(bound, floatClass)) throw zel::Error("A barcode pattern range bound is not a java.lang.Float");
  return jni.call<jfloat>(bound, jni.method(floatClass, capture::kFloatValue));
}

}  // namespace

void getUpperAndLowerFromJRange(JNIEnv* env, jobject range, float& lower, float& upper) {
  lower = 0;
  upper = 0;
  if (range == nullptr) return;
  const zel::Jni jni(env);
  zel::LocalFrame frame(env, 16);
  LocalRef<jclass> rangeClass = jni.findClass(capture::kRange);
  LocalRef<jobject> lowerBound = jni.call<LocalRef<jobject>>(range, jni.method(rangeClass.get(), capture::kGetLower));
  LocalRef<jobject> upperBound = jni.call<LocalRef<jobject>>(range, jni.method(rangeClass.get(), capture::kGetUpper));
  LocalRef<jclass> floatClass = jni.findClass(capture::kFloat);
  lower = floatBound(jni, lowerBound.get(), floatClass.get());
  upper = floatBound(jni, upperBound.get(), floatClass.get());
}

void jBarcodeResultItemToJsObject(JNIEnv* env, jobject item, core::ValueWriter& out) {
  core::convertItem(env, item, capture::kBarcodeResultItem, kBarcode, out, [&](const JavaObjectReader& barcode) {
    writeBase64Bytes(barcode, out);
    writeEciSegments(barcode, out);
    LocalRef<jobject> details = barcode.callObject(capture::kGetDetails);
    if (details) writeDetails(barcode.jni(), details.get(), out);
  });
}

}  // namespace jsiConversion::sym
