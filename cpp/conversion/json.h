#pragma once
// A JS value written as JSON text and made by one call into the engine. Set property by property, a result of
// thousands of properties costs thousands of calls; parsed, it costs one, and the engine builds its objects at its
// own speed. JSON.parse makes every key an own data property, in the order written (array-index keys first, as for
// any JS object), "__proto__" included.
//
// What JSON cannot carry is written as null and set afterwards, in the same call, at the same place: BigInts, image
// host objects, undefined, and numbers that are not finite. Their places and values travel as a second JSON text.

#include <jni.h>
#include <jsi/jsi.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/runtime_state.h"
#include "bridge/text_buffer.h"
#include "image/ImageDataHostObject.h"

namespace jsiConversion::core {

class JsonWriter {
 public:
  explicit JsonWriter(facebook::jsi::Runtime& rt);
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // Containers. A value inside an object follows its key; inside an array, values follow each other.
  void beginObject() { open(false); }
  void endObject() { close(); }
  void beginArray() { open(true); }
  void endArray() { close(); }
  // A property name: ASCII text with static storage (the library's own names), or Java text.
  void key(const char* asciiName);
  void key(std::u16string_view text);

  void boolean(bool value);
  void number(double value);
  void integer(std::int32_t value);
  // A JS string of exactly these UTF-16 code units.
  void text(std::u16string_view text);
  // A Java string's exact text; "" for null.
  void text(JNIEnv* env, jstring text);
  void bigint(std::int64_t value);
  void undefined();
  void image(const ImageDataHostObject& image);

  // One property: its key, then its value.
  template <typename T>
  void property(const char* name, T value) {
    key(name);
    write(value);
  }

  // The JS value written. The writer is spent afterwards.
  facebook::jsi::Value build(facebook::jsi::Runtime& rt);

 private:
  // One step from a value to a value inside it: a key of the library's own, a key from Java text, or an index.
  struct Step {
    const char* asciiKey = nullptr;  // or
    size_t textKey = kNone;          // an entry of textKeys_, or
    size_t index = 0;                // an index, when both are unset
    static constexpr size_t kNone = static_cast<size_t>(-1);
  };
  struct Container {
    bool isArray;
    size_t count = 0;  // values written into it so far
  };
  enum class Late { kBigInt = 0, kUndefined = 1, kNumber = 2, kImage = 3 };

  void write(bool value) { boolean(value); }
  void write(double value) { number(value); }
  void write(std::int32_t value) { integer(value); }
  void write(std::u16string_view value) { text(value); }

  void open(bool isArray);
  void close();
  void beforeValue();
  void afterValue();
  // Writes null here, and an entry for the value to set here later: [kind, value, ...path].
  void late(Late kind, std::string_view value);

  static void ascii(zel::TextBuffer& out, std::string_view text);
  static void quoted(zel::TextBuffer& out, std::u16string_view text);

  zel::RuntimeState& state_;
  zel::TextBuffer& json_;  // lent by the runtime's state, so its memory serves one result after another
  zel::TextBuffer& late_;
  size_t lateCount_ = 0;
  std::vector<ImageDataHostObject> images_;
  std::vector<Container> containers_;
  std::vector<Step> path_;                // the place of the value being written
  std::vector<std::u16string> textKeys_;  // the Java-text keys on the path, innermost last
  std::u16string scratch_;
};

}  // namespace jsiConversion::core
