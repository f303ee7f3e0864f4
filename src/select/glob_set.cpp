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
  for (const std::string& pattern : patterns) {
    if (options.fast_paths) {
      if (auto fast = classify_glob_fast_path(pattern)) {
        set.fast_.add(*fast);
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
  if (set.fast_.compiled_size() + nfa->compiled_size() > options.size_limit) {
    return Error{kGlobSetBuildFailed + GlobNfaBuilder::size_limit_reason(options.size_limit)};
  }
  set.nfa_ = std::move(*nfa);
  return set;
}

bool matches_any(const GlobSet& set, std::string_view path_text) {
  return set.fast_.matches(path_text) || set.nfa_.matches(path_text);
}

}  // namespace tessaron
