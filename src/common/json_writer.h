#pragma once
// A compact JSON writer (no whitespace) for documents whose key order and
// bytes are fixed: the writer puts the commas and the colons, the caller the
// order. Strings are escaped by append_json_string, numbers written in
// decimal, and text already in JSON form can be added as it is.
//
//   JsonWriter w;
//   w.begin_object();
//   w.key("line"); w.number(3);
//   w.key("rule"); w.string("raw-db-call-in-component");
//   w.end_object();
//   w.take()  ->  {"line":3,"rule":"raw-db-call-in-component"}

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

class JsonWriter {
 public:
  JsonWriter& begin_object() { return open('{'); }
  JsonWriter& end_object() { return close('}'); }
  JsonWriter& begin_array() { return open('['); }
  JsonWriter& end_array() { return close(']'); }
  // The key of the next member; the value follows with any call below.
  JsonWriter& key(std::string_view name);
  JsonWriter& string(std::string_view text);
  JsonWriter& number(int64_t n);
  JsonWriter& unsigned_number(uint64_t n);
  JsonWriter& boolean(bool b);
  JsonWriter& null();
  // A value already written as JSON, added as it is.
  JsonWriter& raw(std::string_view json);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  JsonWriter& open(char c);
  JsonWriter& close(char c);
  // Puts the comma before a value that is not the first in its container.
  void separate();

  std::string out_;
  // Per open container: true once it holds a value.
  std::vector<bool> filled_;
  bool after_key_ = false;
};

}  // namespace tessaron
