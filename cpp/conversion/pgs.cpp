// Document items: detected quadrilaterals, deskewed images and enhanced images.

#include "bridge/java_names.h"
#include "conversion/core.h"
#include "conversion/results.h"

namespace jsi = facebook::jsi;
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

void jDetectedQuadResultItemToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject item, jsi::Object& target) {
  core::convertItem(rt, env, item, capture::kDetectedQuadResultItem, kDetectedQuad, target);
}

void jDeskewedImageResultItemToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject item, jsi::Object& target) {
  core::convertItem(rt, env, item, capture::kDeskewedImageResultItem, kDeskewedImage, target);
}

void jEnhancedImageResultItemToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject item, jsi::Object& target) {
  core::convertItem(rt, env, item, capture::kEnhancedImageResultItem, kEnhancedImage, target);
}

}  // namespace jsiConversion::pgs
