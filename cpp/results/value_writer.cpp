/*
 * Records a JS value as number entries on a tape and UTF-16 units in a side text, then hands both
 * to the result builder. Contents come before their container: an array of 1 and 2 leaves its two
 * number entries first and the array's entry, with count 2, last. Numbers of open objects wait in
 * a stack until their object ends, and images wait in a list passed beside the tape.
 */
#include "results/value_writer.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "image/ImageDataHostObject.h"

namespace jsi = facebook::jsi;

namespace zel {

// The initializers rely on the members' declaration order: builder_ must be set before segment_
// and shapes_ are taken from it.
ValueWriter::ValueWriter(jsi::Runtime& rt)
    : builder_(&zel::ResultBuilder::of(rt)), segment_(builder_->begin()), shapes_(builder_->shapes(0)) {}

ValueWriter::~ValueWriter() {
  // A part has no builder, so it has nothing to abandon.
  if (builder_ != nullptr && !built_) builder_->abandon();
}

void ValueWriter::close(double entry) {
  const double count = containers_.back().count;
  containers_.pop_back();
  double* at = segment_.tape.extend(2);
  at[0] = entry;
  at[1] = count;
}

// An object's entry: its shape, the count of the values it takes, then its own numbers.
void ValueWriter::endObject() {
  const Container& object = containers_.back();
  const std::uint32_t shape = shapes_.shapeOf(object.shape);
  // Nested objects share numbers_ as a stack. If an outer object wrote 2 numbers and this one 3,
  // numbersStart is 2, so 5 - 2 = 3 are copied and the resize leaves the outer 2.
  const size_t numbers = numbers_.size() - object.numbersStart;
  double* at = segment_.tape.extend(3 + numbers);
  at[0] = zel::objectEntry(shape);
  at[1] = object.count;
  at[2] = static_cast<double>(numbers);
  if (numbers > 0) std::memcpy(at + 3, numbers_.data() + object.numbersStart, numbers * sizeof(double));
  numbers_.resize(object.numbersStart);
  // Popped last because `object` refers into containers_.
  containers_.pop_back();
}

void ValueWriter::endArray() { close(static_cast<double>(zel::Tape::kArray)); }

void ValueWriter::endMap() {
  // Map keys go through text() and are counted like values, so 3 entries arrive here as 6.
  containers_.back().count /= 2;  // a key and a value for each entry
  close(static_cast<double>(zel::Tape::kMap));
}

// The caller must fill the returned units before more text is added, since growth can move the
// buffer.
char16_t* ValueWriter::textEntry(zel::Tape code, size_t length) {
  note(false);
  double* at = segment_.tape.extend(2);
  at[0] = static_cast<double>(code);
  at[1] = static_cast<double>(length);
  return segment_.text.extend(length);
}

void ValueWriter::text(std::u16string_view value) {
  char16_t* at = textEntry(zel::Tape::kString, value.size());
  if (!value.empty()) std::memcpy(at, value.data(), value.size() * sizeof(char16_t));
}

void ValueWriter::text(JNIEnv* env, jstring value) {
  const jsize length = value != nullptr ? env->GetStringLength(value) : 0;
  char16_t* at = textEntry(zel::Tape::kString, static_cast<size_t>(length));
  if (length > 0) env->GetStringRegion(value, 0, length, reinterpret_cast<jchar*>(at));
}

void ValueWriter::bigint(std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  char16_t* at = textEntry(zel::Tape::kBigInt, static_cast<size_t>(end - digits));
  for (const char* c = digits; c != end; ++c) *at++ = static_cast<char16_t>(*c);
}

void ValueWriter::image(const zel::image::Image& image) {
  // The entry carries no index, so images_ must keep the order of the image entries.
  images_.push_back(image);
  code(zel::Tape::kImage);
}

jsi::Value ValueWriter::imagesFrom(jsi::Runtime& rt, zel::ResultBuilder& builder, size_t first) const {
  if (first >= images_.size()) return jsi::Value::undefined();
  jsi::Array list = builder.newList(rt, images_.size() - first);
  for (size_t i = first; i < images_.size(); ++i)
    list.setValueAtIndex(rt, i - first, ImageDataHostObject::toJsObject(rt, images_[i]));
  return jsi::Value(rt, list);
}

jsi::Value ValueWriter::build(jsi::Runtime& rt) {
  // Made before built_ is set: if this throws, the destructor still abandons the value.
  const jsi::Value images = imagesFrom(rt, *builder_, 0);
  built_ = true;  // the builder ends the value, made or not
  return builder_->build(rt, images);
}

jsi::Value ValueWriter::step(jsi::Runtime& rt, zel::ResultBuilder& builder, const jsi::Value& state, bool last) {
  const jsi::Value images = imagesFrom(rt, builder, stepImage_);
  // Each mark moves to the current end and yields the old one: with 40 entries at the last step
  // and 65 now, this step starts at 40 and the next at 65.
  const size_t fromEntry = std::exchange(stepEntry_, segment_.tape.size());
  const size_t fromUnit = std::exchange(stepUnit_, segment_.text.size());
  stepImage_ = images_.size();
  if (last) built_ = true;  // the builder ends the value, made or not
  return builder.step(rt, segment_, fromEntry, fromUnit, images, state, last);
}

}  // namespace zel
