/*
 * Turns file: URIs into paths and back, leaving the system's own path form to the platform
 * functions. The scheme and authority of a URI are checked before anything is decoded.
 */
#include "lsp/uri.h"

#include <utility>

#include "common/hex_digits.h"
#include "gate/source_position.h"
#include "platform/paths.h"

namespace tessaron::lsp {

std::optional<std::string> uri_to_path(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return std::nullopt;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = uri[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return std::nullopt;
  }
  uri.remove_prefix(kScheme.size());
  // Nine of the ten characters go, so that the slash stays as the first of the path.
  if (uri.starts_with("localhost/")) uri.remove_prefix(9);
  if (!uri.starts_with('/')) return std::nullopt;
  // The path part decoded, then read as this system's path (a drive letter
  // on Windows: "/c%3A/a" is c:/a).
  std::string path;
  for (size_t i = 0; i < uri.size(); ++i) {
    char c = uri[i];
    if (c == '?' || c == '#') break;
    // An escape cut short or without two hex digits is kept as written; %3A gives 3 * 16 + 10 =
    // 58, a colon.
    if (c == '%' && i + 2 < uri.size() && hex_digit_value(uri[i + 1]) >= 0 && hex_digit_value(uri[i + 2]) >= 0) {
      path += static_cast<char>(hex_digit_value(uri[i + 1]) * 16 + hex_digit_value(uri[i + 2]));
      i += 2;
      continue;
    }
    path += c;
  }
  return platform::path_from_uri_path(std::move(path));
}

std::string path_to_file_uri(std::string_view path) { return gate::path_to_uri(platform::uri_path_from_path(path)); }

}  // namespace tessaron::lsp
