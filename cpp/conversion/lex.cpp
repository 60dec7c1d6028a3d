// Parsed-result items: the code type, the JSON text and the parsed fields by name.

#include <string_view>
#include <utility>

#include "bridge/java_names.h"
#include "bridge/jni_calls.h"
#include "conversion/core.h"
#include "conversion/results.h"
#include "conversion/text.h"

namespace jsi = facebook::jsi;
using zel::LocalRef;
namespace capture = zel::java::capture;
using jsiConversion::core::As;
using jsiConversion::core::JavaObjectReader;
using jsiConversion::core::Property;

namespace jsiConversion::lex {
namespace {

constexpr Property kParsedResult[] = {
    {"codeType", As::kString, "getCodeType"},
    {"jsonString", As::kString, "getJsonString"},
};

// The keys of a java.util.HashMap, as an Object[]; null when the map gives no key set.
LocalRef<jobject> keysOf(const zel::Jni& jni, jobject map) {
  LocalRef<jclass> mapClass = jni.findClass(capture::kHashMap);
  LocalRef<jobject> keySet = jni.callObject(map, jni.method(mapClass.get(), "keySet", capture::kReturnsSet));
  if (!keySet) return {};
  LocalRef<jclass> setClass = jni.findClass(capture::kSet);
  return jni.callObject(keySet.get(), jni.method(setClass.get(), "toArray", capture::kReturnsObjectArray));
}

// Makes `name` an own enumerable property of `fields`, whatever the name. A plain set of "__proto__" would replace
// the object's prototype instead, so that name is defined as a data property.
void setField(jsi::Runtime& rt, jsi::Object& fields, const zel::StringChars& name, jsi::Object field) {
  static constexpr char16_t kProto[] = u"__proto__";
  const std::u16string_view text(name.data(), static_cast<size_t>(name.size()));
  if (text != kProto) {
    fields.setProperty(rt, jsi::PropNameID::forUtf16(rt, text.data(), text.size()), field);
    return;
  }
  jsi::Object descriptor(rt);
  descriptor.setProperty(rt, "value", field);
  for (const char* flag : {"writable", "enumerable", "configurable"}) descriptor.setProperty(rt, flag, true);
  jsi::Function defineProperty =
      rt.global().getPropertyAsObject(rt, "Object").getPropertyAsFunction(rt, "defineProperty");
  defineProperty.call(rt, fields, jsi::String::createFromUtf16(rt, text.data(), text.size()), descriptor);
}

// One object per field name, with the field's value and status codes as the item gives them for that name. Keys
// that are null, empty or not strings name no field and are skipped. Each field's references are deleted before
// the next field is read, so a map of any size keeps a few references at a time.
jsi::Object parsedFieldsToJsObject(jsi::Runtime& rt, const zel::Jni& jni, jobject item, jclass cls, jobject map) {
  jsi::Object fields(rt);
  LocalRef<jobject> keys = keysOf(jni, map);
  if (!keys) return fields;
  auto keyArray = static_cast<jobjectArray>(keys.get());
  LocalRef<jclass> stringClass = jni.findClass(capture::kJavaString);
  const zel::Method getValue = jni.method(cls, "getFieldValue", capture::kStringToString);
  const zel::Method getMappingStatus = jni.method(cls, "getFieldMappingStatus", capture::kStringToInt);
  const zel::Method getValidationStatus = jni.method(cls, "getFieldValidationStatus", capture::kStringToInt);
  const jsize count = jni.length(keyArray);
  for (jsize i = 0; i < count; ++i) {
    LocalRef<jobject> key = jni.element(keyArray, i);
    if (!key || !jni.isInstanceOf(key.get(), stringClass.get())) continue;
    const zel::StringChars name(jni.env(), static_cast<jstring>(key.get()));
    if (name.size() == 0) continue;
    jsi::Object field(rt);
    LocalRef<jobject> value = jni.callObject(item, getValue, key.get());
    field.setProperty(rt, "value", core::jStringToJsString(rt, jni.env(), value.get()));
    field.setProperty(rt, "mappingStatus", jni.callInt(item, getMappingStatus, key.get()));
    field.setProperty(rt, "validationStatus", jni.callInt(item, getValidationStatus, key.get()));
    setField(rt, fields, name, std::move(field));
  }
  return fields;
}

}  // namespace

void jParsedResultItemToJsObject(jsi::Runtime& rt, JNIEnv* env, jobject item, jsi::Object& target) {
  core::convertItem(
      rt, env, item, capture::kParsedResultItem, kParsedResult, target, [&](const JavaObjectReader& parsed) {
        LocalRef<jobject> map = parsed.callObject("getParsedFields", capture::kReturnsHashMap);
        if (!map) return;
        target.setProperty(rt, "parsedFields", parsedFieldsToJsObject(rt, parsed.jni(), item, parsed.cls(), map.get()));
      });
}

}  // namespace jsiConversion::lex
