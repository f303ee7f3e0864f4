/*
 * Translates byte positions into UTF-16 columns and snippet leads, and paths into URI references.
 * SourceFacts::add computes both values while a file's text is at hand and stores them by file,
 * line and column. Later calls to find and Utf16Columns::of are lookups alone, so the text need
 * not outlive add. For a place never recorded, find gives null and Utf16Columns::of returns the
 * byte column.
 */
#include "gate/source_position.h"

#include "gate/shown_text.h"

namespace tessaron::gate {

std::vector<size_t> line_starts(std::string_view text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    // A final LF opens one more, empty line: "a\nb\n" gives 0, 2, 4.
    if (text[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

uint32_t utf16_column(std::string_view text, const std::vector<size_t>& starts, uint32_t line, uint32_t col) {
  if (line == 0 || col == 0 || line > starts.size()) return col;
  size_t begin = starts[line - 1];
  size_t line_end = line < starts.size() ? starts[line] - 1 : text.size();
  size_t end = begin + (col - 1);
  // Column 5 on the line "ab" has two bytes past the end, which with the two units inside give
  // column 5 again.
  uint64_t units = end > line_end ? end - line_end : 0;
  for (size_t i = begin; i < end && i < line_end; ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) == 0x80) continue;  // continuation byte
    // For a two-byte letter, a four-byte emoji and then "x" at byte column 7, the units are 1 + 2,
    // so the result is 4.
    units += b >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
  }
  return static_cast<uint32_t>(units + 1);
}

void SourceFacts::add(const std::string& file, std::string_view text, std::span<const Violation> violations) {
  if (violations.empty()) return;
  std::vector<size_t> starts = line_starts(text);
  auto& places = places_[file];
  for (const Violation& x : violations) {
    auto [it, fresh] = places.try_emplace({x.line, x.col});
    // Violations at the same line and column share one Place, whose snippet lead comes from the
    // first of them.
    if (!fresh) continue;
    it->second.utf16_col = utf16_column(text, starts, x.line, x.col);
    // A line the text does not have leaves the lead at 0, as if the snippet began the line.
    if (x.line >= 1 && x.line <= starts.size()) {
      size_t begin = starts[x.line - 1];
      size_t end = x.line < starts.size() ? starts[x.line] : text.size();
      it->second.snippet_lead = static_cast<uint32_t>(snippet_lead(text.substr(begin, end - begin), x.snippet));
    }
  }
}

const SourceFacts::Place* SourceFacts::find(const std::string& file, uint32_t line, uint32_t col) const {
  auto f = places_.find(file);
  if (f == places_.end()) return nullptr;
  auto p = f->second.find({line, col});
  return p == f->second.end() ? nullptr : &p->second;
}

uint32_t Utf16Columns::of(const std::string& file, uint32_t line, uint32_t col) const {
  const SourceFacts::Place* place = sources_.find(file, line, col);
  return place != nullptr ? place->utf16_col : col;
}

std::string path_to_uri(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (path.starts_with("/")) {
    out = "file://";
  } else {
    while (path.starts_with("./")) path.remove_prefix(2);
  }
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~' || c == '/';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace tessaron::gate
