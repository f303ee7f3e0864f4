// libFuzzer target for glob sets. The input is a list of patterns, one per
// line, then a NUL byte, then the path text. Compiling must return a set or
// an error, never crash; matching must end; and the set with its fast paths
// and the general engine's tables (built ahead or while matching) and its
// bit-parallel matcher of linear patterns (whole, or filtered by literal) must
// answer (or fail) exactly as the simulation of its automaton. What each
// way tells of the texts below a prefix (the path up to one of its "/")
// must hold for the path: every one matching, or none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "select/glob_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view list = input.substr(0, nul);
  const std::string_view path = nul == std::string_view::npos ? list : input.substr(nul + 1);

  std::vector<std::string> patterns;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string_view::npos) end = list.size();
    patterns.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }

  tessaron::GlobSetOptions table;
  table.fast_paths = false;
  // Small enough that tables are often given up on: both ways get tried,
  // and every input stays quick.
  table.dfa_work = 1 << 14;
  tessaron::GlobSetOptions simulation = table;
  simulation.dfa = false;
  tessaron::GlobSetOptions fast;
  fast.dfa_work = table.dfa_work;
  // A table built while matching, with room for a few states only, so that
  // texts often overflow it and are finished by simulation.
  tessaron::GlobSetOptions lazy = table;
  lazy.eager_dfa = false;
  lazy.lazy_dfa_bytes = 2048;
  lazy.shift_and = false;
  // Every linear pattern bit-parallel, the rest by a table.
  tessaron::GlobSetOptions shift = table;
  shift.shift_and_every_linear = true;
  shift.shift_and_whole_words = SIZE_MAX;
  // The same, running only the patterns whose literal the text holds.
  tessaron::GlobSetOptions filtered = shift;
  filtered.shift_and_whole_words = 0;
  auto fast_set = tessaron::compile_glob_set(patterns, fast);
  auto table_set = tessaron::compile_glob_set(patterns, table);
  auto lazy_set = tessaron::compile_glob_set(patterns, lazy);
  auto shift_set = tessaron::compile_glob_set(patterns, shift);
  auto filtered_set = tessaron::compile_glob_set(patterns, filtered);
  auto simulation_set = tessaron::compile_glob_set(patterns, simulation);
  if (fast_set.ok() != simulation_set.ok() || table_set.ok() != simulation_set.ok() ||
      lazy_set.ok() != simulation_set.ok() || shift_set.ok() != simulation_set.ok() ||
      filtered_set.ok() != simulation_set.ok()) {
    __builtin_trap();
  }
  if (!simulation_set.ok()) {
    if (fast_set.error() != simulation_set.error() || table_set.error() != simulation_set.error() ||
        lazy_set.error() != simulation_set.error() || shift_set.error() != simulation_set.error() ||
        filtered_set.error() != simulation_set.error()) {
      __builtin_trap();
    }
    return 0;
  }
  const bool expected = tessaron::matches_any(*simulation_set, path);
  // Asked twice, the second time with what the first one learnt.
  for (int round = 0; round < 2; ++round) {
    if (tessaron::matches_any(*fast_set, path) != expected || tessaron::matches_any(*table_set, path) != expected ||
        tessaron::matches_any(*lazy_set, path) != expected || tessaron::matches_any(*shift_set, path) != expected ||
        tessaron::matches_any(*filtered_set, path) != expected) {
      __builtin_trap();
    }
  }
  // Each "/" of the path ends a prefix that the rest of the path goes on
  // past; a prefix a walk would not open must not hide the path's answer.
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos && slash + 1 < path.size();
       slash = path.find('/', slash + 1)) {
    const std::string_view prefix = path.substr(0, slash + 1);
    for (const auto* set : {&*fast_set, &*table_set, &*lazy_set, &*shift_set, &*filtered_set, &*simulation_set}) {
      const tessaron::GlobBelow below = tessaron::below(*set, prefix);
      if ((below == tessaron::GlobBelow::kEvery && !expected) || (below == tessaron::GlobBelow::kNone && expected)) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
