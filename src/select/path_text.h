#pragma once
#include <string>
#include <string_view>

namespace tessaron {

// The text under which a walked file is matched and reported: its path
// decoded as UTF-8, each maximal invalid subpart replaced by one U+FFFD, and
// then every backslash turned into "/". The file itself is still opened by
// its real path.
std::string path_text(std::string_view path);
// The same text written into `text`, whose memory is reused: the walk makes
// one for every file and folder it passes.
void assign_path_text(std::string& text, std::string_view path);

// True when `name` (a file's last path component) carries one of the eight
// JavaScript and TypeScript extensions, compared exactly: ts tsx mts cts js
// jsx mjs cjs. The extension is what follows the last "."; a name whose only
// "." is its first character has none, a name ending in "." an empty one.
bool has_source_extension(std::string_view name);

}  // namespace tessaron
