#include "select/glob_set.h"

#include <algorithm>
#include <utility>

#include "select/glob_nfa_builder.h"

namespace tessaron {
namespace {

// The most the deterministic tables may add to a set.
constexpr std::size_t kMaxDfaBytes = std::size_t{1} << 20;

}  // namespace

Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns) {
  return compile_glob_set(patterns, GlobSetOptions{});
}

Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns,
                                 const GlobSetOptions& options) {
  GlobSet set;
  GlobNfaBuilder builder(options.size_limit);
  std::vector<const std::string*> general_patterns;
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
    general_patterns.push_back(&pattern);
  }
  auto nfa = std::move(builder).finish();
  if (!nfa) return Error{kGlobSetBuildFailed + nfa.error()};
  const std::size_t used = set.fast_.compiled_size() + nfa->compiled_size();
  if (used > options.size_limit) {
    return Error{kGlobSetBuildFailed + GlobNfaBuilder::size_limit_reason(options.size_limit)};
  }
  if (nfa->empty()) return set;
  if (!options.dfa) {
    set.general_.push_back({std::move(*nfa), std::nullopt});
    return set;
  }
  std::size_t dfa_bytes = std::min(kMaxDfaBytes, options.size_limit - used);
  // The table for all patterns gets half of the work; the tables per
  // pattern, tried when that one does not fit, share the rest.
  std::size_t combined_work = options.dfa_work / 2;
  std::size_t dfa_work = options.dfa_work - combined_work;
  auto dfa = GlobDfa::build(*nfa, dfa_bytes, combined_work);
  if (dfa || general_patterns.size() == 1) {
    set.general_.push_back({std::move(*nfa), std::move(dfa)});
    return set;
  }
  // One automaton per pattern: together no larger than the one for all,
  // and every pattern has already parsed once.
  std::vector<GlobSet::General> singles;
  for (const std::string* pattern : general_patterns) {
    GlobNfaBuilder single_builder(options.size_limit);
    Status parsed = single_builder.add_pattern(*pattern);
    auto single = std::move(single_builder).finish();
    if (!parsed || !single) break;
    auto single_dfa = GlobDfa::build(*single, dfa_bytes, dfa_work);
    if (single_dfa) dfa_bytes -= single_dfa->compiled_size();
    singles.push_back({std::move(*single), std::move(single_dfa)});
  }
  if (singles.size() == general_patterns.size()) {
    set.general_ = std::move(singles);
  } else {
    set.general_.push_back({std::move(*nfa), std::nullopt});
  }
  return set;
}

bool matches_any(const GlobSet& set, std::string_view path_text) {
  if (set.fast_.matches(path_text)) return true;
  for (const GlobSet::General& general : set.general_) {
    if (general.dfa ? general.dfa->matches(path_text) : general.nfa.matches(path_text)) return true;
  }
  return false;
}

}  // namespace tessaron
