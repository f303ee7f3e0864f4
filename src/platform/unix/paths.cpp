/*
 * Answers questions about paths by asking the system afresh at each call, with no cache and
 * nothing held open. An answer can therefore be out of date by the time it is used. Failure shows
 * as false or an empty optional, whatever the cause. The URI conversions look only at the text.
 */
#include "platform/paths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaron::platform {

// A link whose target is missing counts as absent here, though is_symbolic_link says true for it.
bool path_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_symbolic_link(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool is_absolute_path(std::string_view path) { return path.starts_with('/'); }

std::optional<std::string> current_directory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

// Links are followed, so the stamp is that of the target and changes when the link is pointed at
// another file.
std::optional<FileStamp> file_stamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<uint64_t>(st.st_size);
#if defined(__APPLE__)
  stamp.mtime_sec = st.st_mtimespec.tv_sec;
  stamp.mtime_nsec = st.st_mtimespec.tv_nsec;
#else
  stamp.mtime_sec = st.st_mtim.tv_sec;
  stamp.mtime_nsec = st.st_mtim.tv_nsec;
#endif
  return stamp;
}

std::optional<std::string> real_path(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

// The empty check comes first because front() needs a character. "/a/b.ts" comes back unchanged,
// "a/b.ts" gives nothing.
std::optional<std::string> path_from_uri_path(std::string decoded) {
  if (decoded.empty() || decoded.front() != '/') return std::nullopt;
  return decoded;
}

std::string uri_path_from_path(std::string_view path) { return std::string(path); }

}  // namespace tessaron::platform
