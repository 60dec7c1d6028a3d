#pragma once
// A JS value written as JSON text and made by one JSON.parse. Set property by property, a result of thousands of
// properties costs thousands of calls into the engine; parsed, it costs one, and the engine builds its objects at its
// own speed. JSON.parse makes every key an own data property, in the order written (array-index keys first, as for
// any JS object), "__proto__" included.
//
// What JSON cannot carry is written as null and set on the parsed value afterwards, at the same place: BigInts, image
// host objects, undefined, and numbers that are not finite.

#include <jni.h>
#include <jsi/jsi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/runtime_state.h"
#include "image/ImageDataHostObject.h"

namespace jsiConversion::core {

class JsonWriter {
 public:
  explicit JsonWriter(facebook::jsi::Runtime& rt);
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // Containers. A value inside an object follows its key; inside an array, values follow each other.
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  void emptyObject() {
    beginObject();
    endObject();
  }
  // A property name: ASCII text with static storage (the library's own names), or Java text.
  void key(const char* asciiName);
  void key(std::u16string_view text);

  void null();
  void boolean(bool value);
  void number(double value);
  void integer(std::int32_t value);
  // A JS string of exactly these UTF-16 code units.
  void text(std::u16string_view text);
  // A Java string's exact text; "" for null.
  void text(JNIEnv* env, jstring text);
  void bigint(std::int64_t value);
  void undefined();
  void image(ImageDataHostObject image);

  // One property: its key, then its value.
  template <typename T>
  void property(const char* name, T value) {
    key(name);
    write(value);
  }

  // Parses the text and sets what JSON could not carry. The writer is spent afterwards.
  facebook::jsi::Value build(facebook::jsi::Runtime& rt);

 private:
  // One step from a value to a value inside it.
  struct Step {
    const char* asciiKey = nullptr;  // a key of the library's own
    std::u16string textKey;          // a key from Java text
    size_t index = 0;                // an array index, when both keys are empty
    bool isIndex = false;

    static Step atIndex(size_t i) {
      Step step;
      step.index = i;
      step.isIndex = true;
      return step;
    }
    static Step atKey(const char* name) {
      Step step;
      step.asciiKey = name;
      return step;
    }
    static Step atKey(std::u16string_view name) {
      Step step;
      step.textKey = name;
      return step;
    }
    bool operator==(const Step& other) const;
    facebook::jsi::PropNameID name(facebook::jsi::Runtime& rt) const;
  };
  struct Container {
    bool isArray;
    size_t count = 0;  // values written into it so far
  };
  enum class Late { kBigInt, kUndefined, kNumber, kImage };
  // A value set after parsing at `path` (its last step names it within its parent).
  struct LateValue {
    explicit LateValue(Late k) : kind(k) {}
    std::vector<Step> path;
    Late kind;
    std::int64_t bigint = 0;
    double number = 0;
    std::optional<ImageDataHostObject> image;
  };

  void write(bool value) { boolean(value); }
  void write(double value) { number(value); }
  void write(std::int32_t value) { integer(value); }
  void write(std::u16string_view value) { text(value); }

  // Starts a value: a comma where one is due, and the value's place for a later value.
  void beforeValue();
  void afterValue();
  void lateValue(LateValue value);
  void ascii(std::string_view text);
  void quoted(std::u16string_view text);

  zel::RuntimeState& state_;
  std::u16string json_;  // lent by the runtime's state, so its memory serves one result after another
  std::u16string scratch_;
  std::vector<Container> containers_;
  std::vector<Step> path_;  // the place of the value being written
  std::vector<LateValue> late_;
};

}  // namespace jsiConversion::core
