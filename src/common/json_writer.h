#pragma once
// The JSON writer for documents whose key order and bytes are fixed: the
// writer puts the commas, the colons and (in the indented layout) the line
// breaks, the caller the order. Strings are escaped by append_json_string,
// numbers written in decimal, and text already in JSON form can be added as
// it is.
//
//   JsonWriter w;
//   w.begin_object();
//   w.key("line").unsigned_number(3);
//   w.key("rule").string("raw-db-call-in-component");
//   w.end_object();
//   w.take()  ->  {"line":3,"rule":"raw-db-call-in-component"}
//
// The indented layout puts each member and element on a line of its own,
// two spaces deeper than its container, with ": " after a key; an empty
// container stays "{}" or "[]".
//
// A long document can be written as it is produced: flush_to() hands what
// is written so far to a descriptor and empties the buffer, and the writer
// goes on where it was.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tessaron {

class JsonWriter {
 public:
  enum class Layout : unsigned char { kCompact, kIndented };

  explicit JsonWriter(Layout layout = Layout::kCompact) : indented_(layout == Layout::kIndented) {}

  JsonWriter& begin_object() { return open('{'); }
  JsonWriter& end_object() { return close('}'); }
  JsonWriter& begin_array() { return open('['); }
  JsonWriter& end_array() { return close(']'); }
  // The key of the next member; the value follows with any call below.
  JsonWriter& key(std::string_view name);
  // The same with the key already in JSON form, its quotes included (as
  // append_json_string writes it): a key written many times is escaped once.
  JsonWriter& key_json(std::string_view quoted_name) {
    separate();
    out_ += quoted_name;
    return colon();
  }
  JsonWriter& string(std::string_view text);
  // One string whose text is `parts` one after another.
  JsonWriter& string_of(std::initializer_list<std::string_view> parts);
  JsonWriter& number(int64_t n);
  JsonWriter& unsigned_number(uint64_t n);
  JsonWriter& boolean(bool b);
  JsonWriter& null();
  // A value already written as JSON (a string with its quotes, say), added
  // as it is.
  JsonWriter& raw(std::string_view json) {
    separate();
    out_ += json;
    return *this;
  }
  // The line feed that ends a document.
  JsonWriter& line_feed();

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }
  // Bytes written and not yet flushed.
  size_t size() const { return out_.size(); }

  // Writes the buffered text to `fd` (retrying short writes) and empties the
  // buffer, whether or not the write succeeded; the error is the system's.
  Status flush_to(int fd);
  // Empties the buffer without writing it.
  void discard() { out_.clear(); }

 private:
  JsonWriter& open(char c);
  JsonWriter& close(char c);
  // Puts the comma (and in the indented layout the line break) before a
  // value or a key.
  void separate() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (filled_.empty()) return;
    if (filled_.back()) out_ += ',';
    filled_.back() = 1;
    if (indented_) new_line(filled_.size());
  }
  void new_line(size_t depth);
  // The colon after a key (and in the indented layout a space); the value
  // comes next, with no comma before it.
  JsonWriter& colon() {
    out_ += ':';
    if (indented_) out_ += ' ';
    after_key_ = true;
    return *this;
  }

  std::string out_;
  // Per open container: 1 once it holds a value.
  std::vector<unsigned char> filled_;
  bool after_key_ = false;
  bool indented_ = false;
};

}  // namespace tessaron
