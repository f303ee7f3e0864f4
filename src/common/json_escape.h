#pragma once
#include <string>
#include <string_view>

namespace tessaron {

// Appends `text` as a JSON string: quotes and backslashes escaped, \b \t \n
// \f \r, other bytes below 0x20 as \u00xx; everything else unchanged (the
// text is UTF-8 already, so nothing above 0x7F needs escaping).
void append_json_string(std::string& out, std::string_view text);

// The same without the quotes around it: escaping goes byte by byte, so the
// bodies of several texts in a row are the body of the texts joined.
void append_json_string_body(std::string& out, std::string_view text);

}  // namespace tessaron
