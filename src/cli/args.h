#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tessaron {

inline constexpr const char* kUsageLine = "usage: tessaron [--config <file.json>] <root> [<root> ...]\n";
inline constexpr const char* kMissingConfigPath = "tessaron: --config needs a path\n";

// What the command line asks for.
struct ShowHelp {};
struct MissingConfigPath {};
struct RunRequest {
  std::optional<std::string> config_path;  // the last one given wins
  std::vector<std::string> roots;          // never empty: "." when none given
};
using Command = std::variant<ShowHelp, MissingConfigPath, RunRequest>;

// Reads the arguments after the program name. Options are whole arguments
// only; "-c"/"--config" takes the next argument whatever it is; "-h"/"--help"
// ends reading at once; everything else is a root.
Command parse_args(const std::vector<std::string>& args);

}  // namespace tessaron
