#pragma once
// Every Java class the library reaches, each described once: its JNI name and every member the library calls or
// reads on it (a method, a static method or a field, by its name and its JNI descriptor). Code reaches a class only
// through its description (Jni::lookUp, see jni_calls.h) and names a member by its index in the description, so a
// member is written in this file alone; the descriptor check of the tests reads this file's table of every class.

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

namespace zel::java {

// The kind decides which JNI lookup fits, because JNI keeps instance methods, static methods and
// fields apart: a static method asked for as an instance method is not found.
enum class Kind : unsigned char {
  // Constructors belong here too: JNI looks them up as instance methods named <init> that return
  // V.
  kMethod,
  // Called on the class itself, so no object of it is needed.
  kStaticMethod,
  // An instance field. There is no kind for static fields, so a description cannot express one.
  kField,
  kNative,  // a native method the library implements: checked, never looked up
};

// A member of a described class. `index` is its place in the class's kMembers, written beside it so that the index
// constants and the table cannot drift apart (checked at compile time).
struct Member {
  // Equal to the enum constant of the same member, and so to its offset in kMembers.
  std::size_t index;
  // Points to a string literal in the tables below, so it lives as long as the library and needs
  // no copy.
  const char* name;
  // In JNI's notation a method lists its parameter types in parentheses and then its return type,
  // so (II)V takes two ints and returns nothing. A field has just its type, such as I. A wrong
  // character makes the lookup fail at run time, not at compile time.
  const char* descriptor;
  Kind kind;
};

// Also builds the rows of constructors, with <init> as the name.
constexpr Member method(std::size_t index, const char* name, const char* descriptor) {
  return {index, name, descriptor, Kind::kMethod};
}
// The row looks the same as an instance method's apart from the kind, so picking this builder is
// what marks the method as static.
constexpr Member staticMethod(std::size_t index, const char* name, const char* descriptor) {
  return {index, name, descriptor, Kind::kStaticMethod};
}
// The descriptor is a bare type without parentheses, for instance [B for a byte array.
constexpr Member field(std::size_t index, const char* name, const char* descriptor) {
  return {index, name, descriptor, Kind::kField};
}
// The row still takes an index: in the module classes nativeInstall is 0, so the first member that
// can be looked up there is 1.
constexpr Member nativeMethod(std::size_t index, const char* name, const char* descriptor) {
  return {index, name, descriptor, Kind::kNative};
}

// How a class is found by name. kByLoader: through FindClass, and through the module classes' loader on threads the
// library attached (an app's classes are not on the system loader). kBootstrap: the JDK's own classes, which FindClass
// finds on every thread; the class loader itself is one of them.
enum class Found : unsigned char { kByLoader, kBootstrap };

// What every description has unless it says otherwise.
struct JavaClass {
  // A description changes a default by declaring a constant of the same name. That hides this one
  // and is not virtual, so generic code must read it through the concrete type, as in C::kFound,
  // and never through JavaClass.
  static constexpr const char* kExtends = nullptr;  // a superclass the library relies on (checked, never looked up)
  static constexpr Found kFound = Found::kByLoader;
  // An empty table passes inOrder, so a description without members still satisfies Described.
  static constexpr std::span<const Member> kMembers{};  // none: a class the library only names (instance tests)
};

// A description's members are in index order.
template <typename C>
consteval bool inOrder() {
  // Compares each row's index with its position. Rows with indices 0, 2, 1 fail at the second row,
  // where 2 meets 1; a repeated or skipped index fails the same way. The loop walks rows, not
  // enumerators, so a constant added at the end of an enum needs its row added with it.
  std::size_t i = 0;
  for (const Member& m : C::kMembers) {
    if (m.index != i++) return false;
  }
  return true;
}

// The class's simple name ("LumoraRouterModuleImpl"), for messages.
constexpr const char* simpleName(const char* jniName) {
  // The result points into `jniName` itself, so nothing is allocated and it lives as long as the
  // argument. For android/graphics/Point the last slash is at 16 and the result starts at 17,
  // Point. A name without a slash is returned whole.
  const std::string_view name(jniName);
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? jniName : jniName + slash + 1;
}

// These are macros because the compiler joins adjacent string literals and cannot join constants
// that way: "(" ZEL_STRING ")V" becomes (Ljava/lang/String;)V. An object type is L, the slashed
// name and a semicolon, and the semicolon must stay.
#define ZEL_STRING "Ljava/lang/String;"
#define ZEL_IMAGE "Lcom/norvantic/core/basic_structures/ImageData;"
// The same type as ZEL_IMAGE with a leading bracket, JNI's mark for an array.
#define ZEL_IMAGES "[Lcom/norvantic/core/basic_structures/ImageData;"
// Where a method takes an array of these, as drawOnImage does, the row writes the bracket in front
// of the macro.
#define ZEL_QUAD "Lcom/norvantic/core/basic_structures/Quadrilateral;"
#define ZEL_RESULT "Lcom/norvantic/lmr/CapturedResult;"
#define ZEL_MATRIX "Landroid/graphics/Matrix;"

// The package's Java half: the four module classes (each declares nativeInstall; the library calls the methods of
// the registered module objects) and its static helpers.

struct ImageSourceAdapterModule : JavaClass {
  // getISA is static, so it is reached through the class and needs no registered module object.
  // What it returns is used through the ImageSourceAdapter description below.
  static constexpr const char* kName = "com/norvantic/reactnativelib/core/ImageSourceAdapterModuleImpl";
  enum : std::size_t { kNativeInstall, kGetISA };
  static constexpr Member kMembers[] = {
      nativeMethod(kNativeInstall, "nativeInstall", "(J)V"),
      staticMethod(kGetISA, "getISA", "(" ZEL_STRING ")Lcom/norvantic/core/basic_structures/ImageSourceAdapter;"),
  };
};

// Kotlin compiles the top-level functions of a file into static methods of a class named after the
// file with Kt added, hence this name and the static row. Renaming the Kotlin file would change
// the class name.
struct ImageUtil : JavaClass {
  static constexpr const char* kName = "com/norvantic/reactnativelib/basicutils/ImageUtilKt";
  enum : std::size_t { kImageData2base64 };
  static constexpr Member kMembers[] = {
      staticMethod(kImageData2base64, "imageData2base64", "(" ZEL_IMAGE ")" ZEL_STRING),
  };
};

// The three captures take the payload first and the template name second, and return a
// CapturedResult. Since captureFile takes two strings, its descriptor cannot reveal a swapped path
// and template name.
struct RouterModule : JavaClass {
  static constexpr const char* kName = "com/norvantic/reactnativelib/lmr/LumoraRouterModuleImpl";
  enum : std::size_t {
    kNativeInstall,
    kCaptureImageData,
    kCaptureFile,
    kCaptureFileBytes,
    kGetOriginalImage,
    // Methods and fields share one index range: this constant and the next are fields, so they go
    // through ModuleCall::field, while the method constants go through ModuleCall::call.
    kCurrentDeskewedImages,
    kCurrentEnhancedImages,
  };
  static constexpr Member kMembers[] = {
      nativeMethod(kNativeInstall, "nativeInstall", "(J)V"),
      method(kCaptureImageData, "captureImageDataCalledInJSI", "(" ZEL_IMAGE ZEL_STRING ")" ZEL_RESULT),
      method(kCaptureFile, "captureFileCalledInJSI", "(" ZEL_STRING ZEL_STRING ")" ZEL_RESULT),
      method(kCaptureFileBytes, "captureFileBytesCalledInJSI", "([B" ZEL_STRING ")" ZEL_RESULT),
      method(kGetOriginalImage, "getOriginalImageCalledInJSI", "(" ZEL_STRING ")" ZEL_IMAGE),
      field(kCurrentDeskewedImages, "currentDeskewedImages", ZEL_IMAGES),
      field(kCurrentEnhancedImages, "currentEnhancedImages", ZEL_IMAGES),
  };
};

// The Java method takes the image first and the view id second, the reverse of the JS argument
// order.
struct EditorViewModule : JavaClass {
  static constexpr const char* kName = "com/norvantic/reactnativelib/vwr/ImageEditorViewModuleImpl";
  enum : std::size_t { kNativeInstall, kSetOriginalImage };
  static constexpr Member kMembers[] = {
      nativeMethod(kNativeInstall, "nativeInstall", "(J)V"),
      method(kSetOriginalImage, "setOriginalImageCalledInJSI", "(" ZEL_IMAGE "I)V"),
  };
};

// Its constants are passed as plain size_t values by the image-manager operations, so a constant
// of another class would compile there too; it has to come from this struct.
struct ImageManagerModule : JavaClass {
  static constexpr const char* kName = "com/norvantic/reactnativelib/utility/ImageManagerModuleImpl";
  enum : std::size_t {
    kNativeInstall,
    kSaveToFile,
    kReadFromFile,
    kReadFromMemory,
    kSaveToMemory,
    kDrawOnImage,
    kCropImage,
    kCropAndDeskewImage,
    // This constant and the next two have the same descriptor, which lets one call site choose
    // among them by index alone.
    kAdjustBrightness,
    kAdjustContrast,
    kFilterImage,
    kConvertToGray,
    kConvertToBinaryGlobal,
    kConvertToBinaryLocal,
  };
  // These descriptors fix what the variadic calls must pass: an int for I, a promoted jboolean for
  // Z, and a double for F, because C++ promotes a float in such a call and JNI narrows it again.
  static constexpr Member kMembers[] = {
      nativeMethod(kNativeInstall, "nativeInstall", "(J)V"),
      method(kSaveToFile, "saveToFileCalledInJsi", "(" ZEL_IMAGE ZEL_STRING "Z)V"),
      method(kReadFromFile, "readFromFileCalledInJsi", "(" ZEL_STRING ")" ZEL_IMAGE),
      method(kReadFromMemory, "readFromMemoryCalledInJsi", "([B)" ZEL_IMAGE),
      method(kSaveToMemory, "saveToMemoryCalledInJsi", "(" ZEL_IMAGE "I)[B"),
      method(kDrawOnImage, "drawOnImageCalledInJsi", "(" ZEL_IMAGE "[" ZEL_QUAD "II)" ZEL_IMAGE),
      method(kCropImage, "cropImageCalledInJsi",
             "(" ZEL_IMAGE "Lcom/norvantic/core/basic_structures/NVRect;)" ZEL_IMAGE),
      method(kCropAndDeskewImage, "cropAndDeskewImageCalledInJsi", "(" ZEL_IMAGE ZEL_QUAD "III)" ZEL_IMAGE),
      method(kAdjustBrightness, "adjustBrightnessCalledInJsi", "(" ZEL_IMAGE "I)" ZEL_IMAGE),
      method(kAdjustContrast, "adjustContrastCalledInJsi", "(" ZEL_IMAGE "I)" ZEL_IMAGE),
      method(kFilterImage, "filterImageCalledInJsi", "(" ZEL_IMAGE "I)" ZEL_IMAGE),
      method(kConvertToGray, "convertToGrayCalledInJsi", "(" ZEL_IMAGE "FFF)" ZEL_IMAGE),
      method(kConvertToBinaryGlobal, "convertToBinaryGlobalCalledInJsi", "(" ZEL_IMAGE "IZ)" ZEL_IMAGE),
      method(kConvertToBinaryLocal, "convertToBinaryLocalCalledInJsi", "(" ZEL_IMAGE "IIZ)" ZEL_IMAGE),
  };
};

// The SDK's basic structures.

struct ImageData : JavaClass {
  // The constructor takes a byte array, five ints and an ImageTag. A descriptor shows types and
  // not meanings, so the order of the five ints has to be kept right by the code that calls it.
  static constexpr const char* kName = "com/norvantic/core/basic_structures/ImageData";
  enum : std::size_t { kConstructor, kBytes, kWidth, kHeight, kStride, kFormat, kOrientation };
  static constexpr Member kMembers[] = {
      method(kConstructor, "<init>", "([BIIIIILcom/norvantic/core/basic_structures/ImageTag;)V"),
      field(kBytes, "bytes", "[B"),
      field(kWidth, "width", "I"),
      field(kHeight, "height", "I"),
      field(kStride, "stride", "I"),
      field(kFormat, "format", "I"),
      field(kOrientation, "orientation", "I"),
  };
};

// The constructor takes no arguments, so of the members described here it is the points array that
// carries the coordinates of a quadrilateral.
struct Quadrilateral : JavaClass {
  static constexpr const char* kName = "com/norvantic/core/basic_structures/Quadrilateral";
  enum : std::size_t { kConstructor, kPoints, kGetArea };
  static constexpr Member kMembers[] = {
      method(kConstructor, "<init>", "()V"),
      field(kPoints, "points", "[Landroid/graphics/Point;"),
      method(kGetArea, "getArea", "()I"),
  };
};

// Described by its constructor alone: four floats and a boolean. The class can be created through
// this description, but nothing can be read back from it.
struct NVRect : JavaClass {
  static constexpr const char* kName = "com/norvantic/core/basic_structures/NVRect";
  enum : std::size_t { kConstructor };
  static constexpr Member kMembers[] = {
      method(kConstructor, "<init>", "(FFFFZ)V"),
  };
};

// The type that ImageSourceAdapterModule::kGetISA returns; both members move an ImageData, one in
// and one out.
struct ImageSourceAdapter : JavaClass {
  static constexpr const char* kName = "com/norvantic/core/basic_structures/ImageSourceAdapter";
  enum : std::size_t { kAddImageToBuffer, kGetImage };
  static constexpr Member kMembers[] = {
      method(kAddImageToBuffer, "addImageToBuffer", "(" ZEL_IMAGE ")V"),
      method(kGetImage, "getImage", "()" ZEL_IMAGE),
  };
};

// Holds what the result items have in common. The descriptions that name it in kExtends do not
// repeat these members, and need not: a method ID taken from a superclass also works on objects of
// its subclasses.
struct CapturedResultItem : JavaClass {
  static constexpr const char* kName = "com/norvantic/core/basic_structures/CapturedResultItem";
  enum : std::size_t { kGetType, kGetTaskName, kGetTargetROIDefName };
  static constexpr Member kMembers[] = {
      method(kGetType, "getType", "()I"),
      method(kGetTaskName, "getTaskName", "()" ZEL_STRING),
      method(kGetTargetROIDefName, "getTargetROIDefName", "()" ZEL_STRING),
  };
};

// Described by fields alone. `items` is declared as an array of the base class, so an element's
// actual class must be tested before the member IDs of a specific item class are used on it.
struct CapturedResult : JavaClass {
  static constexpr const char* kName = "com/norvantic/lmr/CapturedResult";
  enum : std::size_t { kOriginalImageHashId, kErrorMessage, kErrorCode, kRotationTransformMatrix, kItems };
  static constexpr Member kMembers[] = {
      field(kOriginalImageHashId, "originalImageHashId", ZEL_STRING),
      field(kErrorMessage, "errorMessage", ZEL_STRING),
      field(kErrorCode, "errorCode", "I"),
      field(kRotationTransformMatrix, "rotationTransformMatrix", ZEL_MATRIX),
      field(kItems, "items", "[Lcom/norvantic/core/basic_structures/CapturedResultItem;"),
  };
};

// Barcodes (sym: symbology).

struct BarcodeResultItem : JavaClass {
  // getFormat returns J, a 64-bit long, while the other numeric getters return I, so it needs a
  // wider return type in C++. getDetails is declared with the base type BarcodeDetails; the
  // descriptions that extend it give the members of the concrete kinds.
  static constexpr const char* kName = "com/norvantic/sym/BarcodeResultItem";
  static constexpr const char* kExtends = CapturedResultItem::kName;
  enum : std::size_t {
    kGetFormat,
    kGetFormatString,
    kGetText,
    kGetLocation,
    kGetConfidence,
    kGetAngle,
    kGetModuleSize,
    kIsMirrored,
    kIsDPM,
    kGetBytes,
    kGetECISegments,
    kGetDetails,
  };
  static constexpr Member kMembers[] = {
      method(kGetFormat, "getFormat", "()J"),
      method(kGetFormatString, "getFormatString", "()" ZEL_STRING),
      method(kGetText, "getText", "()" ZEL_STRING),
      method(kGetLocation, "getLocation", "()" ZEL_QUAD),
      method(kGetConfidence, "getConfidence", "()I"),
      method(kGetAngle, "getAngle", "()I"),
      method(kGetModuleSize, "getModuleSize", "()I"),
      method(kIsMirrored, "isMirrored", "()Z"),
      method(kIsDPM, "isDPM", "()Z"),
      method(kGetBytes, "getBytes", "()[B"),
      method(kGetECISegments, "getECISegments", "()[Lcom/norvantic/sym/ECISegment;"),
      method(kGetDetails, "getDetails", "()Lcom/norvantic/sym/BarcodeDetails;"),
  };
};

// Four public-style field reads, no getters: the three ints and the charset name are taken
// straight from the object.
struct ECISegment : JavaClass {
  static constexpr const char* kName = "com/norvantic/sym/ECISegment";
  enum : std::size_t { kEciValue, kStartIndex, kLength, kCharsetEncoding };
  static constexpr Member kMembers[] = {
      field(kEciValue, "eciValue", "I"),
      field(kStartIndex, "startIndex", "I"),
      field(kLength, "length", "I"),
      field(kCharsetEncoding, "charsetEncoding", ZEL_STRING),
  };
};

// BarcodeDetails has no struct of its own, so its name is spelled out here and in the other detail
// classes; the copies must agree. The pattern ranges come back as objects, to be read through the
// Range description.
struct OneDCodeDetails : JavaClass {
  static constexpr const char* kName = "com/norvantic/sym/OneDCodeDetails";
  static constexpr const char* kExtends = "com/norvantic/sym/BarcodeDetails";
  enum : std::size_t {
    kGetStartPatternRange,
    kGetMiddlePatternRange,
    kGetEndPatternRange,
    kGetStartCharsBytes,
    kGetStopCharsBytes,
    kGetCheckDigitBytes,
  };
  static constexpr Member kMembers[] = {
      method(kGetStartPatternRange, "getStartPatternRange", "()Landroid/util/Range;"),
      method(kGetMiddlePatternRange, "getMiddlePatternRange", "()Landroid/util/Range;"),
      method(kGetEndPatternRange, "getEndPatternRange", "()Landroid/util/Range;"),
      method(kGetStartCharsBytes, "getStartCharsBytes", "()[B"),
      method(kGetStopCharsBytes, "getStopCharsBytes", "()[B"),
      method(kGetCheckDigitBytes, "getCheckDigitBytes", "()[B"),
  };
};

// getParityData returns B, a signed Java byte, so a value of 200 arrives as -56 unless it is
// masked.
struct QRCodeDetails : JavaClass {
  static constexpr const char* kName = "com/norvantic/sym/QRCodeDetails";
  static constexpr const char* kExtends = "com/norvantic/sym/BarcodeDetails";
  enum : std::size_t {
    kGetRows,
    kGetColumns,
    kGetErrorCorrectionLevel,
    kGetVersion,
    kGetModel,
    kGetMode,
    kGetPage,
    kGetTotalPage,
    kGetParityData,
    kGetDataMaskPattern,
    kGetCodewords,
  };
  static constexpr Member kMembers[] = {
      method(kGetRows, "getRows", "()I"),
      method(kGetColumns, "getColumns", "()I"),
      method(kGetErrorCorrectionLevel, "getErrorCorrectionLevel", "()I"),
      method(kGetVersion, "getVersion", "()I"),
      method(kGetModel, "getModel", "()I"),
      method(kGetMode, "getMode", "()I"),
      method(kGetPage, "getPage", "()I"),
      method(kGetTotalPage, "getTotalPage", "()I"),
      method(kGetParityData, "getParityData", "()B"),
      method(kGetDataMaskPattern, "getDataMaskPattern", "()I"),
      method(kGetCodewords, "getCodewords", "()[B"),
  };
};

// Indices are counted per class. kGetRows is 0 in all four two-dimensional detail classes, but
// later constants differ, so a constant must be used with the members of its own class.
struct AztecDetails : JavaClass {
  static constexpr const char* kName = "com/norvantic/sym/AztecDetails";
  static constexpr const char* kExtends = "com/norvantic/sym/BarcodeDetails";
  enum : std::size_t { kGetRows, kGetColumns, kGetLayerNumber };
  static constexpr Member kMembers[] = {
      method(kGetRows, "getRows", "()I"),
      method(kGetColumns, "getColumns", "()I"),
      method(kGetLayerNumber, "getLayerNumber", "()I"),
  };
};

// getCodewords returns an int array here and a byte array in QRCodeDetails, because PDF417
// codewords run up to 928 and do not fit a byte. Its index differs as well: 5 here, 10 there.
struct PDF417Details : JavaClass {
  static constexpr const char* kName = "com/norvantic/sym/PDF417Details";
  static constexpr const char* kExtends = "com/norvantic/sym/BarcodeDetails";
  enum : std::size_t {
    kGetRows,
    kGetColumns,
    kGetErrorCorrectionLevel,
    kHasLeftRowIndicator,
    kHasRightRowIndicator,
    kGetCodewords,
  };
  static constexpr Member kMembers[] = {
      method(kGetRows, "getRows", "()I"),
      method(kGetColumns, "getColumns", "()I"),
      method(kGetErrorCorrectionLevel, "getErrorCorrectionLevel", "()I"),
      method(kHasLeftRowIndicator, "hasLeftRowIndicator", "()Z"),
      method(kHasRightRowIndicator, "hasRightRowIndicator", "()Z"),
      method(kGetCodewords, "getCodewords", "()[I"),
  };
};

// Five int getters with the same descriptor, so a mix-up between them would not show in a lookup,
// only in the values.
struct DataMatrixDetails : JavaClass {
  static constexpr const char* kName = "com/norvantic/sym/DataMatrixDetails";
  static constexpr const char* kExtends = "com/norvantic/sym/BarcodeDetails";
  enum : std::size_t { kGetRows, kGetColumns, kGetDataRegionRows, kGetDataRegionColumns, kGetDataRegionNumber };
  static constexpr Member kMembers[] = {
      method(kGetRows, "getRows", "()I"),
      method(kGetColumns, "getColumns", "()I"),
      method(kGetDataRegionRows, "getDataRegionRows", "()I"),
      method(kGetDataRegionColumns, "getDataRegionColumns", "()I"),
      method(kGetDataRegionNumber, "getDataRegionNumber", "()I"),
  };
};

// Text lines (txt).

struct TextLineResultItem : JavaClass {
  // getLocation and getConfidence are listed again although BarcodeResultItem has them too,
  // because the shared superclass description does not include them.
  static constexpr const char* kName = "com/norvantic/txt/TextLineResultItem";
  static constexpr const char* kExtends = CapturedResultItem::kName;
  enum : std::size_t {
    kGetLocation,
    kGetConfidence,
    kGetText,
    kGetRawText,
    kGetSpecificationName,
    kGetCharacterResults,
  };
  static constexpr Member kMembers[] = {
      method(kGetLocation, "getLocation", "()" ZEL_QUAD),
      method(kGetConfidence, "getConfidence", "()I"),
      method(kGetText, "getText", "()" ZEL_STRING),
      method(kGetRawText, "getRawText", "()" ZEL_STRING),
      method(kGetSpecificationName, "getSpecificationName", "()" ZEL_STRING),
      method(kGetCharacterResults, "getCharacterResults", "()[Lcom/norvantic/txt/CharacterResult;"),
  };
};

// A C field is one 16-bit UTF-16 unit, not a byte. The location is the one member here that is a
// method, so it needs a call where the six before it are field reads.
struct CharacterResult : JavaClass {
  static constexpr const char* kName = "com/norvantic/txt/CharacterResult";
  enum : std::size_t {
    kCharacterH,
    kCharacterM,
    kCharacterL,
    kCharacterHConfidence,
    kCharacterMConfidence,
    kCharacterLConfidence,
    kGetLocation,
  };
  static constexpr Member kMembers[] = {
      field(kCharacterH, "characterH", "C"),
      field(kCharacterM, "characterM", "C"),
      field(kCharacterL, "characterL", "C"),
      field(kCharacterHConfidence, "characterHConfidence", "I"),
      field(kCharacterMConfidence, "characterMConfidence", "I"),
      field(kCharacterLConfidence, "characterLConfidence", "I"),
      method(kGetLocation, "getLocation", "()" ZEL_QUAD),
  };
};

// Documents (pgs: pages).

struct DetectedQuadResultItem : JavaClass {
  // Both getters after the location return plain ints; the description gives no names to their
  // values.
  static constexpr const char* kName = "com/norvantic/pgs/DetectedQuadResultItem";
  static constexpr const char* kExtends = CapturedResultItem::kName;
  enum : std::size_t { kGetLocation, kGetConfidenceAsDocumentBoundary, kGetCrossVerificationStatus };
  static constexpr Member kMembers[] = {
      method(kGetLocation, "getLocation", "()" ZEL_QUAD),
      method(kGetConfidenceAsDocumentBoundary, "getConfidenceAsDocumentBoundary", "()I"),
      method(kGetCrossVerificationStatus, "getCrossVerificationStatus", "()I"),
  };
};

// getImageData and getOriginalToLocalMatrix also exist in EnhancedImageResultItem, but as separate
// methods with their own IDs. The indices differ as well: getImageData is 1 here and 0 there.
struct DeskewedImageResultItem : JavaClass {
  static constexpr const char* kName = "com/norvantic/pgs/DeskewedImageResultItem";
  static constexpr const char* kExtends = CapturedResultItem::kName;
  enum : std::size_t { kGetSourceDeskewQuad, kGetImageData, kGetCrossVerificationStatus, kGetOriginalToLocalMatrix };
  static constexpr Member kMembers[] = {
      method(kGetSourceDeskewQuad, "getSourceDeskewQuad", "()" ZEL_QUAD),
      method(kGetImageData, "getImageData", "()" ZEL_IMAGE),
      method(kGetCrossVerificationStatus, "getCrossVerificationStatus", "()I"),
      method(kGetOriginalToLocalMatrix, "getOriginalToLocalMatrix", "()" ZEL_MATRIX),
  };
};

// Has neither a source quadrilateral nor a cross-verification status, so code shared with the
// deskewed item can rely on just the image and the matrix.
struct EnhancedImageResultItem : JavaClass {
  static constexpr const char* kName = "com/norvantic/pgs/EnhancedImageResultItem";
  static constexpr const char* kExtends = CapturedResultItem::kName;
  enum : std::size_t { kGetImageData, kGetOriginalToLocalMatrix };
  static constexpr Member kMembers[] = {
      method(kGetImageData, "getImageData", "()" ZEL_IMAGE),
      method(kGetOriginalToLocalMatrix, "getOriginalToLocalMatrix", "()" ZEL_MATRIX),
  };
};

// Parsed results (lex: lexical analysis).

struct ParsedResultItem : JavaClass {
  // The three getters by field name each take a Java string. getParsedFields gives a HashMap,
  // whose keys can be listed through the HashMap and Set descriptions below.
  static constexpr const char* kName = "com/norvantic/lex/ParsedResultItem";
  static constexpr const char* kExtends = CapturedResultItem::kName;
  enum : std::size_t {
    kGetCodeType,
    kGetJsonString,
    kGetParsedFields,
    kGetFieldValue,
    kGetFieldMappingStatus,
    kGetFieldValidationStatus,
  };
  static constexpr Member kMembers[] = {
      method(kGetCodeType, "getCodeType", "()" ZEL_STRING),
      method(kGetJsonString, "getJsonString", "()" ZEL_STRING),
      method(kGetParsedFields, "getParsedFields", "()Ljava/util/HashMap;"),
      method(kGetFieldValue, "getFieldValue", "(" ZEL_STRING ")" ZEL_STRING),
      method(kGetFieldMappingStatus, "getFieldMappingStatus", "(" ZEL_STRING ")I"),
      method(kGetFieldValidationStatus, "getFieldValidationStatus", "(" ZEL_STRING ")I"),
  };
};

// Android's classes.

struct Point : JavaClass {
  // The constructor is index 2 here, while other descriptions have it at 0. No position has a
  // fixed meaning, so use the constant and not a number.
  static constexpr const char* kName = "android/graphics/Point";
  enum : std::size_t { kX, kY, kConstructor };
  static constexpr Member kMembers[] = {
      field(kX, "x", "I"),
      field(kY, "y", "I"),
      method(kConstructor, "<init>", "(II)V"),
  };
};

// getValues returns nothing and fills the float array it is given. Android needs room for 9
// floats, a 3 by 3 matrix, and throws for a shorter array; the values are read back from the array
// after the call.
struct Matrix : JavaClass {
  static constexpr const char* kName = "android/graphics/Matrix";
  enum : std::size_t { kGetValues };
  static constexpr Member kMembers[] = {
      method(kGetValues, "getValues", "([F)V"),
  };
};

// Range is generic in Java, and its type parameter is erased to its bound Comparable, so a
// descriptor naming Integer or Float would not be found. The bounds arrive as objects and have to
// be unboxed.
struct Range : JavaClass {
  static constexpr const char* kName = "android/util/Range";
  enum : std::size_t { kGetLower, kGetUpper };
  static constexpr Member kMembers[] = {
      method(kGetLower, "getLower", "()Ljava/lang/Comparable;"),
      method(kGetUpper, "getUpper", "()Ljava/lang/Comparable;"),
  };
};

// encodeToString takes the bytes and an int of flags. Without the NO_WRAP flag Android breaks the
// text into lines of 76 characters.
struct Base64 : JavaClass {
  static constexpr const char* kName = "android/util/Base64";
  // android.util.Base64.NO_WRAP: standard alphabet, "=" padding, no line breaks.
  static constexpr int kNoWrap = 2;
  enum : std::size_t { kEncodeToString };
  static constexpr Member kMembers[] = {
      staticMethod(kEncodeToString, "encodeToString", "([BI)" ZEL_STRING),
  };
};

// The JDK's classes.

struct JdkClass : JavaClass {
  // Hides the default of JavaClass, so a description that derives from this struct is looked up
  // with FindClass on any thread. Android's own classes above keep the default.
  static constexpr Found kFound = Found::kBootstrap;
};

// Has no members of its own and inherits the empty table: the class is needed, not a method on it.
struct JavaString : JdkClass {
  static constexpr const char* kName = "java/lang/String";
};

// Unboxes a java.lang.Float into a primitive, which JNI does not do by itself.
struct Float : JdkClass {
  static constexpr const char* kName = "java/lang/Float";
  enum : std::size_t { kFloatValue };
  static constexpr Member kMembers[] = {
      method(kFloatValue, "floatValue", "()F"),
  };
};

// keySet is the first step from a map to its keys; the Set it returns is turned into an array
// through the next description.
struct HashMap : JdkClass {
  static constexpr const char* kName = "java/util/HashMap";
  enum : std::size_t { kKeySet };
  static constexpr Member kMembers[] = {
      method(kKeySet, "keySet", "()Ljava/util/Set;"),
  };
};

// Set is an interface. A method ID taken from it works on whatever class implements the set, so
// the concrete class behind keySet need not be known. The array is an Object array, so its
// elements still have to be treated as strings by the caller.
struct Set : JdkClass {
  static constexpr const char* kName = "java/util/Set";
  enum : std::size_t { kToArray };
  static constexpr Member kMembers[] = {
      method(kToArray, "toArray", "()[Ljava/lang/Object;"),
  };
};

// loadClass expects the name with dots, android.graphics.Point, while kName holds JNI's slashed
// form, so a name must be converted before it is passed.
struct ClassLoader : JdkClass {
  static constexpr const char* kName = "java/lang/ClassLoader";
  enum : std::size_t { kLoadClass };
  static constexpr Member kMembers[] = {
      method(kLoadClass, "loadClass", "(" ZEL_STRING ")Ljava/lang/Class;"),
  };
};

// Reached with plain JNI where no Java exception may be raised or one is being described (the registry, the
// description of a Java exception, the exports' own errors): their names and descriptors come from here all the same.
struct Class : JdkClass {
  // getClassLoader returns null for a class of the bootstrap loader, so a loader can be had from
  // an app class but not from one such as String.
  static constexpr const char* kName = "java/lang/Class";
  enum : std::size_t { kGetClassLoader };
  static constexpr Member kMembers[] = {
      method(kGetClassLoader, "getClassLoader", "()Ljava/lang/ClassLoader;"),
  };
};

// The ID comes from Throwable, yet the call runs the override of the exception's actual class, so
// one description serves every exception.
struct Throwable : JdkClass {
  static constexpr const char* kName = "java/lang/Throwable";
  enum : std::size_t { kToString };
  static constexpr Member kMembers[] = {
      method(kToString, "toString", "()" ZEL_STRING),
  };
};

struct IllegalStateException : JdkClass {
  static constexpr const char* kName = "java/lang/IllegalStateException";
  enum : std::size_t { kConstructor };
  static constexpr Member kMembers[] = {
      method(kConstructor, "<init>", "(" ZEL_STRING ")V"),
  };
};

// The descriptors of the Java types a converter's property is read as (checked against its member, conversion/core.h).
namespace types {
inline constexpr std::string_view kString = ZEL_STRING;
inline constexpr std::string_view kImage = ZEL_IMAGE;
inline constexpr std::string_view kQuad = ZEL_QUAD;
inline constexpr std::string_view kMatrix = ZEL_MATRIX;
}  // namespace types

#undef ZEL_MATRIX
#undef ZEL_RESULT
#undef ZEL_QUAD
#undef ZEL_IMAGES
#undef ZEL_IMAGE
#undef ZEL_STRING

// Carries the classes in its parameter pack and has no data; it is used as a type and never needs
// an object.
template <typename... C>
struct ClassList {
  // True when T is exactly one of the listed types. A base such as JdkClass gives false although
  // listed types derive from it. Described tests this before inOrder, so an unlisted type is
  // turned away before its kMembers is read.
  template <typename T>
  static constexpr bool kHas = (std::is_same_v<T, C> || ...);
};

// Every class described above. Jni::lookUp takes only these, so a class the library reaches is a class the
// descriptor check sees.
using AllClasses =
    ClassList<ImageSourceAdapterModule, ImageUtil, RouterModule, EditorViewModule, ImageManagerModule, ImageData,
              Quadrilateral, NVRect, ImageSourceAdapter, CapturedResultItem, CapturedResult, BarcodeResultItem,
              ECISegment, OneDCodeDetails, QRCodeDetails, AztecDetails, PDF417Details, DataMatrixDetails,
              TextLineResultItem, CharacterResult, DetectedQuadResultItem, DeskewedImageResultItem,
              EnhancedImageResultItem, ParsedResultItem, Point, Matrix, Range, Base64, JavaString, Float, HashMap, Set,
              ClassLoader, Class, Throwable, IllegalStateException>;

// A class that may be reached: described above, listed in AllClasses, its members in index order.
template <typename C>
concept Described = AllClasses::kHas<C> && inOrder<C>();

}  // namespace zel::java
