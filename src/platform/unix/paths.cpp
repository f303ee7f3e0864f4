#include "platform/paths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace tessaron::platform {

bool path_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> real_path(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

std::optional<std::string> path_from_uri_path(std::string decoded) {
  if (decoded.empty() || decoded.front() != '/') return std::nullopt;
  return decoded;
}

std::string uri_path_from_path(std::string_view path) { return std::string(path); }

}  // namespace tessaron::platform
