#include "gate/normal_path.h"

namespace tessaron::gate {

std::string normal_path(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  if (path.starts_with('/')) out += '/';
  size_t i = 0;
  while (i < path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(i, slash - i);
    i = slash + 1;
    if (part.empty() || part == ".") continue;
    if (!out.empty() && out.back() != '/') out += '/';
    out.append(part);
  }
  // A trailing slash stays a trailing slash; an empty result keeps the text.
  if (path.ends_with('/') && !out.empty() && out.back() != '/') out += '/';
  if (out.empty()) return std::string(path);
  return out;
}

}  // namespace tessaron::gate
