/*
 * Values, keys and opening brackets go through separate() before their text is appended to out_,
 * and it reads the innermost entry of filled_ to decide on a comma. open() pushes an entry and
 * close() pops it, so the stack follows the nesting.
 */
#include "common/json_writer.h"

#include <charconv>

#include "common/json_escape.h"
#include "common/write_all.h"

namespace tessaron {
namespace {

template <class Integer>
void append_integer(std::string& out, Integer n) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  (void)ec;  // 24 bytes hold any 64-bit value with its sign
  out.append(digits, end);
}

}  // namespace

void JsonWriter::new_line(size_t depth) {
  out_ += '\n';
  out_.append(2 * depth, ' ');
}

JsonWriter& JsonWriter::open(char c) {
  // Must run before the push: the comma and the filled mark belong to the enclosing container, not
  // the new one.
  separate();
  out_ += c;
  filled_.push_back(0);
  return *this;
}

JsonWriter& JsonWriter::close(char c) {
  if (!filled_.empty()) {
    // The closing container is still on the stack, hence the minus one: a filled array directly
    // inside the top object gives size 2, so its bracket is indented 2 spaces.
    if (indented_ && filled_.back()) new_line(filled_.size() - 1);
    filled_.pop_back();
  }
  out_ += c;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  append_json_string(out_, name);
  return colon();
}

JsonWriter& JsonWriter::string(std::string_view text) {
  separate();
  append_json_string(out_, text);
  return *this;
}

JsonWriter& JsonWriter::string_of(std::initializer_list<std::string_view> parts) {
  separate();
  out_ += '"';
  for (std::string_view part : parts) append_json_string_body(out_, part);
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::number(int64_t n) {
  separate();
  append_integer(out_, n);
  return *this;
}

JsonWriter& JsonWriter::unsigned_number(uint64_t n) {
  separate();
  append_integer(out_, n);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool b) {
  separate();
  out_ += b ? std::string_view("true") : std::string_view("false");
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::line_feed() {
  out_ += '\n';
  return *this;
}

Status JsonWriter::flush_to(int fd) {
  Status written = write_all(fd, out_);
  // filled_ and after_key_ stay untouched, so the next value still gets its comma.
  out_.clear();
  return written;
}

}  // namespace tessaron
