// A folder listed with getdents64 into a buffer reused from folder to folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/unix/entry_type.h"

namespace tessaron::platform {
namespace {

// What getdents64 writes for each entry.
struct LinuxDirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

constexpr size_t kListingBytes = 32 * 1024;

// The type of a listed entry: the one the kernel gave with the listing, and
// only when it gave none, the entry's own status (links not followed).
// False when the entry cannot be examined.
bool listed_type(int dir_fd, unsigned char d_type, const char* name, EntryType& type) {
  switch (d_type) {
    case DT_REG: type = EntryType::kRegular; return true;
    case DT_DIR: type = EntryType::kDirectory; return true;
    case DT_LNK: type = EntryType::kSymlink; return true;
    case DT_UNKNOWN: {
      struct stat st;
      if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
      type = type_from_mode(st.st_mode);
      return true;
    }
    default: type = EntryType::kOther; return true;
  }
}

}  // namespace

bool list_open_dir(int fd, DirEntries& out, std::vector<char>& scratch) {
  out.names.clear();
  out.entries.clear();
  if (scratch.size() < kListingBytes) scratch.resize(kListingBytes);
  bool listed_any = false;
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, scratch.data(), scratch.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return listed_any || n == 0;
    listed_any = true;
    for (long at = 0; at < n;) {
      const auto* d = reinterpret_cast<const LinuxDirent64*>(scratch.data() + at);
      at += d->d_reclen;
      EntryType type;
      if (is_dot_or_dot_dot(d->d_name) || !listed_type(fd, d->d_type, d->d_name, type)) continue;
      const size_t length = std::strlen(d->d_name);
      out.entries.push_back({static_cast<uint32_t>(out.names.size()), type});
      out.names.insert(out.names.end(), d->d_name, d->d_name + length + 1);
    }
  }
}

}  // namespace tessaron::platform
