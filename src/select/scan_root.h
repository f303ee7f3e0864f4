#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "select/glob_set.h"

namespace tessaron {

// Receives each file that the intake selected and read. The intake knows
// nothing of what is done with a file, so the walk does not depend on
// detection; the run driver plugs the per-file scan in here.
class FileSink {
 public:
  virtual ~FileSink() = default;
  // `text` is the whole file, valid UTF-8, lent for the duration of the call.
  virtual void on_file(std::string_view path_text, std::string_view text) = 0;
  // A selected file that is valid UTF-8 but larger than kMaxSourceBytes,
  // more than the per-file scan can take. Its text was checked as it
  // streamed by and is not kept. The sink counts it as scanned with no
  // findings, like any file the parser gives up on. The default does so
  // through on_file with an empty text, which parses to nothing.
  virtual void on_too_large_file(std::string_view path_text) { on_file(path_text, {}); }
  // A sink that reads every byte of a text anyway may check its UTF-8 on
  // the way, sparing the intake a pass over it: such a sink answers true
  // here and is then handed each kept text unchecked through
  // on_unchecked_file, which returns false for one that is not valid
  // UTF-8. The intake records that as the same read error it gives for a
  // text it checked itself.
  virtual bool checks_utf8() const { return false; }
  virtual bool on_unchecked_file(std::string_view path_text, std::string_view text);
};

// The largest file whose text the intake reads whole and hands on: the
// per-file scan takes texts below 4 GiB (it counts offsets in 32 bits).
inline constexpr uint64_t kMaxSourceBytes = (uint64_t{1} << 32) - 1;

// Walks one root and hands every selected, readable file to `sink`: a
// regular file with a source extension whose path text matches
// `presentation` and not `exempt`. A selected file that cannot be read
// appends "read {}: {}" to `errors`; every other problem of the walk is
// passed over. A file larger than `max_source_bytes` is never held in
// memory: it is checked for UTF-8 as it streams by and handed to
// on_too_large_file. A directory below which no file can be selected (see
// `below`) is not opened; `prune` off, every directory is walked, which
// gives the same files (the tests compare the two). Cannot fail.
void scan_root(std::string_view root, const GlobSet& presentation, const GlobSet& exempt, FileSink& sink,
               std::vector<std::string>& errors, uint64_t max_source_bytes = kMaxSourceBytes, bool prune = true);

}  // namespace tessaron
