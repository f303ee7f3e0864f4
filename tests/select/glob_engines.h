#pragma once
// The ways a glob set can answer, for tests that check every engine gives
// the same answers.

#include <cstdint>

#include "select/glob_set.h"

namespace tessaron::testing {

// Fast paths first (as the program runs), the general engine's table built
// ahead, its table built while matching (with room for many states, or for
// so few that most texts overflow it and are finished by simulation), every
// linear pattern bit-parallel with a table for the rest (running every
// pattern, or only those whose literal the text holds), and the simulation
// of its automaton alone.
enum class Engine { kFastPaths, kTable, kLazyTable, kLazyTableTiny, kShiftAnd, kShiftAndFiltered, kSimulation };
inline constexpr Engine kEngines[] = {Engine::kFastPaths,     Engine::kTable,    Engine::kLazyTable,
                                      Engine::kLazyTableTiny, Engine::kShiftAnd, Engine::kShiftAndFiltered,
                                      Engine::kSimulation};

inline GlobSetOptions options_for(Engine engine) {
  GlobSetOptions options;
  options.fast_paths = engine == Engine::kFastPaths;
  options.dfa = engine != Engine::kSimulation;
  options.eager_dfa = engine != Engine::kLazyTable && engine != Engine::kLazyTableTiny;
  if (engine == Engine::kLazyTableTiny) options.lazy_dfa_bytes = 400;
  options.shift_and = engine != Engine::kLazyTable && engine != Engine::kLazyTableTiny;
  options.shift_and_every_linear = engine == Engine::kShiftAnd || engine == Engine::kShiftAndFiltered;
  if (engine == Engine::kShiftAnd) options.shift_and_whole_words = SIZE_MAX;
  if (engine == Engine::kShiftAndFiltered) options.shift_and_whole_words = 0;
  return options;
}

}  // namespace tessaron::testing
