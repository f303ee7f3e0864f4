#pragma once
#include <string>
#include <string_view>

#include "common/result.h"

namespace tessaron {

// Reads the whole file at `path` as UTF-8 text into `buffer` (reused across
// calls, so a walk over many files allocates rarely) and returns a view of
// it. On failure the error is the cause alone: the system's description with
// " (os error N)", or "stream did not contain valid UTF-8". Callers add the
// stage and subject ("read {}: {}", "config read {}: {}").
Result<std::string_view> read_text_file(const char* path, std::string& buffer);

// The same for a file a directory walk has listed as a regular file, opened
// at `path` relative to the directory `dir_fd` (or AT_FDCWD). A final
// component that has become a symbolic link is not followed, and the open
// cannot block (should the file have become a pipe).
Result<std::string_view> read_listed_file(int dir_fd, const char* path, std::string& buffer);

}  // namespace tessaron
