#pragma once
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
};

// Walks one root and hands every selected, readable file to `sink`: a
// regular file with a source extension whose path text matches
// `presentation` and not `exempt`. A selected file that cannot be read
// appends "read {}: {}" to `errors`; every other problem of the walk is
// passed over. Cannot fail.
void scan_root(std::string_view root, const GlobSet& presentation, const GlobSet& exempt, FileSink& sink,
               std::vector<std::string>& errors);

}  // namespace tessaron
