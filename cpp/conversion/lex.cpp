// lex: lexical analysis (parsed results). Parsed-result items: the code type, the JSON text and the parsed fields by
// name.

#include <string_view>

#include "conversion/core.h"
#include "conversion/results.h"
#include "jni/java_names.h"
#include "jni/jni_calls.h"

using zel::LocalRef;
namespace java = zel::java;
using jsiConversion::core::As;
using jsiConversion::core::JavaObjectReader;
using jsiConversion::core::properties;
using Parsed = zel::java::ParsedResultItem;

namespace jsiConversion::lex {
namespace {

constexpr auto kParsedResult = properties<Parsed>({
    {"codeType", As::kString, Parsed::kGetCodeType},
    {"jsonString", As::kString, Parsed::kGetJsonString},
});

// The keys of a java.util.HashMap, as an Object[]; null when the map gives no key set.
LocalRef<jobject> keysOf(const zel::Jni& jni, jobject map) {
  const zel::Method keySetOf = jni.lookUp<java::HashMap>().method(java::HashMap::kKeySet);
  LocalRef<jobject> keySet = jni.call<LocalRef<jobject>>(map, keySetOf);
  if (!keySet) return {};
  return jni.call<LocalRef<jobject>>(keySet.get(), jni.lookUp<java::Set>().method(java::Set::kToArray));
}

// One object per field name, with the field's value and status codes as the item gives them for that name. Keys
// that are null, empty or not strings name no field and are skipped. Each field's references are deleted before
// the next field is read, so a map of any size keeps a few references at a time. Every name becomes an own
// property, "__proto__" included (see results/value_writer.h).
void writeParsedFields(const zel::Jni& jni, jobject item, const zel::ClassRef<Parsed>& cls, jobject map,
                       zel::ValueWriter& out) {
  out.beginMap();
  LocalRef<jobject> keys = keysOf(jni, map);
  if (keys) {
    auto keyArray = static_cast<jobjectArray>(keys.get());
    const jclass stringClass = jni.lookUp<java::JavaString>().get();
    const zel::Method getValue = cls.method(Parsed::kGetFieldValue);
    const zel::Method getMappingStatus = cls.method(Parsed::kGetFieldMappingStatus);
    const zel::Method getValidationStatus = cls.method(Parsed::kGetFieldValidationStatus);
    const jsize count = jni.length(keyArray);
    for (jsize i = 0; i < count; ++i) {
      LocalRef<jobject> key = jni.element(keyArray, i);
      if (!key || !jni.isInstanceOf(key.get(), stringClass)) continue;
      const zel::StringChars name(jni.env(), static_cast<jstring>(key.get()));
      if (name.size() == 0) continue;
      LocalRef<jobject> value = jni.call<LocalRef<jobject>>(item, getValue, key.get());
      const jint mappingStatus = jni.call<jint>(item, getMappingStatus, key.get());
      const jint validationStatus = jni.call<jint>(item, getValidationStatus, key.get());
      out.key(std::u16string_view(name.data(), static_cast<size_t>(name.size())));
      out.beginObject();
      out.key("value");
      out.text(jni.env(), static_cast<jstring>(value.get()));
      out.property("mappingStatus", mappingStatus);
      out.property("validationStatus", validationStatus);
      out.endObject();
    }
  }
  out.endMap();
}

}  // namespace

void jParsedResultItemToJsObject(JNIEnv* env, jobject item, zel::ValueWriter& out) {
  core::convertItem(env, item, kParsedResult, out, [&](const JavaObjectReader<Parsed>& parsed) {
    LocalRef<jobject> map = parsed.callObject(Parsed::kGetParsedFields);
    if (!map) return;
    out.key("parsedFields");
    writeParsedFields(parsed.jni(), item, parsed.cls(), map.get(), out);
  });
}

}  // namespace jsiConversion::lex
