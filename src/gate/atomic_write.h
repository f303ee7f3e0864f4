#pragma once
#include <string>
#include <string_view>

#include "common/result.h"

namespace tessaron::gate {

// Replaces the file at `path` with `content` so that a reader sees either
// the old file or the whole new one, never a part: the content goes to a
// temporary file beside it, is flushed to disk, and is renamed over `path`.
// An existing file's permissions are kept; a new one gets 0666 less the
// umask. On failure nothing at `path` changes and the temporary file is
// removed; the error is the system's description of the cause.
Status write_file_atomically(const std::string& path, std::string_view content);

// Writes all of `content` to the open descriptor `fd`, retrying short
// writes and interruptions.
Status write_all(int fd, std::string_view content);

}  // namespace tessaron::gate
