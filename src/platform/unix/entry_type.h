#pragma once
// Shared by the POSIX folder listings.
#include <sys/stat.h>

#include <vector>

#include "platform/dir.h"

namespace tessaron::platform {

inline EntryType type_from_mode(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::kRegular;
  if (S_ISDIR(mode)) return EntryType::kDirectory;
  if (S_ISLNK(mode)) return EntryType::kSymlink;
  return EntryType::kOther;
}

inline bool is_dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Lists the open folder `fd` whole into `out` (see open_and_list).
bool list_open_dir(int fd, DirEntries& out, std::vector<char>& scratch);

}  // namespace tessaron::platform
