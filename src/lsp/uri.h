#pragma once
// file: URIs and the paths they name.

#include <optional>
#include <string>
#include <string_view>

namespace tessaron::lsp {

// The absolute path of a file: URI (percent escapes decoded, an authority of
// "localhost" or none); nothing for any other URI.
std::optional<std::string> uri_to_path(std::string_view uri);

// The file: URI of an absolute path.
std::string path_to_file_uri(std::string_view path);

}  // namespace tessaron::lsp
