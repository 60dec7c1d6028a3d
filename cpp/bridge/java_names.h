/*
 * Supplies the compile-time text through which native code reaches Java over JNI: class names for
 * class lookup, and name and descriptor pairs for member lookup. Smaller descriptor constants feed
 * the Member pairs, so a type's spelling is shared by the members that use it. The compiler cannot
 * check this text against the Java classes; a mismatch shows up at run time, when the lookup fails
 * with a pending Java error. FastSlots compares names and descriptors by address, so callers
 * should pass these constants and not a temporary buffer holding the same text.
 */
#pragma once
// Every Java class, member name and descriptor the library uses, each written once.

namespace zel::java {

// A Java method or field by its name and its descriptor.
struct Member {
  // Matched exactly, including case. Constructors use the special name <init>.
  const char* name;
  // A method's descriptor has its parameter types in parentheses followed by the return type, as
  // in (I)V; a field's is the bare type, as in I. Neither says whether the member is static, so
  // the caller must choose the matching static or instance lookup.
  const char* descriptor;
};

// The package's Java half.
namespace module {
// This path also appears, with underscores for slashes, in the name of the exported nativeInstall
// function in entry.cpp. Moving or renaming the Java class means changing both.
inline constexpr const char* kImageSourceAdapterModule =
    "com/norvantic/reactnativelib/core/ImageSourceAdapterModuleImpl";
// Kotlin puts a source file's top-level functions into a class with the Kt suffix, where JNI sees
// them as static methods.
inline constexpr const char* kImageUtil = "com/norvantic/reactnativelib/basicutils/ImageUtilKt";
// This name and the next two are bare class names without a package, so FindClass cannot resolve
// them.
inline constexpr const char* kRouterName = "LumoraRouterModuleImpl";
inline constexpr const char* kEditorViewName = "ImageEditorViewModuleImpl";
inline constexpr const char* kImageManagerName = "ImageManagerModuleImpl";
}  // namespace module

// Class names.
inline constexpr const char* kImageData = "com/norvantic/core/basic_structures/ImageData";
// Class names take the slash form without the leading L and closing semicolon. Inside a descriptor
// the same class needs both: android/graphics/Point becomes Landroid/graphics/Point;.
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
// A leading bracket marks an array, and the element type follows in full, including its semicolon.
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
// Z is the JNI letter for boolean, because B already means byte.
inline constexpr const char* kReturnsBoolean = "()Z";
// The method returns nothing: it fills the float array it is given. Android's Matrix needs room
// for 9 values there and throws if the array is shorter.
inline constexpr const char* kGetValues = "([F)V";

// Captures and the captured result's item classes.
namespace capture {
inline constexpr const char* kBarcodeResultItem = "com/norvantic/sym/BarcodeResultItem";
inline constexpr const char* kECISegment = "com/norvantic/sym/ECISegment";
inline constexpr const char* kOneDCodeDetails = "com/norvantic/sym/OneDCodeDetails";
inline constexpr const char* kQRCodeDetails = "com/norvantic/sym/QRCodeDetails";
inline constexpr const char* kAztecDetails = "com/norvantic/sym/AztecDetails";
inline constexpr const char* kPDF417Details = "com/norvantic/sym/PDF417Details";
inline constexpr const char* kDataMatrixDetails = "com/norvantic/sym/DataMatrixDetails";
inline constexpr const char* kTextLineResultItem = "com/norvantic/txt/TextLineResultItem";
inline constexpr const char* kCharacterResult = "com/norvantic/txt/CharacterResult";
inline constexpr const char* kDetectedQuadResultItem = "com/norvantic/pgs/DetectedQuadResultItem";
inline constexpr const char* kDeskewedImageResultItem = "com/norvantic/pgs/DeskewedImageResultItem";
inline constexpr const char* kEnhancedImageResultItem = "com/norvantic/pgs/EnhancedImageResultItem";
inline constexpr const char* kParsedResultItem = "com/norvantic/lex/ParsedResultItem";
inline constexpr const char* kBase64 = "android/util/Base64";
inline constexpr const char* kRange = "android/util/Range";
inline constexpr const char* kFloat = "java/lang/Float";
inline constexpr const char* kJavaString = "java/lang/String";
inline constexpr const char* kHashMap = "java/util/HashMap";
inline constexpr const char* kSet = "java/util/Set";

inline constexpr const char* kChar = "C";
// J is the letter for long, since L opens a class name.
inline constexpr const char* kReturnsLong = "()J";
inline constexpr const char* kReturnsByte = "()B";
inline constexpr const char* kReturnsFloat = "()F";
inline constexpr const char* kReturnsBytes = "()[B";
inline constexpr const char* kReturnsInts = "()[I";
inline constexpr const char* kReturnsEciSegments = "()[Lcom/norvantic/sym/ECISegment;";
// The declared return type is the base class, and lookup needs exactly that. Which concrete
// details class the object belongs to has to be found from the object or its item.
inline constexpr const char* kReturnsDetails = "()Lcom/norvantic/sym/BarcodeDetails;";
inline constexpr const char* kReturnsRange = "()Landroid/util/Range;";
// Range is generic, and its type parameter is erased to Comparable. Looking up getLower with a
// Float return type would fail even when the range holds floats.
inline constexpr const char* kReturnsComparable = "()Ljava/lang/Comparable;";
inline constexpr const char* kBytesIntToString = "([BI)Ljava/lang/String;";
inline constexpr const char* kReturnsCharacterResults = "()[Lcom/norvantic/txt/CharacterResult;";
// Erasure drops the key and value types, so the descriptor says nothing about what the map holds.
inline constexpr const char* kReturnsHashMap = "()Ljava/util/HashMap;";
inline constexpr const char* kReturnsSet = "()Ljava/util/Set;";
inline constexpr const char* kReturnsObjectArray = "()[Ljava/lang/Object;";
inline constexpr const char* kStringToString = "(Ljava/lang/String;)Ljava/lang/String;";
inline constexpr const char* kStringToInt = "(Ljava/lang/String;)I";
// android.util.Base64.NO_WRAP: standard alphabet, "=" padding, no line breaks.
inline constexpr int kBase64NoWrap = 2;
}  // namespace capture

// Members of the SDK's and Android's classes that conversion calls beside the converters' property tables (whose
// getters' descriptors follow from each property's kind).
namespace capture {
// A field, as the descriptor without parentheses shows, so it needs a field ID rather than a
// method ID.
inline constexpr Member kResultItems{"items", kItemArray};
inline constexpr Member kGetType{"getType", kReturnsInt};
inline constexpr Member kGetTaskName{"getTaskName", kReturnsString};
inline constexpr Member kGetTargetROIDefName{"getTargetROIDefName", kReturnsString};
inline constexpr Member kPointX{"x", kInt};
inline constexpr Member kPointY{"y", kInt};
inline constexpr Member kGetArea{"getArea", kReturnsInt};
// The java:: prefix is required: this constant's own name is already in scope inside its
// initializer, so a bare kGetValues would refer to the Member being defined instead of the
// descriptor string.
inline constexpr Member kGetValues{"getValues", java::kGetValues};
inline constexpr Member kGetBytes{"getBytes", kReturnsBytes};
// Static on Base64, so it is called on the class. The int parameter takes the flags, such as
// kBase64NoWrap.
inline constexpr Member kEncodeToString{"encodeToString", kBytesIntToString};
inline constexpr Member kGetECISegments{"getECISegments", kReturnsEciSegments};
inline constexpr Member kGetDetails{"getDetails", kReturnsDetails};
inline constexpr Member kGetLower{"getLower", kReturnsComparable};
inline constexpr Member kGetUpper{"getUpper", kReturnsComparable};
// Unboxes a java.lang.Float. The bounds of a Range arrive typed as Comparable, so they must really
// be Float objects before this is called on them.
inline constexpr Member kFloatValue{"floatValue", kReturnsFloat};
inline constexpr Member kGetCharacterResults{"getCharacterResults", kReturnsCharacterResults};
inline constexpr Member kGetParsedFields{"getParsedFields", kReturnsHashMap};
inline constexpr Member kGetFieldValue{"getFieldValue", kStringToString};
inline constexpr Member kGetFieldMappingStatus{"getFieldMappingStatus", kStringToInt};
inline constexpr Member kGetFieldValidationStatus{"getFieldValidationStatus", kStringToInt};
inline constexpr Member kKeySet{"keySet", kReturnsSet};
// Turns a key set into an array that JNI can index, which avoids a Java iterator call per element.
// A HashMap promises no key order, so the array has none either.
inline constexpr Member kToArray{"toArray", kReturnsObjectArray};
}  // namespace capture

// The image data class, the Java half's static helpers and the image source adapter.
namespace members {
// Takes a byte array, five ints and an ImageTag. The descriptor cannot tell the five ints apart,
// so passing them in the wrong order still resolves and builds a wrong image without an error.
inline constexpr Member kImageDataConstructor{"<init>", java::kImageDataConstructor};
inline constexpr Member kImageBytes{"bytes", kBytes};
inline constexpr Member kImageWidth{"width", kInt};
inline constexpr Member kImageHeight{"height", kInt};
inline constexpr Member kImageStride{"stride", kInt};
inline constexpr Member kImageFormat{"format", kInt};
inline constexpr Member kImageOrientation{"orientation", kInt};
inline constexpr Member kImageData2base64{"imageData2base64", kImageDataToString};
inline constexpr Member kGetISA{"getISA", java::kGetISA};
inline constexpr Member kAddImageToBuffer{"addImageToBuffer", kTakesImage};
inline constexpr Member kGetImage{"getImage", kReturnsImage};
// Belongs to ClassLoader and expects dots where FindClass expects slashes, as in
// android.graphics.Point. A loader is needed because FindClass on a natively attached thread
// normally searches the system loader, which does not know the application's classes.
inline constexpr Member kLoadClass{"loadClass", "(Ljava/lang/String;)Ljava/lang/Class;"};
}  // namespace members

// The module methods and fields the operations call, and the geometry members JS-to-Java conversion uses: each
// member by its name and its descriptor.
namespace members {
// Macros rather than constants, because adjacent string literals are joined at compile time and
// pointers are not. For example, "(" ZEL_IMAGE "I)V" becomes
// (Lcom/norvantic/core/basic_structures/ImageData;I)V. Macros ignore namespaces, so they are
// undefined again after the last use.
#define ZEL_IMAGE "Lcom/norvantic/core/basic_structures/ImageData;"
#define ZEL_QUAD "Lcom/norvantic/core/basic_structures/Quadrilateral;"
#define ZEL_RESULT "Lcom/norvantic/lmr/CapturedResult;"

inline constexpr Member kCaptureImageData{"captureImageDataCalledInJSI",
                                          "(" ZEL_IMAGE "Ljava/lang/String;)" ZEL_RESULT};
inline constexpr Member kCaptureFile{"captureFileCalledInJSI", "(Ljava/lang/String;Ljava/lang/String;)" ZEL_RESULT};
inline constexpr Member kCaptureFileBytes{"captureFileBytesCalledInJSI", "([BLjava/lang/String;)" ZEL_RESULT};

inline constexpr Member kGetOriginalImage{"getOriginalImageCalledInJSI", "(Ljava/lang/String;)" ZEL_IMAGE};
// This and the next are array fields, not methods, so reading one gives the reference stored at
// that moment, which may be null.
inline constexpr Member kCurrentDeskewedImages{"currentDeskewedImages", kImageDataArray};
inline constexpr Member kCurrentEnhancedImages{"currentEnhancedImages", kImageDataArray};

inline constexpr Member kPointConstructor{"<init>", "(II)V"};
// Takes no arguments, so the corners have to be stored afterwards through the points field below.
inline constexpr Member kQuadConstructor{"<init>", "()V"};
inline constexpr Member kQuadPoints{"points", kPointArray};
// Four floats, then a boolean.
inline constexpr Member kNVRectConstructor{"<init>", "(FFFFZ)V"};

inline constexpr Member kSetOriginalImage{"setOriginalImageCalledInJSI", "(" ZEL_IMAGE "I)V"};

// From here the Java names end in Jsi, while those above end in JSI. Lookup is case-sensitive, so
// the two spellings must not be unified on this side alone.
inline constexpr Member kSaveToFile{"saveToFileCalledInJsi", "(" ZEL_IMAGE "Ljava/lang/String;Z)V"};
inline constexpr Member kReadFromFile{"readFromFileCalledInJsi", "(Ljava/lang/String;)" ZEL_IMAGE};
inline constexpr Member kReadFromMemory{"readFromMemoryCalledInJsi", "([B)" ZEL_IMAGE};
inline constexpr Member kSaveToMemory{"saveToMemoryCalledInJsi", "(" ZEL_IMAGE "I)[B"};

// The bracket before ZEL_QUAD makes the second parameter an array of quadrilaterals;
// kCropAndDeskewImage takes a single one.
inline constexpr Member kDrawOnImage{"drawOnImageCalledInJsi", "(" ZEL_IMAGE "[" ZEL_QUAD "II)" ZEL_IMAGE};
inline constexpr Member kCropImage{"cropImageCalledInJsi",
                                   "(" ZEL_IMAGE "Lcom/norvantic/core/basic_structures/NVRect;)" ZEL_IMAGE};
inline constexpr Member kCropAndDeskewImage{"cropAndDeskewImageCalledInJsi", "(" ZEL_IMAGE ZEL_QUAD "III)" ZEL_IMAGE};
// Shares its descriptor with kAdjustContrast and kFilterImage. Using one in place of another would
// still resolve and run, with no JNI error to reveal the mix-up.
inline constexpr Member kAdjustBrightness{"adjustBrightnessCalledInJsi", "(" ZEL_IMAGE "I)" ZEL_IMAGE};
inline constexpr Member kAdjustContrast{"adjustContrastCalledInJsi", "(" ZEL_IMAGE "I)" ZEL_IMAGE};
inline constexpr Member kFilterImage{"filterImageCalledInJsi", "(" ZEL_IMAGE "I)" ZEL_IMAGE};
inline constexpr Member kConvertToGray{"convertToGrayCalledInJsi", "(" ZEL_IMAGE "FFF)" ZEL_IMAGE};
inline constexpr Member kConvertToBinaryGlobal{"convertToBinaryGlobalCalledInJsi", "(" ZEL_IMAGE "IZ)" ZEL_IMAGE};
// Takes two ints before the boolean where kConvertToBinaryGlobal takes one, so the argument lists
// are not interchangeable.
inline constexpr Member kConvertToBinaryLocal{"convertToBinaryLocalCalledInJsi", "(" ZEL_IMAGE "IIZ)" ZEL_IMAGE};

#undef ZEL_RESULT
#undef ZEL_QUAD
#undef ZEL_IMAGE
}  // namespace members

}  // namespace zel::java
