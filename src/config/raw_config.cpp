#include "config/raw_config.h"

#include "common/json_reader.h"

namespace tessaron {
namespace {

// Walks the two levels of the format; anything deeper is a type error
// reported where it starts.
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
      ok = reader_.object("struct RawConfig", kConfigKeys,
                          [&](size_t index, std::string_view, size_t) { return parse_string_list(raw.lists[index]); });
    } else if (c == '[') {
      ok = parse_array_form(raw);
    } else {
      return reader_.invalid_type("struct RawConfig");
    }
    return ok && reader_.end();
  }

  bool parse_array_form(RawConfig& raw) {
    size_t index = 0;
    return reader_.array("struct RawConfig", [&] {
      if (index == kConfigListCount) {
        // A seventh element is refused where it starts, without reading it.
        if (reader_.peek() == JsonReader::kEnd) return reader_.fail_here("EOF while parsing a value");
        return reader_.fail_here("trailing characters");
      }
      return parse_string_list(raw.lists[index++]);
    });
  }

  // The value of a key or an element of the array form: an array of strings.
  bool parse_string_list(std::vector<std::string>& out) {
    return reader_.array("a sequence", [&] {
      if (reader_.peek() != '"') return reader_.invalid_type("a string");
      return reader_.read_string(out.emplace_back());
    });
  }

  JsonReader reader_;
};

}  // namespace

Result<RawConfig> parse_raw_config(std::string_view text) { return RawConfigParser(text).parse(); }

}  // namespace tessaron
