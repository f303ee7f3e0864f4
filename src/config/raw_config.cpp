#include "config/raw_config.h"

#include <cstdint>

#include "config/json_reader.h"

namespace tessaron {
namespace {

constexpr std::string_view kExpectedKeys =
    "`, expected one of `presentation_globs`, `exempt_globs`, `banned_modules`, `db_methods`, "
    "`query_tags`, `global_calls`";

// Walks the two levels of the format with loops; anything deeper is a type
// error reported where it starts.
class RawConfigParser {
 public:
  explicit RawConfigParser(std::string_view text) : reader_(text) {}

  Result<RawConfig> parse() {
    RawConfig raw;
    if (!parse_document(raw)) return Error{reader_.failure_message()};
    return raw;
  }

 private:
  bool parse_document(RawConfig& raw) {
    int c = reader_.peek();
    bool ok;
    if (c == '{') {
      ok = parse_object(raw);
    } else if (c == '[') {
      ok = parse_array_form(raw);
    } else {
      return invalid_type("struct RawConfig");
    }
    if (!ok) return false;
    if (reader_.peek() != JsonReader::kEnd) return reader_.fail_here("trailing characters");
    return true;
  }

  bool parse_object(RawConfig& raw) {
    reader_.bump();  // '{'
    uint32_t seen = 0;
    int c = reader_.peek();
    if (c == '}') {
      reader_.bump();
      return true;
    }
    std::string key;
    for (;;) {
      if (c == JsonReader::kEnd) return reader_.fail_here("EOF while parsing an object");
      if (c != '"') return reader_.fail_here("key must be a string");
      size_t key_start = reader_.offset();
      if (!reader_.read_string(key)) return false;
      size_t index = 0;
      while (index < kConfigListCount && kConfigKeys[index] != key) ++index;
      if (index == kConfigListCount) {
        return reader_.fail("unknown field `" + key + std::string(kExpectedKeys), key_start);
      }
      if (seen & (1u << index)) return reader_.fail("duplicate field `" + key + "`", key_start);
      seen |= 1u << index;

      c = reader_.peek();
      if (c == JsonReader::kEnd) return reader_.fail_here("EOF while parsing an object");
      if (c != ':') return reader_.fail_here("expected `:`");
      reader_.bump();
      if (!parse_string_list(raw.lists[index])) return false;

      c = reader_.peek();
      if (c == ',') {
        reader_.bump();
        c = reader_.peek();
        if (c == '}') return reader_.fail_here("trailing comma");
        continue;
      }
      if (c == '}') {
        reader_.bump();
        return true;
      }
      if (c == JsonReader::kEnd) return reader_.fail_here("EOF while parsing an object");
      return reader_.fail_here("expected `,` or `}`");
    }
  }

  bool parse_array_form(RawConfig& raw) {
    reader_.bump();  // '['
    int c = reader_.peek();
    if (c == ']') {
      reader_.bump();
      return true;
    }
    if (c == JsonReader::kEnd) return reader_.fail_here("EOF while parsing a list");
    for (size_t index = 0;; ++index) {
      if (index == kConfigListCount) {
        // A seventh element is refused where it starts, without reading it.
        if (c == JsonReader::kEnd) return reader_.fail_here("EOF while parsing a value");
        return reader_.fail_here("trailing characters");
      }
      if (!parse_string_list(raw.lists[index])) return false;
      c = reader_.peek();
      if (!after_element(c)) return false;
      if (c == ']') return true;
    }
  }

  // The value of a key or an element of the array form: an array of strings.
  bool parse_string_list(std::vector<std::string>& out) {
    int c = reader_.peek();
    if (c != '[') return invalid_type("a sequence");
    reader_.bump();
    c = reader_.peek();
    if (c == ']') {
      reader_.bump();
      return true;
    }
    if (c == JsonReader::kEnd) return reader_.fail_here("EOF while parsing a list");
    for (;;) {
      if (c != '"') return invalid_type("a string");
      std::string& entry = out.emplace_back();
      if (!reader_.read_string(entry)) return false;
      c = reader_.peek();
      if (!after_element(c)) return false;
      if (c == ']') return true;
    }
  }

  // After an array element, with `c` the next byte: consumes "," (leaving in
  // `c` the start of the next element) or "]" (leaving ']' in `c`).
  bool after_element(int& c) {
    if (c == ',') {
      reader_.bump();
      c = reader_.peek();
      if (c == ']') return reader_.fail_here("trailing comma");
      return true;
    }
    if (c == ']') {
      reader_.bump();
      return true;
    }
    if (c == JsonReader::kEnd) return reader_.fail_here("EOF while parsing a list");
    return reader_.fail_here("expected `,` or `]`");
  }

  // The value at the cursor is not what the format allows here.
  bool invalid_type(std::string_view expected) {
    size_t start = reader_.offset();
    std::string found;
    if (!reader_.describe_value(found)) return false;
    return reader_.fail("invalid type: " + found + ", expected " + std::string(expected), start);
  }

  JsonReader reader_;
};

}  // namespace

Result<RawConfig> parse_raw_config(std::string_view text) { return RawConfigParser(text).parse(); }

}  // namespace tessaron
