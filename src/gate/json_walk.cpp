/*
 * Moves one JsonReader cursor through a document and stops at the first thing that does not fit.
 * begin and after_member carry the punctuation for the object and array templates: begin takes the
 * opening bracket and says whether the container is empty, after_member takes the comma or the
 * closing bracket. A false return means the caller must stop and pass it on, since the cursor may
 * stand in the middle of a value.
 */
#include "gate/json_walk.h"

namespace tessaron::gate {

// The offset is taken before describe_value runs, so the failure points at the start of the value.
bool JsonWalk::invalid_type(std::string_view expected) {
  size_t start = reader_.offset();
  std::string found;
  if (!reader_.describe_value(found)) return false;
  return reader_.fail("invalid type: " + found + ", expected " + std::string(expected), start);
}

bool JsonWalk::begin(char open, std::string_view expected, bool& empty) {
  int c = reader_.peek();
  if (c != open) return invalid_type(expected);
  reader_.bump();
  c = reader_.peek();
  empty = c == (open == '{' ? '}' : ']');
  if (empty) reader_.bump();
  return true;
}

bool JsonWalk::after_member(char close, bool& done) {
  int c = reader_.peek();
  if (c == ',') {
    reader_.bump();
    // Checked here because the loops go straight on to the next member: for `[1,]` the element
    // callback would otherwise be called on the `]`.
    if (reader_.peek() == close) return reader_.fail_here("trailing comma");
    done = false;
    return true;
  }
  if (c == close) {
    reader_.bump();
    done = true;
    return true;
  }
  if (c == JsonReader::kEnd) {
    return reader_.fail_here(std::string("EOF while parsing ") + (close == '}' ? "an object" : "a list"));
  }
  return reader_.fail_here(close == '}' ? "expected `,` or `}`" : "expected `,` or `]`");
}

bool JsonWalk::string(std::string& out) {
  if (reader_.peek() != '"') return invalid_type("a string");
  return reader_.read_string(out);
}

bool JsonWalk::unsigned_number(uint64_t max, uint64_t& out) {
  int c = reader_.peek();
  size_t start = reader_.offset();
  if (c < '0' || c > '9') return invalid_type("an unsigned integer");
  // Plain decimal digits only; anything that makes it another kind of number
  // (a fraction, an exponent, a leading zero) is described as found.
  size_t end = start;
  uint64_t value = 0;
  bool overflow = false;
  while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9') {
    uint64_t digit = static_cast<uint64_t>(text_[end] - '0');
    // Tests value * 10 + digit > max without computing it, so nothing wraps. With max 255, "256"
    // reaches value 25 and digit 6: (255 - 6) / 10 is 24, and 25 > 24 overflows; for "255" the
    // bound is 25 and it passes. max must be at least 9, or max - digit could wrap. The scan goes
    // on after an overflow so that end still lands behind the last digit.
    if (value > (max - digit) / 10) overflow = true;
    if (!overflow) value = value * 10 + digit;
    ++end;
  }
  // A lone "0" is plain because its length is 1; "007" is not.
  bool plain = end - start == 1 || text_[start] != '0';
  if (end < text_.size() && (text_[end] == '.' || text_[end] == 'e' || text_[end] == 'E')) plain = false;
  if (!plain) return invalid_type("an unsigned integer");
  if (overflow) {
    return reader_.fail("number out of range (at most " + std::to_string(max) + ")", start);
  }
  while (reader_.offset() < end) reader_.bump();
  out = value;
  return true;
}

bool JsonWalk::end() {
  if (reader_.peek() != JsonReader::kEnd) return reader_.fail_here("trailing characters");
  return true;
}

}  // namespace tessaron::gate
