#include "lsp/edit_buffer.h"

namespace tessaron::lsp {
namespace {

bool is_break(char c) { return c == '\n' || c == '\r'; }

// Code units the character led by byte `b` takes; 0 for a continuation byte
// (as LineMap counts them).
uint32_t units_of(unsigned char b, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return 1;
  if (b >= 0x80 && b <= 0xBF) return 0;
  return b >= 0xF0 ? 2 : 1;
}

}  // namespace

void EditBuffer::count_left_breaks() {
  left_breaks_ = 0;
  for (size_t i = 0; i < left_.size(); ++i) {
    if (left_[i] == '\n' || (left_[i] == '\r' && i + 1 < left_.size() && left_[i + 1] != '\n')) ++left_breaks_;
  }
}

void EditBuffer::push(char c) {
  // An LF after a CR ends the line they both end; any other byte after a
  // CR makes that CR a line break of its own.
  if (c == '\n' || (!left_.empty() && left_.back() == '\r')) ++left_breaks_;
  left_.push_back(c);
}

void EditBuffer::pop() {
  char c = left_.back();
  left_.pop_back();
  if (c == '\n' || (!left_.empty() && left_.back() == '\r')) --left_breaks_;
}

void EditBuffer::move_left() {
  right_.push_back(left_.back());
  pop();
  ++moved_;
}

void EditBuffer::move_right() {
  push(right_.back());
  right_.pop_back();
  ++moved_;
}

bool EditBuffer::at_line_start() const {
  if (left_.empty() || left_.back() == '\n') return true;
  return left_.back() == '\r' && (right_.empty() || right_.back() != '\n');
}

size_t EditBuffer::line() const {
  bool lone_cr = !left_.empty() && left_.back() == '\r' && (right_.empty() || right_.back() != '\n');
  return left_breaks_ + (lone_cr ? 1 : 0);
}

size_t EditBuffer::seek(Position pos, PositionEncoding encoding) {
  // To the start of the line: down the text until the line's break has
  // been passed, or up to just after the break before it.
  while (line() < pos.line && !right_.empty()) move_right();
  if (line() < pos.line) return left_.size();  // past the last line: the end
  while (line() > pos.line) move_left();
  while (!at_line_start()) move_left();
  uint32_t units = 0;
  while (!right_.empty() && !is_break(right_.back())) {
    uint32_t u = units_of(static_cast<unsigned char>(right_.back()), encoding);
    if (u > 0 && units + u > pos.character) break;
    units += u;
    move_right();
  }
  // Never inside a character: back to its first byte.
  while (!at_line_start() && !right_.empty() && !is_break(right_.back()) &&
         (static_cast<unsigned char>(right_.back()) & 0xC0) == 0x80) {
    move_left();
  }
  return left_.size();
}

bool EditBuffer::replace(Position start, Position end, std::string_view text, PositionEncoding encoding) {
  size_t from = seek(start, encoding);
  size_t to = seek(end, encoding);
  if (to < from) return false;
  for (size_t i = from; i < to; ++i) pop();
  for (char c : text) push(c);
  return true;
}

void EditBuffer::reset(std::string text) {
  left_ = std::move(text);
  right_.clear();
  count_left_breaks();
}

std::string EditBuffer::take() {
  std::string out = std::move(left_);
  out.append(right_.rbegin(), right_.rend());
  left_.clear();
  right_.clear();
  left_breaks_ = 0;
  return out;
}

}  // namespace tessaron::lsp
