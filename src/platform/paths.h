#pragma once
// Paths as the language server meets them: existence, symbolic links
// resolved, and file: URIs.
#include <optional>
#include <string>
#include <string_view>

namespace tessaron::platform {

bool path_exists(const std::string& path);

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
