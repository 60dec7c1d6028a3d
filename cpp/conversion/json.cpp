#include "conversion/json.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "bridge/runtime_state.h"

namespace jsi = facebook::jsi;

namespace jsiConversion::core {

// Every value has a step from its container on `path_` while it is written: the key pushed by key(), or its index
// pushed here. Values written later (after parsing) are found by that path.
void JsonWriter::beforeValue() {
  if (containers_.empty() || !containers_.back().isArray) return;
  Container& array = containers_.back();
  if (array.count > 0) json_ += u',';
  path_.push_back(Step::atIndex(array.count));
}

void JsonWriter::afterValue() {
  if (containers_.empty()) return;
  path_.pop_back();
  if (containers_.back().isArray) ++containers_.back().count;
}

JsonWriter::JsonWriter(jsi::Runtime& rt) : state_(zel::RuntimeState::of(rt)) { json_.swap(state_.jsonBuffer()); }

JsonWriter::~JsonWriter() {
  // The buffer's memory serves the next result, unless this one was very large.
  constexpr size_t kKeptCapacity = size_t{4} << 20;
  json_.clear();
  if (json_.capacity() <= kKeptCapacity) json_.swap(state_.jsonBuffer());
}

void JsonWriter::ascii(std::string_view text) {
  const size_t at = json_.size();
  json_.resize(at + text.size());
  char16_t* out = json_.data() + at;
  for (char c : text) *out++ = static_cast<char16_t>(c);
}

void JsonWriter::beginObject() {
  beforeValue();
  json_ += u'{';
  containers_.push_back({false});
}

void JsonWriter::endObject() {
  json_ += u'}';
  containers_.pop_back();
  afterValue();
}

void JsonWriter::beginArray() {
  beforeValue();
  json_ += u'[';
  containers_.push_back({true});
}

void JsonWriter::endArray() {
  json_ += u']';
  containers_.pop_back();
  afterValue();
}

void JsonWriter::key(const char* asciiName) {
  Container& object = containers_.back();
  if (object.count++ > 0) json_ += u',';
  json_ += u'"';
  ascii(asciiName);
  json_ += u"\":";
  path_.push_back(Step::atKey(asciiName));
}

void JsonWriter::key(std::u16string_view name) {
  Container& object = containers_.back();
  if (object.count++ > 0) json_ += u',';
  quoted(name);
  json_ += u':';
  path_.push_back(Step::atKey(name));
}

void JsonWriter::null() {
  beforeValue();
  ascii("null");
  afterValue();
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  ascii(value ? "true" : "false");
  afterValue();
}

void JsonWriter::integer(std::int32_t value) {
  beforeValue();
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  ascii(std::string_view(digits, static_cast<size_t>(end - digits)));
  afterValue();
}

void JsonWriter::number(double value) {
  if (!std::isfinite(value)) {
    LateValue late(Late::kNumber);
    late.number = value;
    lateValue(std::move(late));
    return;
  }
  beforeValue();
  // The shortest text that reads back as the same double: JSON.parse gives exactly this value.
  char digits[32];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  ascii(std::string_view(digits, static_cast<size_t>(end - digits)));
  afterValue();
}

void JsonWriter::text(std::u16string_view value) {
  beforeValue();
  quoted(value);
  afterValue();
}

void JsonWriter::text(JNIEnv* env, jstring value) {
  const jsize length = value != nullptr ? env->GetStringLength(value) : 0;
  scratch_.resize(static_cast<size_t>(length));
  if (length > 0) env->GetStringRegion(value, 0, length, reinterpret_cast<jchar*>(scratch_.data()));
  text(scratch_);
}

void JsonWriter::quoted(std::u16string_view value) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  // At most six units for each of the text's, and the quotes.
  const size_t at = json_.size();
  json_.resize(at + value.size() * 6 + 2);
  char16_t* out = json_.data() + at;
  *out++ = u'"';
  for (char16_t c : value) {
    if (c == u'"' || c == u'\\') {
      *out++ = u'\\';
      *out++ = c;
    } else if (c < 0x20) {
      *out++ = u'\\';
      *out++ = u'u';
      *out++ = u'0';
      *out++ = u'0';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 0xF];
    } else {
      // Everything else, lone surrogates included, stands as it is: JSON.parse keeps code units as they come.
      *out++ = c;
    }
  }
  *out++ = u'"';
  json_.resize(static_cast<size_t>(out - json_.data()));
}

void JsonWriter::bigint(std::int64_t value) {
  LateValue late(Late::kBigInt);
  late.bigint = value;
  lateValue(std::move(late));
}

void JsonWriter::undefined() { lateValue(LateValue(Late::kUndefined)); }

void JsonWriter::image(ImageDataHostObject image) {
  LateValue late(Late::kImage);
  late.image.emplace(image);
  lateValue(std::move(late));
}

void JsonWriter::lateValue(LateValue value) {
  beforeValue();
  ascii("null");
  value.path = path_;
  late_.push_back(std::move(value));
  afterValue();
}

bool JsonWriter::Step::operator==(const Step& other) const {
  if (isIndex || other.isIndex) return isIndex == other.isIndex && index == other.index;
  if (asciiKey != nullptr || other.asciiKey != nullptr) {
    return asciiKey != nullptr && other.asciiKey != nullptr && std::string_view(asciiKey) == other.asciiKey;
  }
  return textKey == other.textKey;
}

jsi::PropNameID JsonWriter::Step::name(jsi::Runtime& rt) const {
  if (asciiKey != nullptr) return jsi::PropNameID::forAscii(rt, asciiKey);
  return jsi::PropNameID::forUtf16(rt, textKey.data(), textKey.size());
}

jsi::Value JsonWriter::build(jsi::Runtime& rt) {
  jsi::Value parsed = state_.jsonParse().call(rt, jsi::String::createFromUtf16(rt, json_));
  json_.clear();
  if (late_.empty()) return parsed;
  // Walks to the parent of each late value in turn, keeping the objects along the last walk: late values with a
  // common parent path (the items of one result) cost one step each.
  std::vector<jsi::Object> objects;
  objects.push_back(parsed.asObject(rt));
  std::vector<const Step*> walked;
  for (const LateValue& late : late_) {
    const size_t depth = late.path.size() - 1;
    size_t common = 0;
    while (common < depth && common < walked.size() && *walked[common] == late.path[common]) ++common;
    walked.resize(common);
    while (objects.size() > common + 1) objects.pop_back();
    for (size_t i = common; i < depth; ++i) {
      const Step& step = late.path[i];
      jsi::Value next = step.isIndex ? objects.back().getArray(rt).getValueAtIndex(rt, step.index)
                                     : objects.back().getProperty(rt, step.name(rt));
      objects.push_back(next.asObject(rt));
      walked.push_back(&step);
    }
    jsi::Value value;
    switch (late.kind) {
      case Late::kBigInt:
        value = jsi::BigInt::fromInt64(rt, late.bigint);
        break;
      case Late::kUndefined:
        break;
      case Late::kNumber:
        value = late.number;
        break;
      case Late::kImage:
        value = late.image->toJsObject(rt);
        break;
    }
    const Step& last = late.path.back();
    if (last.isIndex) {
      objects.back().getArray(rt).setValueAtIndex(rt, last.index, value);
    } else {
      objects.back().setProperty(rt, last.name(rt), value);
    }
  }
  late_.clear();
  return parsed;
}

}  // namespace jsiConversion::core
