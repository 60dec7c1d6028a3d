/*
 * Values are appended as text to a main JSON buffer while a stack of containers tracks commas and
 * a path of steps tracks where the current value sits. Each value runs between beforeValue() and
 * afterValue(), which must stay paired so that the path returns to its container's own place. A
 * value JSON cannot express goes through late(), which writes null in the main text and records
 * kind, value and path in a second buffer. build() then hands over the main text alone, or both
 * texts and the images when late entries exist.
 */
#include "conversion/json.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace jsi = facebook::jsi;

namespace jsiConversion::core {
namespace {

// A result this large gives its memory back instead of keeping it for the next one.
constexpr size_t kKeptUnits = size_t{8} << 20;

}  // namespace

// The buffers are borrowed and may hold an earlier result, so both are emptied first. The late
// text starts with its opening bracket; build() adds the closing one.
JsonWriter::JsonWriter(jsi::Runtime& rt)
    : state_(zel::RuntimeState::of(rt)), json_(state_.jsonBuffer()), late_(state_.lateBuffer()) {
  json_.clear();
  late_.clear();
  late_.push(u'[');
}

JsonWriter::~JsonWriter() {
  json_.clear();
  late_.clear();
  // The limit applies to each buffer separately: 8 << 20 is 8,388,608 code units, or 16 MiB of
  // char16_t.
  json_.trim(kKeptUnits);
  late_.trim(kKeptUnits);
}

void JsonWriter::ascii(zel::TextBuffer& out, std::string_view text) {
  char16_t* at = out.extend(text.size());
  for (char c : text) *at++ = static_cast<char16_t>(c);
}

// Text inside quotes. What JSON must escape is escaped; everything else, lone surrogates included, stands as it is:
// JSON.parse keeps code units as they come.
void JsonWriter::quoted(zel::TextBuffer& out, std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  const size_t start = out.size();
  char16_t* at = out.extend(text.size() * 6 + 2);  // at most six units for each, and the quotes
  char16_t* const begin = at;
  *at++ = u'"';
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') {
      *at++ = u'\\';
      *at++ = c;
    } else if (c < 0x20) {
      *at++ = u'\\';
      *at++ = u'u';
      *at++ = u'0';
      *at++ = u'0';
      *at++ = kHex[c >> 4];
      *at++ = kHex[c & 0xF];
    } else {
      *at++ = c;
    }
  }
  *at++ = u'"';
  out.truncate(start + static_cast<size_t>(at - begin));
}

// Every value has a step from its container on `path_` while it is written: the key pushed by key(), or its index
// pushed here.
void JsonWriter::beforeValue() {
  // Inside an object, key() has already written the comma and pushed the step; a top-level value
  // has no step at all.
  if (containers_.empty() || !containers_.back().isArray) return;
  Container& array = containers_.back();
  if (array.count > 0) json_.push(u',');
  Step step;
  step.index = array.count;
  path_.push_back(step);
}

void JsonWriter::afterValue() {
  if (containers_.empty()) return;
  // The step is read before it is popped, because only a Java-text key owns an entry in textKeys_.
  // Array counts rise here, after the value, so that its index stays valid while it is written;
  // object counts rise in key().
  if (path_.back().textKey != Step::kNone) textKeys_.pop_back();
  path_.pop_back();
  if (containers_.back().isArray) ++containers_.back().count;
}

void JsonWriter::open(bool isArray) {
  beforeValue();
  json_.push(isArray ? u'[' : u'{');
  containers_.push_back({isArray});
}

void JsonWriter::close() {
  json_.push(containers_.back().isArray ? u']' : u'}');
  // The container is popped first, so that afterValue() ends the container as a value of its
  // parent.
  containers_.pop_back();
  afterValue();
}

void JsonWriter::key(const char* asciiName) {
  Container& object = containers_.back();
  if (object.count++ > 0) json_.push(u',');
  json_.push(u'"');
  ascii(json_, asciiName);
  ascii(json_, "\":");
  Step step;
  step.asciiKey = asciiName;
  path_.push_back(step);
}

void JsonWriter::key(std::u16string_view name) {
  Container& object = containers_.back();
  if (object.count++ > 0) json_.push(u',');
  quoted(json_, name);
  json_.push(u':');
  textKeys_.emplace_back(name);
  Step step;
  step.textKey = textKeys_.size() - 1;
  path_.push_back(step);
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  ascii(json_, value ? "true" : "false");
  afterValue();
}

void JsonWriter::integer(std::int32_t value) {
  beforeValue();
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  ascii(json_, std::string_view(digits, static_cast<size_t>(end - digits)));
  afterValue();
}

void JsonWriter::number(double value) {
  if (!std::isfinite(value)) {
    // late() makes its own beforeValue() and afterValue() calls, so this branch returns before the
    // pair below.
    late(Late::kNumber, std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
    return;
  }
  beforeValue();
  // The shortest text that reads back as the same double: JSON.parse gives exactly this value.
  char digits[32];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  ascii(json_, std::string_view(digits, static_cast<size_t>(end - digits)));
  afterValue();
}

void JsonWriter::text(std::u16string_view value) {
  beforeValue();
  quoted(json_, value);
  afterValue();
}

void JsonWriter::text(JNIEnv* env, jstring value) {
  const jsize length = value != nullptr ? env->GetStringLength(value) : 0;
  scratch_.resize(static_cast<size_t>(length));
  if (length > 0) env->GetStringRegion(value, 0, length, reinterpret_cast<jchar*>(scratch_.data()));
  text(scratch_);
}

void JsonWriter::bigint(std::int64_t value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // The digits travel as a quoted string, since a JSON number would be rounded to a double beyond
  // 2^53.
  late(Late::kBigInt, std::string_view(digits, static_cast<size_t>(end - digits)));
}

void JsonWriter::undefined() { late(Late::kUndefined, ""); }

void JsonWriter::image(const ImageDataHostObject& image) {
  // The image is stored first because late() writes images_.size() - 1 as its index.
  images_.push_back(image);
  late(Late::kImage, "");
}

// For {a: [1, 2n]} the main text becomes {"a":[1,null]} and the entry is [0,"2","a",1]: kind 0,
// the digits, then the key and the index leading to the null. The path is complete only after
// beforeValue() has pushed an array index.
void JsonWriter::late(Late kind, std::string_view value) {
  beforeValue();
  ascii(json_, "null");
  if (lateCount_++ > 0) late_.push(u',');
  late_.push(u'[');
  late_.push(static_cast<char16_t>(u'0' + static_cast<int>(kind)));
  late_.push(u',');
  if (kind == Late::kImage) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, images_.size() - 1).ptr;
    ascii(late_, std::string_view(digits, static_cast<size_t>(end - digits)));
  } else {
    late_.push(u'"');
    ascii(late_, value);  // digits or a number's name: nothing to escape
    late_.push(u'"');
  }
  for (const Step& step : path_) {
    late_.push(u',');
    if (step.asciiKey != nullptr) {
      late_.push(u'"');
      ascii(late_, step.asciiKey);
      late_.push(u'"');
    } else if (step.textKey != Step::kNone) {
      quoted(late_, textKeys_[step.textKey]);
    } else {
      char digits[24];
      const char* end = std::to_chars(digits, digits + sizeof digits, step.index).ptr;
      ascii(late_, std::string_view(digits, static_cast<size_t>(end - digits)));
    }
  }
  late_.push(u']');
  afterValue();
}

jsi::Value JsonWriter::build(jsi::Runtime& rt) {
  jsi::String json = jsi::String::createFromUtf16(rt, json_.data(), json_.size());
  if (lateCount_ == 0) return state_.jsonParse().call(rt, json);
  late_.push(u']');
  jsi::Array images(rt, images_.size());
  // Order matters: each late image entry refers to its image by position in this array.
  for (size_t i = 0; i < images_.size(); ++i) images.setValueAtIndex(rt, i, images_[i].toJsObject(rt));
  return state_.resultBuilder().call(rt, json, jsi::String::createFromUtf16(rt, late_.data(), late_.size()), images);
}

}  // namespace jsiConversion::core
