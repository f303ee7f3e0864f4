#pragma once
// Paths as the language server meets them: existence, symbolic links
// resolved, and file: URIs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron::platform {

bool path_exists(const std::string& path);

// Whether `path` names a regular file (links followed).
bool is_regular_file(const std::string& path);

// Whether `path` itself is a symbolic link (on Windows, any reparse point:
// a link or a junction).
bool is_symbolic_link(const std::string& path);

// Whether `path` is absolute: it begins with "/" (on Windows also with "\",
// or a drive letter and a colon).
bool is_absolute_path(std::string_view path);

// The working directory, "/"-separated; nothing when the system cannot say.
std::optional<std::string> current_directory();

// What tells one state of a file from another: its identity (where the
// system has one), size and time of last change. Nothing when it does not
// exist.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t mtime_sec = 0, mtime_nsec = 0;
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> file_stamp(const std::string& path);

// The absolute path with every symbolic link resolved, "/"-separated;
// nothing when it does not exist.
std::optional<std::string> real_path(const std::string& path);

// The path of a file: URI's decoded path part ("/home/a/b.ts", or on
// Windows "/c:/a/b.ts" for "file:///c%3A/a/b.ts"): the same on POSIX, the
// drive path "c:/a/b.ts" on Windows. Nothing when it names no absolute path.
std::optional<std::string> path_from_uri_path(std::string decoded);

// The URI path of an absolute path, before percent-encoding ("/c:/a/b.ts"
// for "C:\a\b.ts" on Windows, the path itself on POSIX).
std::string uri_path_from_path(std::string_view path);

}  // namespace tessaron::platform
