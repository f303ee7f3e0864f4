/*
 * Turns JSON text into an owned tree of JsonValue nodes and writes such a tree back as JSON.
 * Parsing is one recursive descent over a JsonReader, which supplies the tokens and holds the
 * failure message, while each level builds its container locally and moves it into its parent's
 * slot once complete. The lookups return pointers into the tree, so they last only as long as the
 * object searched stays alive and unchanged.
 */
#include "common/json_value.h"

#include <cmath>

#include "common/json_reader.h"
#include "common/json_writer.h"
#include "platform/number.h"

namespace tessaron {
namespace {

class TreeReader {
 public:
  explicit TreeReader(std::string_view text) : reader_(text) {}

  Result<JsonValue> parse() {
    JsonValue root;
    // The order matters: end() is asked only after a whole value was read, so a failure inside the
    // value keeps its own message.
    if (!value(root, 0) || !reader_.end()) return Error{reader_.failure_message()};
    return root;
  }

 private:
  bool value(JsonValue& out, size_t depth) {
    int c = reader_.peek();
    switch (c) {
      case JsonReader::kEnd: return reader_.fail_here("EOF while parsing a value");
      case '{':
      case '[': {
        // The root has depth 0, so containers at depths 0 to 127 are accepted and the 129th nested
        // one is refused; a scalar at depth 128 still passes.
        if (depth == kMaxJsonDepth) return reader_.fail_here("recursion limit exceeded");
        if (c == '[') {
          std::vector<JsonValue> elements;
          // The reference from emplace_back stays good during the recursion, because nested levels
          // grow their own vectors and this one grows only at the next element.
          if (!reader_.array("a sequence", [&] { return value(elements.emplace_back(), depth + 1); })) return false;
          out = JsonValue::array(std::move(elements));
          return true;
        }
        std::vector<JsonValue::Member> members;
        if (!reader_.object("a map", {}, [&](size_t, std::string_view key, size_t) {
              members.emplace_back(std::string(key), JsonValue());
              return value(members.back().second, depth + 1);
            })) {
          return false;
        }
        out = JsonValue::object(std::move(members));
        return true;
      }
      case '"': {
        std::string text;
        if (!reader_.read_string(text)) return false;
        out = JsonValue::string(std::move(text));
        return true;
      }
      case 't':
      case 'f':
        if (!reader_.read_literal(c == 't' ? "true" : "false")) return false;
        out = JsonValue::boolean(c == 't');
        return true;
      case 'n':
        if (!reader_.read_literal("null")) return false;
        out = JsonValue::null();
        return true;
      default: {
        if (c != '-' && (c < '0' || c > '9')) return reader_.fail_here("expected value");
        std::string_view token;
        bool integer;
        if (!reader_.read_number(token, integer)) return false;
        double d = 0;
        (void)platform::parse_double(token, d);
        out = JsonValue::number(d, std::string(token));
        return true;
      }
    }
  }

  JsonReader reader_;
};

}  // namespace

JsonValue JsonValue::boolean(bool b) {
  JsonValue v;
  v.kind_ = Kind::kBool;
  v.bool_ = b;
  return v;
}

// Nothing checks that the two agree: find_index goes by `value`, write_json by `text`, which must
// therefore be a valid JSON number.
JsonValue JsonValue::number(double value, std::string text) {
  JsonValue v;
  v.kind_ = Kind::kNumber;
  v.number_ = value;
  v.text_ = std::move(text);
  return v;
}

JsonValue JsonValue::string(std::string text) {
  JsonValue v;
  v.kind_ = Kind::kString;
  v.text_ = std::move(text);
  return v;
}

JsonValue JsonValue::array(std::vector<JsonValue> elements) {
  JsonValue v;
  v.kind_ = Kind::kArray;
  v.elements_ = std::move(elements);
  return v;
}

JsonValue JsonValue::object(std::vector<Member> members) {
  JsonValue v;
  v.kind_ = Kind::kObject;
  v.members_ = std::move(members);
  return v;
}

const JsonValue* JsonValue::find(std::string_view key) const {
  // Searching from the back lets the later duplicate win: {"a":1,"a":2} gives 2. With no members
  // the test 0 > 0 fails at once, before the index is used.
  for (size_t i = members_.size(); i-- > 0;) {
    if (members_[i].first == key) return &members_[i].second;
  }
  return nullptr;
}

const std::string* JsonValue::find_string(std::string_view key) const {
  const JsonValue* v = find(key);
  return v != nullptr && v->is_string() ? &v->text_ : nullptr;
}

long long JsonValue::find_index(std::string_view key) const {
  const JsonValue* v = find(key);
  if (v == nullptr || !v->is_number()) return -1;
  double d = v->number_;
  // Written as a negation so that NaN fails too. The range test also keeps the cast below defined:
  // 3.0 gives 3, while 2.5, -1 and 2147483648 give -1.
  if (!(d >= 0 && d < 2147483648.0) || std::floor(d) != d) return -1;
  return static_cast<long long>(d);
}

Result<JsonValue> parse_json(std::string_view text) { return TreeReader(text).parse(); }

void write_json(JsonWriter& out, const JsonValue& value) {
  // The tree is at most kMaxJsonDepth deep when read, and those built by
  // hand are a few levels: the recursion is bounded by the tree's depth.
  switch (value.kind()) {
    case JsonValue::Kind::kNull: out.null(); return;
    case JsonValue::Kind::kBool: out.boolean(value.as_bool()); return;
    // The stored text goes out instead of the double, so 1.0 stays 1.0 and long digit strings lose
    // nothing.
    case JsonValue::Kind::kNumber: out.raw(value.text()); return;
    case JsonValue::Kind::kString: out.string(value.text()); return;
    case JsonValue::Kind::kArray:
      out.begin_array();
      for (const JsonValue& e : value.elements()) write_json(out, e);
      out.end_array();
      return;
    case JsonValue::Kind::kObject:
      out.begin_object();
      // Members keep their stored order, and repeated keys are all written.
      for (const auto& [key, member] : value.members()) {
        out.key(key);
        write_json(out, member);
      }
      out.end_object();
      return;
  }
}

void append_json(std::string& out, const JsonValue& value) {
  JsonWriter w;
  write_json(w, value);
  out += w.take();
}

}  // namespace tessaron
