// pgs: pages (documents). Document items: detected quadrilaterals, deskewed images and enhanced images.

#include "bridge/java_names.h"
#include "conversion/core.h"
#include "conversion/results.h"

namespace capture = zel::java::capture;
using jsiConversion::core::As;
using jsiConversion::core::Property;

namespace jsiConversion::pgs {
namespace {

constexpr Property kDetectedQuad[] = {
    {"location", As::kQuad, "getLocation"},
    {"confidenceAsDocumentBoundary", As::kInt, "getConfidenceAsDocumentBoundary"},
    {"crossVerificationStatus", As::kInt, "getCrossVerificationStatus"},
};

constexpr Property kDeskewedImage[] = {
    {"sourceDeskewQuad", As::kQuad, "getSourceDeskewQuad"},
    {"imageData", As::kImage, "getImageData"},
    {"crossVerificationStatus", As::kInt, "getCrossVerificationStatus"},
    {"originalToLocalMatrix", As::kMatrix, "getOriginalToLocalMatrix"},
};

constexpr Property kEnhancedImage[] = {
    {"imageData", As::kImage, "getImageData"},
    {"originalToLocalMatrix", As::kMatrix, "getOriginalToLocalMatrix"},
};

}  // namespace

void jDetectedQuadResultItemToJsObject(JNIEnv* env, jobject item, core::ValueWriter& out) {
  core::convertItem(env, item, capture::kDetectedQuadResultItem, kDetectedQuad, out);
}

void jDeskewedImageResultItemToJsObject(JNIEnv* env, jobject item, core::ValueWriter& out) {
  core::convertItem(env, item, capture::kDeskewedImageResultItem, kDeskewedImage, out);
}

void jEnhancedImageResultItemToJsObject(JNIEnv* env, jobject item, core::ValueWriter& out) {
  core::convertItem(env, item, capture::kEnhancedImageResultItem, kEnhancedImage, out);
}

}  // namespace jsiConversion::pgs
