#pragma once
// Windows: UTF-8 and the system's UTF-16, and paths as its calls take them.
#include <string>
#include <string_view>

namespace tessaron::platform {

// UTF-8 to UTF-16; a sequence that is not UTF-8 becomes U+FFFD, but a
// surrogate encoded on its own (as to_utf8 writes a lone one) comes back
// as that surrogate.
std::wstring to_wide(std::string_view text);
// UTF-16 to UTF-8, a lone surrogate written as its own three bytes (which
// are not valid UTF-8, so that path_text shows U+FFFD for it).
std::string to_utf8(std::wstring_view text);

// `path` as the wide calls take it: "/" turned into "\", and a path too
// long for the classic limit made absolute with the "\\?\" prefix, which
// lifts it.
std::wstring system_path(std::string_view path);

// The C runtime's errno for a Windows error code.
int errno_from_win32(unsigned long code);

}  // namespace tessaron::platform
