// A folder listed with readdir, for systems without getdents64 (macOS).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/unix/entry_type.h"

namespace tessaron::platform {

bool list_open_dir(int fd, DirEntries& out, std::vector<char>& scratch) {
  (void)scratch;
  out.names.clear();
  out.entries.clear();
  // readdir takes the descriptor it is given: a copy of it, so that `fd`
  // stays open to open the entries by name.
  int copy = ::dup(fd);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return false;
  }
  bool listed_any = false;
  for (;;) {
    errno = 0;
    const dirent* d = ::readdir(dir);
    if (d == nullptr) {
      const bool ok = errno == 0 || listed_any;
      ::closedir(dir);
      return ok;
    }
    listed_any = true;
    if (is_dot_or_dot_dot(d->d_name)) continue;
    EntryType type;
    switch (d->d_type) {
      case DT_REG: type = EntryType::kRegular; break;
      case DT_DIR: type = EntryType::kDirectory; break;
      case DT_LNK: type = EntryType::kSymlink; break;
      case DT_UNKNOWN: {
        struct stat st;
        if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = type_from_mode(st.st_mode);
        break;
      }
      default: type = EntryType::kOther; break;
    }
    const size_t length = std::strlen(d->d_name);
    out.entries.push_back({static_cast<uint32_t>(out.names.size()), type});
    out.names.insert(out.names.end(), d->d_name, d->d_name + length + 1);
  }
}

}  // namespace tessaron::platform
