/*
 * Compiles a list of globs into up to three matchers and answers queries by asking them in turn.
 * Each pattern goes to the direct tests if its shape allows, else into one shared automaton. That
 * automaton becomes a table built ahead; failing that, linear patterns may move to the
 * bit-parallel matcher and what remains gets a table built while matching. A set matches when any
 * of its matchers does.
 */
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

Result<GlobSet> compile_glob_set(const std::vector<std::string>& patterns, const GlobSetOptions& options) {
  GlobSet set;
  GlobNfaBuilder builder(options.size_limit);
  // Views into `patterns`, kept so that the bit-parallel step can parse the same patterns a second
  // time.
  std::vector<std::string_view> general;
  for (const std::string& pattern : patterns) {
    if (options.fast_paths) {
      if (auto fast = classify_glob_fast_path(pattern)) {
        set.fast_.add(*fast);
        continue;
      }
    }
    Status parsed = builder.add_pattern(pattern);
    if (!parsed) {
      return Error{"bad glob " + pattern + ": error parsing glob '" + pattern + "': " + parsed.error()};
    }
    general.push_back(pattern);
  }
  auto nfa = std::move(builder).finish();
  if (!nfa) return Error{kGlobSetBuildFailed + nfa.error()};
  const std::size_t used = set.fast_.compiled_size() + nfa->compiled_size();
  if (used > options.size_limit) {
    return Error{kGlobSetBuildFailed + GlobNfaBuilder::size_limit_reason(options.size_limit)};
  }
  // `general_` stays std::monostate here, which the queries read as matching nothing.
  if (nfa->empty()) return set;
  if (!options.dfa) {
    set.general_ = std::move(*nfa);
    return set;
  }
  // The check above keeps `used` within the limit, so the subtraction cannot wrap. With a limit of
  // 3 MiB and 2.5 MiB used, the table may take 0.5 MiB; with 1 MiB used, kMaxDfaBytes caps it at 1
  // MiB.
  const std::size_t dfa_bytes = std::min(kMaxDfaBytes, options.size_limit - used);
  const bool every_linear = options.shift_and && options.shift_and_every_linear;
  if (options.eager_dfa && !every_linear) {
    std::size_t work = options.dfa_work;
    if (auto dfa = GlobDfa::build(*nfa, dfa_bytes, work)) {
      set.general_ = std::move(*dfa);
      return set;
    }
  }
  if (options.shift_and) {
    // The linear patterns leave the automaton, which may then fit a table.
    GlobNfaBuilder rest(options.size_limit);
    for (const std::string_view pattern : general) {
      // A refused pattern is not linear, lacks a long enough run after a star, or would pass
      // kMaxPlaces. The status can be dropped because the first loop already parsed every pattern
      // here.
      if (!set.shift_.add(pattern, every_linear)) (void)rest.add_pattern(pattern);
    }
    // If nothing moved, `rest` equals `nfa`, whose table was already refused or not wanted, so the
    // lazy table takes `nfa` as it is.
    if (!set.shift_.empty()) {
      set.shift_.finish(options.shift_and_whole_words);
      auto rest_nfa = std::move(rest).finish();
      if (!rest_nfa) return Error{kGlobSetBuildFailed + rest_nfa.error()};
      if (rest_nfa->empty()) return set;
      *nfa = std::move(*rest_nfa);
      if (options.eager_dfa) {
        std::size_t work = options.dfa_work;
        if (auto dfa = GlobDfa::build(*nfa, dfa_bytes, work)) {
          set.general_ = std::move(*dfa);
          return set;
        }
      }
    }
  }
  set.general_ = GlobLazyDfa(std::move(*nfa), options.lazy_dfa_bytes);
  return set;
}

bool matches_any(const GlobSet& set, std::string_view path_text) {
  if (set.fast_.matches(path_text)) return true;
  if (set.shift_.matches(path_text)) return true;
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
  const GlobBelow shift = set.shift_.below(prefix);
  if (shift == GlobBelow::kEvery) return shift;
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
  // One kEvery settles the answer, but kNone needs all three: kNone, kMaybe, kNone gives kMaybe.
  return fast == GlobBelow::kNone && shift == GlobBelow::kNone && general == GlobBelow::kNone ? GlobBelow::kNone
                                                                                              : GlobBelow::kMaybe;
}

}  // namespace tessaron
