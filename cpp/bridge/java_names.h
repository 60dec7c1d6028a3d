#pragma once
// Every Java class, member name and descriptor the library uses, each written once.

namespace zel::java {

// The package's Java half.
namespace module {
inline constexpr const char* kImageSourceAdapterModule = "com/norvantic/reactnativelib/core/ImageSourceAdapterModuleImpl";
inline constexpr const char* kImageUtil = "com/norvantic/reactnativelib/basicutils/ImageUtilKt";
inline constexpr const char* kRouterName = "LumoraRouterModuleImpl";
inline constexpr const char* kEditorViewName = "ImageEditorViewModuleImpl";
inline constexpr const char* kImageManagerName = "ImageManagerModuleImpl";
}  // namespace module

// Class names.
inline constexpr const char* kImageData = "com/norvantic/core/basic_structures/ImageData";
inline constexpr const char* kQuadrilateral = "com/norvantic/core/basic_structures/Quadrilateral";
inline constexpr const char* kNVRect = "com/norvantic/core/basic_structures/NVRect";
inline constexpr const char* kCapturedResultItem = "com/norvantic/core/basic_structures/CapturedResultItem";
inline constexpr const char* kImageSourceAdapter = "com/norvantic/core/basic_structures/ImageSourceAdapter";
inline constexpr const char* kCapturedResult = "com/norvantic/lmr/CapturedResult";
inline constexpr const char* kPoint = "android/graphics/Point";
inline constexpr const char* kMatrix = "android/graphics/Matrix";

// Type descriptors.
inline constexpr const char* kString = "Ljava/lang/String;";
inline constexpr const char* kBytes = "[B";
inline constexpr const char* kInt = "I";
inline constexpr const char* kImageDataArray = "[Lcom/norvantic/core/basic_structures/ImageData;";
inline constexpr const char* kPointArray = "[Landroid/graphics/Point;";
inline constexpr const char* kItemArray = "[Lcom/norvantic/core/basic_structures/CapturedResultItem;";
inline constexpr const char* kMatrixType = "Landroid/graphics/Matrix;";

// Method descriptors.
inline constexpr const char* kImageDataConstructor = "([BIIIIILcom/norvantic/core/basic_structures/ImageTag;)V";
inline constexpr const char* kGetISA = "(Ljava/lang/String;)Lcom/norvantic/core/basic_structures/ImageSourceAdapter;";
inline constexpr const char* kImageDataToString = "(Lcom/norvantic/core/basic_structures/ImageData;)Ljava/lang/String;";
inline constexpr const char* kTakesImage = "(Lcom/norvantic/core/basic_structures/ImageData;)V";
inline constexpr const char* kReturnsImage = "()Lcom/norvantic/core/basic_structures/ImageData;";
inline constexpr const char* kReturnsQuad = "()Lcom/norvantic/core/basic_structures/Quadrilateral;";
inline constexpr const char* kReturnsMatrix = "()Landroid/graphics/Matrix;";
inline constexpr const char* kReturnsString = "()Ljava/lang/String;";
inline constexpr const char* kReturnsInt = "()I";
inline constexpr const char* kReturnsBoolean = "()Z";
inline constexpr const char* kGetValues = "([F)V";

}  // namespace zel::java
