#pragma once
// A document's text under one didChange's run of range edits, each placed
// by line and character in the text as the edits before it left it. The
// text is split at a cursor (what is before it, and what is after it
// reversed), so an edit costs its own size and the distance from the edit
// before: a run that goes down or up the text, as an editor sends one, costs
// the text's size once in all, however many edits it holds. Positions are
// placed exactly as LineMap places them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/position.h"

namespace tessaron::lsp {

class EditBuffer {
 public:
  // The cursor starts at the end.
  explicit EditBuffer(std::string text) : left_(std::move(text)) { count_left_breaks(); }

  // Replaces the text from `start` to `end` by `text`. False, with the text
  // unchanged, when `end` comes before `start`.
  bool replace(Position start, Position end, std::string_view text, PositionEncoding encoding);
  // The whole text, replacing the one given.
  void reset(std::string text);
  // The whole text; the buffer is left empty.
  std::string take();

  // Bytes the cursor passed over so far, for tests that count work.
  uint64_t moved() const { return moved_; }

 private:
  // Moves the cursor to `pos` and returns its offset.
  size_t seek(Position pos, PositionEncoding encoding);
  void push(char c);
  void pop();
  void move_left();
  void move_right();
  bool at_line_start() const;
  // The 0-based line the cursor is on (a cursor between CR and LF is on the
  // line they end).
  size_t line() const;
  void count_left_breaks();

  std::string left_;
  std::string right_;  // reversed: its last byte comes right after the cursor
  // Line breaks that end within left_; a CR that ends left_ is not
  // counted, since an LF may follow it.
  size_t left_breaks_ = 0;
  uint64_t moved_ = 0;
};

}  // namespace tessaron::lsp
