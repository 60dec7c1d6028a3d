// sym: symbology. Barcode items: symbology, text, bytes, location, flags, ECI segments and the symbology family's
// details.

#include <cstddef>
#include <type_traits>

#include "conversion/core.h"
#include "conversion/results.h"
#include "jni/java_names.h"
#include "jni/jni_calls.h"

using zel::LocalRef;
namespace java = zel::java;
using jsiConversion::core::As;
using jsiConversion::core::JavaObjectReader;
using jsiConversion::core::properties;

namespace jsiConversion::sym {
namespace {

using B = java::BarcodeResultItem;
// Holds the properties that one getter and one conversion can give. The bytes, the ECI segments
// and the details take further calls, so jBarcodeResultItemToJsObject adds them in its callback.
constexpr auto kBarcode = properties<B>({
    {"format", As::kInt64, B::kGetFormat},
    {"formatString", As::kString, B::kGetFormatString},
    {"text", As::kString, B::kGetText},
    {"location", As::kQuad, B::kGetLocation},
    {"confidence", As::kInt, B::kGetConfidence},
    {"angle", As::kInt, B::kGetAngle},
    {"moduleSize", As::kInt, B::kGetModuleSize},
    {"isMirrored", As::kBoolean, B::kIsMirrored},
    {"isDPM", As::kBoolean, B::kIsDPM},
});

using E = java::ECISegment;
// These rows name fields of the Java class, not getters, so they use the field conversions
// kIntField and kStringField.
constexpr auto kECISegment = properties<E>({
    {"eciValue", As::kIntField, E::kEciValue},
    {"startIndex", As::kIntField, E::kStartIndex},
    {"length", As::kIntField, E::kLength},
    {"charsetEncoding", As::kStringField, E::kCharsetEncoding},
});

// Linear codes: the three pattern ranges (see writePatternRanges), then these.
using OneD = java::OneDCodeDetails;
constexpr auto kOneDCodeDetails = properties<OneD>({
    {"startCharsBytes", As::kUnsignedBytes, OneD::kGetStartCharsBytes},
    {"stopCharsBytes", As::kUnsignedBytes, OneD::kGetStopCharsBytes},
    {"checkDigitBytes", As::kUnsignedBytes, OneD::kGetCheckDigitBytes},
});

using QR = java::QRCodeDetails;
// The codewords go out as kSignedBytes here, as kInts for PDF417, while the byte arrays of linear
// codes use kUnsignedBytes. The choice decides which numbers scripts see, so the tables can't
// simply share one conversion.
constexpr auto kQRCodeDetails = properties<QR>({
    {"rows", As::kInt, QR::kGetRows},
    {"columns", As::kInt, QR::kGetColumns},
    {"errorCorrectionLevel", As::kInt, QR::kGetErrorCorrectionLevel},
    {"version", As::kInt, QR::kGetVersion},
    {"model", As::kInt, QR::kGetModel},
    {"mode", As::kInt, QR::kGetMode},
    {"page", As::kInt, QR::kGetPage},
    {"totalPage", As::kInt, QR::kGetTotalPage},
    {"parityData", As::kByte, QR::kGetParityData},
    {"dataMaskPattern", As::kInt, QR::kGetDataMaskPattern},
    {"codewords", As::kSignedBytes, QR::kGetCodewords},
});

using Aztec = java::AztecDetails;
constexpr auto kAztecDetails = properties<Aztec>({
    {"rows", As::kInt, Aztec::kGetRows},
    {"columns", As::kInt, Aztec::kGetColumns},
    {"layerNumber", As::kInt, Aztec::kGetLayerNumber},
});

using PDF417 = java::PDF417Details;
constexpr auto kPDF417Details = properties<PDF417>({
    {"rows", As::kInt, PDF417::kGetRows},
    {"columns", As::kInt, PDF417::kGetColumns},
    {"errorCorrectionLevel", As::kInt, PDF417::kGetErrorCorrectionLevel},
    {"hasLeftRowIndicator", As::kBoolean, PDF417::kHasLeftRowIndicator},
    {"hasRightRowIndicator", As::kBoolean, PDF417::kHasRightRowIndicator},
    {"codewords", As::kInts, PDF417::kGetCodewords},
});

using DM = java::DataMatrixDetails;
constexpr auto kDataMatrixDetails = properties<DM>({
    {"rows", As::kInt, DM::kGetRows},
    {"columns", As::kInt, DM::kGetColumns},
    {"dataRegionRows", As::kInt, DM::kGetDataRegionRows},
    {"dataRegionColumns", As::kInt, DM::kGetDataRegionColumns},
    {"dataRegionNumber", As::kInt, DM::kGetDataRegionNumber},
});

// "<range>_lower" and "<range>_upper" of the start, middle and end pattern ranges; 0 and 0 for a null range.
void writePatternRanges(const JavaObjectReader<OneD>& details, zel::ValueWriter& out) {
  // getter is one of the OneD constants that callObject takes, not a resolved JNI method, which
  // lets the table be constexpr.
  struct PatternRange {
    std::size_t getter;
    const char* lowerProperty;
    const char* upperProperty;
  };
  static constexpr PatternRange kRanges[] = {
      {OneD::kGetStartPatternRange, "startPatternRange_lower", "startPatternRange_upper"},
      {OneD::kGetMiddlePatternRange, "middlePatternRange_lower", "middlePatternRange_upper"},
      {OneD::kGetEndPatternRange, "endPatternRange_lower", "endPatternRange_upper"},
  };
  // The bounds become flat numbers, not a nested object: a start range from 1.5 to 2.5 gives
  // startPatternRange_lower 1.5 and startPatternRange_upper 2.5. The reference to each range is
  // dropped at the end of its pass.
  for (const PatternRange& r : kRanges) {
    float lower = 0;
    float upper = 0;
    LocalRef<jobject> range = details.callObject(r.getter);
    getUpperAndLowerFromJRange(details.jni().env(), range.get(), lower, upper);
    // Widening keeps the float's exact value, so a bound of 0.1f shows in JS as
    // 0.10000000149011612, not 0.1.
    out.property(r.lowerProperty, static_cast<double>(lower));
    out.property(r.upperProperty, static_cast<double>(upper));
  }
}

// The details as the JS property `property` when they are an instance of C; returns whether they were.
template <typename C, std::size_t N>
bool writeDetailsAs(const zel::Jni& jni, jobject details, const char* property,
                    const core::Properties<C, N>& detailProperties, zel::ValueWriter& out) {
  const zel::ClassRef<C> cls = jni.lookUp<C>();
  // The test comes before anything is written, so a class that doesn't match leaves out untouched
  // and writeDetails can try the next one.
  if (!jni.isInstanceOf(details, cls.get())) return false;
  const JavaObjectReader<C> reader(jni, details, cls);
  out.key(property);
  out.beginObject();
  // The condition is settled at compile time. With a plain if, the other instantiations would not
  // compile, as their reader is for another class than OneD. The ranges precede the table's
  // properties.
  if constexpr (std::is_same_v<C, OneD>) writePatternRanges(reader, out);
  reader.write(out, detailProperties);
  out.endObject();
  return true;
}

// Tested in this order; the first class the details object is an instance of decides its shape.
void writeDetails(const zel::Jni& jni, jobject details, zel::ValueWriter& out) {
  // The || chain stops at the first true, so at most one details property is written. Details
  // first matched by AztecDetails fail two tests, go out as aztecDetails, and the last two tests
  // are skipped. An object of none of the five classes adds no property.
  writeDetailsAs(jni, details, "oneDCodeDetails", kOneDCodeDetails, out) ||
      writeDetailsAs(jni, details, "qrCodeDetails", kQRCodeDetails, out) ||
      writeDetailsAs(jni, details, "aztecDetails", kAztecDetails, out) ||
      writeDetailsAs(jni, details, "pdf417Details", kPDF417Details, out) ||
      writeDetailsAs(jni, details, "dataMatrixDetails", kDataMatrixDetails, out);
}

// Gives the bytes to JS as Base64 text made by the Java encoder, without line breaks: the bytes 1,
// 2, 3 become "AQID".
void writeBase64Bytes(const JavaObjectReader<B>& barcode, zel::ValueWriter& out) {
  using java::Base64;
  const zel::Jni& jni = barcode.jni();
  LocalRef<jobject> bytes = barcode.callObject(B::kGetBytes);
  if (!bytes) return;
  const zel::ClassRef<Base64> base64 = jni.lookUp<Base64>();
  LocalRef<jobject> text =
      jni.callStatic(base64.get(), base64.method(Base64::kEncodeToString), bytes.get(), Base64::kNoWrap);
  // The key is written only once there is text to follow it, so a null at either step leaves
  // "bytes" out altogether.
  if (!text) return;
  out.key("bytes");
  out.text(jni.env(), static_cast<jstring>(text.get()));
}

void writeEciSegments(const JavaObjectReader<B>& barcode, zel::ValueWriter& out) {
  const zel::Jni& jni = barcode.jni();
  LocalRef<jobject> segments = barcode.callObject(B::kGetECISegments);
  // A null array leaves "eciSegments" out instead of writing an empty array, so scripts must allow
  // for undefined.
  if (!segments) return;
  // Looked up once, outside the lambda, and shared by all the segments.
  const zel::ClassRef<E> cls = jni.lookUp<E>();
  out.key("eciSegments");
  core::jObjectArrayToJsArray(jni, static_cast<jobjectArray>(segments.get()), out,
                              [&](jobject segment) { JavaObjectReader<E>(jni, segment, cls).write(out, kECISegment); });
}

// A bound of a pattern range as a float: 0 for null; anything but a java.lang.Float raises an error.
float floatBound(const zel::Jni& jni, jobject bound, const zel::ClassRef<java::Float>& floatClass) {
  // This must come before the class test: JNI's IsInstanceOf answers true for null, so a null
  // bound could otherwise get as far as the floatValue call.
  if (bound == nullptr) return 0;
  // Range's type argument is erased at run time, so a bound might be an Integer, say. Calling
  // Float's method on such an object is undefined in JNI, hence the exception.
  if (!jni.isInstanceOf(bound, floatClass.get())) {
    throw zel::Error("A barcode pattern range bound is not a java.lang.Float");
  }
  return jni.call<jfloat>(bound, floatClass.method(java::Float::kFloatValue));
}

}  // namespace

void getUpperAndLowerFromJRange(JNIEnv* env, jobject range, float& lower, float& upper) {
  // Both outputs are set before anything can return or throw, so the caller's earlier values never
  // remain.
  lower = 0;
  upper = 0;
  if (range == nullptr) return;
  using java::Range;
  const zel::Jni jni(env);
  // Only two floats leave this function, so no reference has to outlive the frame. The bounds are
  // declared after it and are therefore destroyed before it.
  zel::LocalFrame frame(env, 16);
  const zel::ClassRef<Range> rangeClass = jni.lookUp<Range>();
  LocalRef<jobject> lowerBound = jni.call<LocalRef<jobject>>(range, rangeClass.method(Range::kGetLower));
  LocalRef<jobject> upperBound = jni.call<LocalRef<jobject>>(range, rangeClass.method(Range::kGetUpper));
  const zel::ClassRef<java::Float> floatClass = jni.lookUp<java::Float>();
  // The lower bound is stored before the upper one is checked, so if the upper one throws, lower
  // may already hold its new value while upper is still 0.
  lower = floatBound(jni, lowerBound.get(), floatClass);
  upper = floatBound(jni, upperBound.get(), floatClass);
}

void jBarcodeResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out) {
  // The callback adds bytes, eciSegments and one details property, in that order. Each is absent
  // when its getter gives null.
  core::convertItem(env, item, kBarcode, out, [&](const JavaObjectReader<B>& barcode) {
    writeBase64Bytes(barcode, out);
    writeEciSegments(barcode, out);
    LocalRef<jobject> details = barcode.callObject(B::kGetDetails);
    // Without this test a null could pass the first instance check and be read as oneDCodeDetails.
    if (details) writeDetails(barcode.jni(), details.get(), out);
  });
}

}  // namespace jsiConversion::sym
