/*
 * Reads the arguments in one pass from left to right; a help flag or a config option without its
 * path drops whatever was gathered.
 */
#include "cli/args.h"

namespace tessaron {

Command parse_args(const std::vector<std::string>& args) {
  RunRequest request;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") return ShowHelp{};
    if (arg == "-c" || arg == "--config") {
      if (i + 1 == args.size()) return MissingConfigPath{};
      // Advancing i consumes the path, so "-c -h" sets the path to "-h" and shows no help.
      request.config_path = args[++i];
      continue;
    }
    request.roots.push_back(arg);
  }
  if (request.roots.empty()) request.roots.emplace_back(".");
  return request;
}

}  // namespace tessaron
