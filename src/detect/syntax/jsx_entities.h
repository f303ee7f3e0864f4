#pragma once
#include <string_view>

#include "detect/syntax/arena.h"

namespace tessaron {

// `raw` with its HTML character references (`&amp;`, `&#169;`, `&#xA9;`)
// replaced by the characters they name, as JSX attribute strings and text
// mean them; unknown references stay as written. Returns `raw` itself when
// it holds none; otherwise the text lives in `arena`.
std::string_view decode_jsx_entities(std::string_view raw, Arena& arena);

}  // namespace tessaron
