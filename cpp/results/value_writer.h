#pragma once
// A JS value written natively as a tape, then made by the runtime's result builder (see results/result_builder.h):
// on an engine that compiles JS by one call of a compiled JS function, which makes each object with its final layout
// at once, where setting it property by property would cost thousands of calls for a result of thousands of
// properties; on Hermes natively by JSI calls, which cost less there than interpreted JS. Every key becomes an own
// data property, in the order written (array-index keys first, as for any JS object), "__proto__" included.

#include <jni.h>
#include <jsi/jsi.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "image/image.h"
#include "results/result_builder.h"

namespace zel {

class ValueWriter {
 public:
  // A writer of a value to make with build().
  explicit ValueWriter(facebook::jsi::Runtime& rt);
  // A writer of a part of a value, with the table of shapes of the thread that writes it (its slot, see
  // jni/java_workers.h), made in steps on the value's own (see step()).
  ValueWriter(zel::TapeSegment& segment, zel::ShapeTable& shapes)
      : builder_(nullptr), segment_(segment), shapes_(shapes) {}
  ~ValueWriter();
  ValueWriter(const ValueWriter&) = delete;
  ValueWriter& operator=(const ValueWriter&) = delete;

  // Containers. A value inside an object or a map follows its key; inside an array, values follow each other.
  // Objects take the library's own keys, maps take keys from Java text.
  void beginObject() { open(zel::Tape::kObject); }
  void endObject();
  void beginArray() { open(zel::Tape::kArray); }
  void endArray();
  void beginMap() { open(zel::Tape::kMap); }
  void endMap();
  // A key of an object: ASCII text with static storage (the library's own names).
  void key(const char* asciiName) { containers_.back().key = asciiName; }
  // A key of a map: any text.
  void key(std::u16string_view text) { this->text(text); }

  void boolean(bool value) { code(value ? zel::Tape::kTrue : zel::Tape::kFalse); }
  // A number of an object goes with the object's own entry; elsewhere it is an entry of its own.
  void number(double value) {
    if (!containers_.empty() && containers_.back().kind == zel::Tape::kObject) {
      note(true);
      numbers_.push_back(value);
      return;
    }
    note(false);
    double* at = segment_.tape.extend(2);
    at[0] = static_cast<double>(zel::Tape::kNumber);
    at[1] = value;
  }
  void integer(std::int32_t value) { number(value); }
  // A JS string of exactly these UTF-16 code units.
  void text(std::u16string_view text);
  // A Java string's exact text; "" for null.
  void text(JNIEnv* env, jstring text);
  void bigint(std::int64_t value);
  void undefined() { code(zel::Tape::kUndefined); }
  void image(const zel::image::Image& image);

  // One property: its key, then its value.
  template <typename T>
  void property(const char* name, T value) {
    key(name);
    write(value);
  }

  // Counts `values` that other writers' steps made as written here (see step()).
  void counted(double values) {
    if (containers_.empty()) {
      values_ += values;
    } else {
      containers_.back().count += values;
    }
  }

  // Makes, on `state`, what this writer wrote since its last step (see ResultBuilder::step): a large value is made
  // in steps while its parts are still being written on other threads. The value's own writer makes the `last`
  // step, which gives the whole value and spends the writer.
  facebook::jsi::Value step(facebook::jsi::Runtime& rt, zel::ResultBuilder& builder, const facebook::jsi::Value& state,
                            bool last = false);

  // The JS value written. The writer is spent afterwards.
  facebook::jsi::Value build(facebook::jsi::Runtime& rt);

  // The runtime's builder, for the parts of this value.
  zel::ResultBuilder& builder() { return *builder_; }

 private:
  struct Container {
    zel::Tape kind;
    size_t numbersStart;                                    // where its numbers begin in numbers_, for an object
    zel::ShapeTable::Node shape = zel::ShapeTable::kEmpty;  // its keys so far, for an object
    const char* key = nullptr;                              // the key of the value to come, for an object
    double count = 0;                                       // values in it so far (for an object, not numbers)
  };

  void write(bool value) { boolean(value); }
  void write(double value) { number(value); }
  void write(std::int32_t value) { integer(value); }
  void write(std::u16string_view value) { text(value); }

  // Counts a value in the innermost container; in an object, its key and kind (a number or not) extend the shape.
  void note(bool isNumber) {
    if (containers_.empty()) {
      ++values_;
      return;
    }
    Container& c = containers_.back();
    if (c.kind == zel::Tape::kObject) {
      c.shape = shapes_.withKey(c.shape, c.key, isNumber);
      if (isNumber) return;
    }
    ++c.count;
  }
  void open(zel::Tape kind) {
    note(false);
    containers_.push_back({kind, numbers_.size()});
  }
  void code(zel::Tape code) {
    note(false);
    *segment_.tape.extend(1) = static_cast<double>(code);
  }
  // An entry of `length` code units of the text: returns where they go.
  char16_t* textEntry(zel::Tape code, size_t length);
  // Closes the innermost container with its entry and operand.
  void close(double entry);
  // The images from `first` on as a JS array; undefined for none.
  facebook::jsi::Value imagesFrom(facebook::jsi::Runtime& rt, zel::ResultBuilder& builder, size_t first) const;

  zel::ResultBuilder* builder_;  // null for a part
  zel::TapeSegment& segment_;
  zel::ShapeTable& shapes_;
  std::vector<Container> containers_;
  std::vector<double> numbers_;  // the numbers of the open objects, innermost last
  double values_ = 0;            // written outside any container
  std::vector<zel::image::Image> images_;
  size_t stepEntry_ = 0;  // where the next step starts
  size_t stepUnit_ = 0;
  size_t stepImage_ = 0;
  bool built_ = false;
};

}  // namespace zel
