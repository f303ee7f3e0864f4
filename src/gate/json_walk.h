#pragma once
// Strict reading of the gate's two JSON inputs (reports and baselines) on
// top of the project's token-level JsonReader. Objects and arrays are walked
// with loops and callbacks, never by recursion into unknown values: a value
// of the wrong kind is reported where it starts without being entered.
//
// Every failure is kept once, with its place, and failure() gives it as
// "DESCRIPTION at line L column C".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/json_reader.h"

namespace tessaron::gate {

class JsonWalk {
 public:
  explicit JsonWalk(std::string_view text) : text_(text), reader_(text) {}

  // Reads an object. `on_member(key, key_offset)` is called for each member
  // with the cursor on its value and must read that value; it returns false
  // to stop (after recording a failure). Repeated keys are refused.
  template <class OnMember>
  bool object(std::string_view expected, OnMember&& on_member);

  // Reads an array; `on_element()` reads one element at the cursor.
  template <class OnElement>
  bool array(std::string_view expected, OnElement&& on_element);

  bool string(std::string& out);
  // A plain non-negative integer no larger than `max`.
  bool unsigned_number(uint64_t max, uint64_t& out);
  // Nothing but whitespace may follow the document.
  bool end();

  bool fail(std::string description, size_t offset) {
    return reader_.fail(std::move(description), offset);
  }
  size_t offset() { return reader_.peek(), reader_.offset(); }
  std::string failure() const { return reader_.failure_message(); }

 private:
  bool invalid_type(std::string_view expected);
  bool begin(char open, std::string_view expected, bool& empty);
  bool after_member(char close, bool& done);

  std::string_view text_;
  JsonReader reader_;
};

template <class OnMember>
bool JsonWalk::object(std::string_view expected, OnMember&& on_member) {
  bool empty;
  if (!begin('{', expected, empty)) return false;
  std::vector<std::string> seen;  // the gate's objects have a handful of keys
  std::string key;
  for (bool done = empty; !done;) {
    int c = reader_.peek();
    if (c == JsonReader::kEnd) return reader_.fail_here("EOF while parsing an object");
    if (c != '"') return reader_.fail_here("key must be a string");
    size_t key_offset = reader_.offset();
    if (!reader_.read_string(key)) return false;
    for (const std::string& k : seen) {
      if (k == key) return reader_.fail("duplicate field `" + key + "`", key_offset);
    }
    seen.push_back(key);
    c = reader_.peek();
    if (c == JsonReader::kEnd) return reader_.fail_here("EOF while parsing an object");
    if (c != ':') return reader_.fail_here("expected `:`");
    reader_.bump();
    if (!on_member(std::string_view(key), key_offset)) return false;
    if (!after_member('}', done)) return false;
  }
  return true;
}

template <class OnElement>
bool JsonWalk::array(std::string_view expected, OnElement&& on_element) {
  bool empty;
  if (!begin('[', expected, empty)) return false;
  for (bool done = empty; !done;) {
    if (!on_element()) return false;
    if (!after_member(']', done)) return false;
  }
  return true;
}

}  // namespace tessaron::gate
