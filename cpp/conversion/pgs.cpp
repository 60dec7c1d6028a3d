// pgs: pages (documents). Document items: detected quadrilaterals, deskewed images and enhanced images.

#include "conversion/core.h"
#include "conversion/results.h"
#include "jni/java_names.h"

using jsiConversion::core::As;
using jsiConversion::core::properties;
using Quad = zel::java::DetectedQuadResultItem;
using Deskewed = zel::java::DeskewedImageResultItem;
using Enhanced = zel::java::EnhancedImageResultItem;

namespace jsiConversion::pgs {
namespace {

// Each row gives the JS property name, the conversion and the getter, so renaming a string here
// changes what scripts read.
constexpr auto kDetectedQuad = properties<Quad>({
    {"location", As::kQuad, Quad::kGetLocation},
    {"confidenceAsDocumentBoundary", As::kInt, Quad::kGetConfidenceAsDocumentBoundary},
    {"crossVerificationStatus", As::kInt, Quad::kGetCrossVerificationStatus},
});

// Shares the names imageData and originalToLocalMatrix with kEnhancedImage, so scripts can read
// those two properties alike on both kinds of image.
constexpr auto kDeskewedImage = properties<Deskewed>({
    {"sourceDeskewQuad", As::kQuad, Deskewed::kGetSourceDeskewQuad},
    {"imageData", As::kImage, Deskewed::kGetImageData},
    {"crossVerificationStatus", As::kInt, Deskewed::kGetCrossVerificationStatus},
    {"originalToLocalMatrix", As::kMatrix, Deskewed::kGetOriginalToLocalMatrix},
});

constexpr auto kEnhancedImage = properties<Enhanced>({
    {"imageData", As::kImage, Enhanced::kGetImageData},
    {"originalToLocalMatrix", As::kMatrix, Enhanced::kGetOriginalToLocalMatrix},
});

}  // namespace

// lmr.cpp picks this function for CRIT_DETECTED_QUAD and calls it with the item's object already
// begun in out. The caller also ends that object, so only properties may be added here.
void jDetectedQuadResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out) {
  core::convertItem(env, item, kDetectedQuad, out);
}

void jDeskewedImageResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out) {
  // The table covers this kind whole, so no callback is passed, unlike for barcodes and text
  // lines.
  core::convertItem(env, item, kDeskewedImage, out);
}

void jEnhancedImageResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out) {
  core::convertItem(env, item, kEnhancedImage, out);
}

}  // namespace jsiConversion::pgs
