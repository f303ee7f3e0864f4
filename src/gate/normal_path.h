#pragma once
// One spelling per file, whatever way the checker's root was typed: the
// gate keys, orders and prints report paths in this form, so a baseline
// made from `tessaron .` matches a run of `tessaron apps/web`.

#include <string>
#include <string_view>

namespace tessaron::gate {

// `path` with its leading "./" components dropped and every "//" and "/./"
// made one "/" ("./apps//web/./a.tsx" is "apps/web/a.tsx"). ".." is kept as
// it is (it cannot be resolved without the file system), and so is a path
// that would otherwise become empty.
std::string normal_path(std::string_view path);

}  // namespace tessaron::gate
