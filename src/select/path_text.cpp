#include "select/path_text.h"

#include "common/utf8.h"

namespace tessaron {

std::string path_text(std::string_view path) {
  std::string text;
  assign_path_text(text, path);
  return text;
}

void assign_path_text(std::string& text, std::string_view path) {
  // Paths are nearly always valid UTF-8, and checking is cheaper than the
  // decoding copy.
  if (is_valid_utf8(path)) {
    text.assign(path);
  } else {
    text = utf8_lossy(path);
  }
  // Backslashes are rare in a path: found by memchr rather than looked at
  // byte by byte.
  for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1)) text[at] = '/';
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
