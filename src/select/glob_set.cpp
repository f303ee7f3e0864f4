#include "select/glob_set.h"

#include <algorithm>
#include <type_traits>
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
  const std::size_t used = set.fast_.compiled_size() + nfa->compiled_size();
  if (used > options.size_limit) {
    return Error{kGlobSetBuildFailed + GlobNfaBuilder::size_limit_reason(options.size_limit)};
  }
  if (nfa->empty()) return set;
  if (!options.dfa) {
    set.general_ = std::move(*nfa);
    return set;
  }
  if (options.eager_dfa) {
    std::size_t dfa_bytes = std::min(kMaxDfaBytes, options.size_limit - used);
    std::size_t work = options.dfa_work;
    if (auto dfa = GlobDfa::build(*nfa, dfa_bytes, work)) {
      set.general_ = std::move(*dfa);
      return set;
    }
  }
  set.general_ = GlobLazyDfa(std::move(*nfa), options.lazy_dfa_bytes);
  return set;
}

bool matches_any(const GlobSet& set, std::string_view path_text) {
  if (set.fast_.matches(path_text)) return true;
  return std::visit(
      [path_text](const auto& engine) {
        if constexpr (std::is_same_v<std::decay_t<decltype(engine)>, std::monostate>) {
          return false;
        } else {
          return engine.matches(path_text);
        }
      },
      set.general_);
}

GlobBelow below(const GlobSet& set, std::string_view prefix) {
  const GlobBelow fast = set.fast_.below(prefix);
  if (fast == GlobBelow::kEvery) return fast;
  const GlobBelow general = std::visit(
      [prefix](const auto& engine) {
        if constexpr (std::is_same_v<std::decay_t<decltype(engine)>, std::monostate>) {
          return GlobBelow::kNone;
        } else {
          return engine.below(prefix);
        }
      },
      set.general_);
  if (general == GlobBelow::kEvery) return general;
  return fast == GlobBelow::kNone && general == GlobBelow::kNone ? GlobBelow::kNone
                                                                  : GlobBelow::kMaybe;
}

}  // namespace tessaron
