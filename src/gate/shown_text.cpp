/*
 * Prepares snippets for people to read by cutting long ones to a window around the finding and
 * writing control characters out visibly. ShownSnippets::of turns a violation's line column into a
 * snippet offset, using the lead that SourceFacts recorded, then shortens and escapes in that
 * order. Shortening comes first because the offset and the marker's byte counts refer to the raw
 * snippet, and so no escape is cut in half.
 */
#include "gate/shown_text.h"

#include "gate/source_position.h"

namespace tessaron::gate {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The nearest character boundary at or before `i`.
size_t back_to_boundary(std::string_view s, size_t i) {
  while (i > 0 && i < s.size() && continuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}

void append_marker(std::string& out, size_t left_out) {
  out += "[\u2026 ";
  out += std::to_string(left_out);
  out += " bytes]";
}

}  // namespace

std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      unsigned char code = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string shorten_snippet(std::string_view snippet, size_t offset) {
  if (snippet.size() <= kShownSnippetBytes) return std::string(snippet);
  // A little context before the finding, the rest after it.
  constexpr size_t kBefore = kShownSnippetBytes / 4;
  size_t start = offset > kBefore ? offset - kBefore : 0;
  // Near the end the window slides back to stay full: 200 bytes with offset 190 give start 150,
  // then 40. The early return keeps the subtraction from wrapping.
  if (start + kShownSnippetBytes > snippet.size()) start = snippet.size() - kShownSnippetBytes;
  start = back_to_boundary(snippet, start);
  size_t end = back_to_boundary(snippet, start + kShownSnippetBytes);
  // In a long run of continuation bytes both cuts can back up to the same index.
  if (end <= start) end = start + kShownSnippetBytes;  // not UTF-8: cut anywhere
  std::string out;
  if (start > 0) {
    append_marker(out, start);
    out += ' ';
  }
  out.append(snippet.substr(start, end - start));
  if (end < snippet.size()) {
    out += ' ';
    append_marker(out, snippet.size() - end);
  }
  return out;
}

size_t snippet_lead(std::string_view line, std::string_view snippet) {
  // The snippet starts after the line's leading white space: only white
  // space (ASCII or not) is skipped looking for it, so the search stays
  // short however long the line.
  for (size_t i = 0; i < line.size() && i < 64; ++i) {
    // Tested before the break below, so a snippet starting at the first visible ASCII character
    // still matches. Bytes from 0x80 up are stepped over, as they may belong to non-ASCII white
    // space.
    if (line.substr(i).starts_with(snippet)) return i;
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c > ' ' && c < 0x80) break;
  }
  return 0;
}

size_t offset_in_snippet(std::string_view line, std::string_view snippet, uint32_t col) {
  size_t lead = snippet_lead(line, snippet);
  size_t at = col > 0 ? col - 1 : 0;
  // With a lead of 4, column 10 gives offset 5; a column inside the lead gives 0.
  return at > lead ? at - lead : 0;
}

std::string ShownSnippets::of(const Violation& v) const {
  if (v.snippet.size() <= kShownSnippetBytes) return escape_controls(v.snippet);
  const SourceFacts::Place* place = sources_.find(v.file, v.line, v.col);
  size_t lead = place != nullptr ? place->snippet_lead : 0;
  size_t at = v.col > 0 ? v.col - 1 : 0;
  return escape_controls(shorten_snippet(v.snippet, at > lead ? at - lead : 0));
}

}  // namespace tessaron::gate
