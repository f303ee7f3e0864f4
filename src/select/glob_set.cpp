#include "select/glob_set.h"

#include <utility>

#include "select/glob_nfa_builder.h"

namespace tessaron {

Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns) {
  return compile_glob_set(patterns, GlobSetOptions{});
}

Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns,
                                 const GlobSetOptions& options) {
  GlobSet set;
  GlobNfaBuilder builder(options.size_limit);
  std::size_t fast_size = 0;
  for (const std::string& pattern : patterns) {
    if (options.fast_paths) {
      if (auto fast = classify_glob_fast_path(pattern)) {
        set.fast_paths_.push_back(std::move(*fast));
        fast_size += sizeof(GlobFastPath) + pattern.size();
        continue;
      }
    }
    Status parsed = builder.add_pattern(pattern);
    if (!parsed) {
      return Error{"bad glob " + pattern + ": error parsing glob '" + pattern +
                   "': " + parsed.error()};
    }
  }
  auto nfa = std::move(builder).finish();
  if (!nfa) return Error{kGlobSetBuildFailed + nfa.error()};
  if (fast_size + nfa->compiled_size() > options.size_limit) {
    return Error{std::string(kGlobSetBuildFailed) + "compiled size exceeds the limit of " +
                 std::to_string(options.size_limit) + " bytes"};
  }
  set.nfa_ = std::move(*nfa);
  return set;
}

bool matches_any(const GlobSet& set, std::string_view path_text) {
  for (const GlobFastPath& fast : set.fast_paths_) {
    if (fast.matches(path_text)) return true;
  }
  return set.nfa_.matches(path_text);
}

}  // namespace tessaron
