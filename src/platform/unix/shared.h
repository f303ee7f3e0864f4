#pragma once
// Shared by the POSIX implementations (linux/, posix/).
#include <string>

#include "platform/file.h"

namespace tessaron::platform {

// The folder for temporary files: $TMPDIR, else /tmp.
std::string temporary_folder();

// A temporary file made in `folder` by mkostemp and unlinked at once; -1
// with errno set.
int unlinked_temporary_file(const std::string& folder);

// Walks `relative` beneath the open folder `root` one component at a time,
// up to its last: ".." goes back to the folder before (EXDEV above
// `root`), and a symbolic link on the way is refused (EXDEV). The open
// folder that holds the last component, with its name in `last` ("." when
// the path ends at a folder); -1 with errno set.
int walk_to_last(int root, const std::string& relative, std::string& last);

// Closes `fd`, keeping errno as it was.
void close_keeping_errno(int fd);

// Opens `relative` beneath `root` with open(2) `flags`, as the platform
// does it (linux/: openat2 where the kernel has it; posix/: a component at
// a time); -1 with errno set.
int open_beneath(BeneathRoot& root, const std::string& relative, int flags);

}  // namespace tessaron::platform
