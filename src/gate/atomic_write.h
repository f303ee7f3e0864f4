#pragma once
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/write_all.h"

namespace tessaron::gate {

// Replaces the file at `path` with `content` so that a reader sees either
// the old file or the whole new one, never a part: the content goes to a
// temporary file beside it, is flushed to disk, and is renamed over `path`.
// Only a regular file or a path where nothing is yet is written; a symbolic
// link stays as it is and the file it leads to is replaced (in that file's
// own folder). A device, a FIFO, a socket or a directory is refused ("not a
// regular file", or the system's "Is a directory"). An existing file's
// permissions are kept; a new one gets 0666 less the umask. On failure
// nothing at `path` changes and the temporary file is removed; an
// interrupt, termination or hang-up meanwhile takes effect only once the
// temporary file is renamed or removed. The error is the system's
// description of the cause.
Status write_file_atomically(const std::string& path, std::string_view content);

}  // namespace tessaron::gate
