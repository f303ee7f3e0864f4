#pragma once
// The sources a report names, read for their suppression comments. A
// report is outside input, so what it can make the gate open is bounded:
//
// - Only files below the working directory are read: a path is resolved
//   beneath it (no absolute path, "..", or link may lead out; an absolute
//   path below the working directory is taken as the relative one), and
//   any other is refused with one reason, "outside the working
//   directory", decided before anything is looked up, so the gate's
//   warnings never tell whether a path outside exists.
// - A report names a file by its path text, in which a backslash reads as
//   "/" and bytes that are not UTF-8 as U+FFFD: "a\b.tsx" and "a/b.tsx"
//   share the text "a/b.tsx". The file read is the one file below the
//   working directory whose path text that is (so "a\b.tsx" is read for
//   its own violations); when more than one has it, none is read, and the
//   reason says so: no file lends its suppressions to another.

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"
#include "platform/dir.h"
#include "platform/file.h"

namespace tessaron::gate {

inline constexpr std::string_view kOutsideWorkingDirectory = "outside the working directory";
inline constexpr std::string_view kSharedPathText =
    "more than one file has this path text (a name with a backslash or bytes that are not UTF-8), so none is read";

using FileIdentity = platform::FileIdentity;

class SourceFiles {
 public:
  // The working directory is opened once, here.
  SourceFiles();
  ~SourceFiles();
  SourceFiles(const SourceFiles&) = delete;  // holds the working directory open
  SourceFiles& operator=(const SourceFiles&) = delete;

  // The text of the file the path text `path` names (see above), at most
  // `max_bytes`; the error is the cause alone, as read_input_file gives it
  // (a final link is refused), or one of the two reasons above.
  Result<std::string> read(const std::string& path, uint64_t max_bytes);
  // Which file `path` names, so that one named several ways is read once;
  // nothing when it cannot be read.
  std::optional<FileIdentity> identify(const std::string& path);

  // Lookups made so far (opens, stats and directory listings), for tests
  // that count work.
  uint64_t lookups() const { return lookups_; }

 private:
  // The path, relative to the working directory, of the one file whose
  // path text is `path`.
  Result<std::string> locate(const std::string& path);
  // The entries of a directory whose path text is not their name, as
  // (name, text); listed once per directory.
  const std::vector<std::pair<std::string, std::string>>& unusual_entries(const std::string& dir);

  platform::BeneathRoot cwd_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> listed_;
  std::set<std::string> known_dirs_;  // folders found to be there
  uint64_t lookups_ = 0;
};

}  // namespace tessaron::gate
