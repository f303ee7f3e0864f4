#pragma once
// A JSON document as a tree, for messages whose shape the reader does not
// fix ahead (a protocol's requests). Built on JsonReader, so the failures
// and their positions are the same as everywhere else; nesting deeper than
// kMaxJsonDepth is refused rather than followed.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace tessaron {

class JsonWriter;

inline constexpr size_t kMaxJsonDepth = 128;

class JsonValue {
 public:
  enum class Kind : unsigned char { kNull, kBool, kNumber, kString, kArray, kObject };
  using Member = std::pair<std::string, JsonValue>;

  JsonValue() = default;

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::kNull; }
  bool is_string() const { return kind_ == Kind::kString; }
  bool is_number() const { return kind_ == Kind::kNumber; }
  bool is_bool() const { return kind_ == Kind::kBool; }
  bool is_object() const { return kind_ == Kind::kObject; }
  bool is_array() const { return kind_ == Kind::kArray; }

  bool as_bool() const { return bool_; }
  double as_number() const { return number_; }
  // A number's text as written; a string's value.
  const std::string& text() const { return text_; }
  const std::vector<JsonValue>& elements() const { return elements_; }
  const std::vector<Member>& members() const { return members_; }

  // The member with this key (the last one when repeated); null when
  // absent or when this is no object.
  const JsonValue* find(std::string_view key) const;
  // find(key) when it is a string, else null.
  const std::string* find_string(std::string_view key) const;
  // A member given as a whole number in [0, 2^31); -1 when absent or not.
  long long find_index(std::string_view key) const;

  static JsonValue null() { return JsonValue(); }
  static JsonValue boolean(bool b);
  static JsonValue number(double value, std::string text);
  static JsonValue string(std::string text);
  static JsonValue array(std::vector<JsonValue> elements);
  static JsonValue object(std::vector<Member> members);

 private:
  Kind kind_ = Kind::kNull;
  bool bool_ = false;
  double number_ = 0;
  std::string text_;
  std::vector<JsonValue> elements_;
  std::vector<Member> members_;
};

enum class LoneSurrogates { kRefuse, kReplace };

// Parses one whole document. Error: "DESCRIPTION at line L column C".
// With kReplace an escaped surrogate without its partner reads as U+FFFD
// (JsonReader::replace_lone_surrogates).
Result<JsonValue> parse_json(std::string_view text, LoneSurrogates lone = LoneSurrogates::kRefuse);

// Writes `value` through `out`, in its layout; numbers as written.
void write_json(JsonWriter& out, const JsonValue& value);

// Appends `value` in compact form (no whitespace).
void append_json(std::string& out, const JsonValue& value);

}  // namespace tessaron
