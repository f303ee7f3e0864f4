#include "select/path_text.h"

#include <algorithm>

#include "common/utf8.h"

namespace tessaron {

std::string path_text(std::string_view path) {
  // Paths are nearly always valid UTF-8, and checking is cheaper than the
  // decoding copy.
  std::string text = is_valid_utf8(path) ? std::string(path) : utf8_lossy(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

bool has_source_extension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view ext = name.substr(dot + 1);
  for (std::string_view accepted : {"ts", "tsx", "mts", "cts", "js", "jsx", "mjs", "cjs"}) {
    if (ext == accepted) return true;
  }
  return false;
}

}  // namespace tessaron
