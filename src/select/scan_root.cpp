#include "select/scan_root.h"

#include "common/read_file.h"
#include "common/utf8.h"
#include "select/path_text.h"
#include "select/walker.h"

namespace tessaron {
namespace {

// The read buffer is reused from file to file; one that a very large file
// has grown is given back rather than kept for the rest of the walk.
constexpr size_t kKeptBufferBytes = size_t{8} << 20;
// Room the buffer has from the start: the system gives it pages only as
// files fill them, and the buffer need not move (copying what it holds and
// filling the rest, on pages new each time) whenever a larger file comes.
constexpr size_t kReservedBufferBytes = size_t{4} << 20;

// True when no file below the directory `entry` can be selected: every
// path below it is exempt, or none is a presentation path. Such a
// directory is not even opened: nothing it holds is read, so nothing it
// holds could add to the report.
bool nothing_selected_below(const WalkEntry& entry, const GlobSet& presentation, const GlobSet& exempt,
                            std::string& prefix) {
  assign_path_text(prefix, entry.path);
  if (!entry.path.ends_with('/')) prefix.push_back('/');
  return below(exempt, prefix) == GlobBelow::kEvery || below(presentation, prefix) == GlobBelow::kNone;
}

}  // namespace

bool FileSink::on_unchecked_file(std::string_view path_text, std::string_view text) {
  if (!is_valid_utf8(text)) return false;
  on_file(path_text, text);
  return true;
}

void scan_root(std::string_view root, const GlobSet& presentation, const GlobSet& exempt, FileSink& sink,
               std::vector<std::string>& errors, uint64_t max_source_bytes, bool prune) {
  Walker walker(root);
  WalkEntry entry;
  std::string buffer;
  buffer.reserve(kReservedBufferBytes);
  std::string text_path;  // reused from entry to entry
  const Utf8Check check = sink.checks_utf8() ? Utf8Check::kByCaller : Utf8Check::kHere;
  while (walker.next(entry)) {
    const bool directory =
        entry.type == EntryType::kDirectory || (entry.depth == 0 && entry.type == EntryType::kSymlink);
    if (directory && prune && nothing_selected_below(entry, presentation, exempt, text_path)) {
      walker.skip_directory();
      continue;
    }
    // Cheapest tests first: nothing that fails them is ever opened.
    if (entry.type != EntryType::kRegular || !has_source_extension(entry.name)) continue;
    assign_path_text(text_path, entry.path);
    if (!matches_any(presentation, text_path)) continue;
    if (matches_any(exempt, text_path)) continue;
    EntryLocation at = walker.locate();
    auto read = read_listed_source(at, buffer, max_source_bytes, check);
    if (!read) {
      errors.push_back("read " + text_path + ": " + read.error());
    } else if (read->too_large) {
      sink.on_too_large_file(text_path);
    } else if (check == Utf8Check::kHere) {
      sink.on_file(text_path, read->text);
    } else if (!sink.on_unchecked_file(text_path, read->text)) {
      errors.push_back("read " + text_path + ": " + kNotUtf8);
    }
    if (buffer.size() > kKeptBufferBytes) {
      std::string().swap(buffer);
      buffer.reserve(kReservedBufferBytes);
    }
  }
}

}  // namespace tessaron
