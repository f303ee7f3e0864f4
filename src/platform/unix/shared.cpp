/*
 * Opens and lists folders by descriptor on POSIX systems, walks paths beneath them and makes
 * temporary files. Failures are told through errno, so the helpers that close descriptors put it
 * back afterwards. Listing goes through open_beneath, while walk_to_last steps down from the root
 * with its own stack of open folders.
 */
#include "platform/unix/shared.h"

#include <fcntl.h>
#include <stdlib.h>  // mkostemp
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/dir.h"
#include "platform/paths.h"
#include "platform/unix/entry_type.h"

namespace tessaron::platform {
namespace {

// A folder opened only to open what is in it.
#ifdef O_PATH
constexpr int kSearchFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kSearchFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

}  // namespace

void close_keeping_errno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

BeneathRoot open_working_folder() {
  BeneathRoot root;
  root.dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  root.path = current_directory().value_or(std::string());
  return root;
}

bool list_beneath(BeneathRoot& root, const std::string& relative, DirEntries& out, std::vector<char>& scratch) {
  const int fd = open_beneath(root, relative, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = list_open_dir(fd, out, scratch);
  ::close(fd);
  return ok;
}

namespace {

void close_all(const std::vector<int>& fds) {
  const int saved = errno;
  for (int fd : fds) ::close(fd);
  errno = saved;
}

}  // namespace

std::string temporary_folder() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

int unlinked_temporary_file(const std::string& folder) {
  std::string name = folder;
  name.append("/tessaron-gate-XXXXXX");
  // mkostemp writes the chosen name over the X's in place, and unlink then needs that changed
  // name.
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

int walk_to_last(int root, const std::string& relative, std::string& last) {
  std::vector<int> open;  // the folders walked through, the last on top
  // A duplicate, so that closing the whole stack leaves the caller's root open.
  const int first = ::dup(root);
  if (first < 0) return -1;
  open.push_back(first);
  size_t i = 0;
  for (;;) {
    const size_t slash = relative.find('/', i);
    const bool final = slash == std::string::npos;
    const std::string part = relative.substr(i, final ? std::string::npos : slash - i);
    i = slash + 1;
    bool here = part.empty() || part == ".";  // the last folder itself
    if (part == "..") {
      // Only the root's duplicate is left, so ".." would climb above the root.
      if (open.size() == 1) {
        close_all(open);
        errno = EXDEV;
        return -1;
      }
      ::close(open.back());
      open.pop_back();
      here = true;
    } else if (!here && !final) {
      const int next = ::openat(open.back(), part.c_str(), kSearchFlags);
      if (next < 0) {
        // Kept because fstatat and close may overwrite errno.
        const int cause = errno;
        struct stat st;
        // O_NOFOLLOW on a link can give either code, and ENOTDIR also comes from a plain file:
        // only a real link becomes EXDEV.
        const bool link = (cause == ELOOP || cause == ENOTDIR) &&
                          ::fstatat(open.back(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        close_all(open);
        errno = link ? EXDEV : cause;
        return -1;
      }
      open.push_back(next);
    }
    // For "a/../b", a is opened and closed again and the root's duplicate comes back with "b"; for
    // "a/", a itself comes back with ".".
    if (final) {
      last.assign(here ? std::string_view(".") : std::string_view(part));
      // Taken off the stack before the rest is closed; the caller must close it.
      const int held = open.back();
      open.pop_back();
      close_all(open);
      return held;
    }
  }
}

}  // namespace tessaron::platform
