#include "select/glob_lazy_dfa.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "select/glob_dfa.h"

namespace tessaron {
namespace {

// A transition not worked out yet.
constexpr uint32_t kUnknown = UINT32_MAX;
// What a state costs besides its threads and its row: the vector, the map
// node and the accepting flag, roughly.
constexpr std::size_t kStateOverhead = 96;
// A state's `below` not worked out yet.
constexpr uint8_t kBelowUnknown = UINT8_MAX;

}  // namespace

struct GlobLazyDfa::Impl {
  Impl(GlobNfa automaton, std::size_t cap)
      : nfa(std::move(automaton)), columns(glob_columns(nfa)), runner(nfa), cache_bytes(cap) {}

  // The state for `threads` (sorted here, and marked when `accepted`),
  // added when new. Returns kUnknown when the cache has no room for it.
  uint32_t state_of(std::vector<uint32_t>& threads, bool accepted);
  // Empties the cache; state 0 (no thread left, no match) is always there.
  void clear();
  // The rest of `text`, from the threads of `state`, by simulation; the
  // threads after it are left in `threads`.
  bool simulate(uint32_t state, std::string_view text);
  // Runs `text` from the start. Returns the state reached, or kUnknown when
  // the cache ran full on the way: then `threads` holds the threads after
  // the text, `accepted` whether it matched, and the cache is emptied.
  uint32_t run(std::string_view text, bool& accepted);

  const GlobNfa nfa;
  const GlobColumns columns;
  // Everything below is the cache, which matching fills.
  GlobNfaRunner runner;
  const std::size_t cache_bytes;
  std::size_t used_bytes = 0;
  uint32_t start = kUnknown;
  std::unordered_map<std::vector<uint32_t>, uint32_t, GlobThreadsHash> index;
  std::vector<std::vector<uint32_t>> thread_sets;
  std::vector<uint8_t> accepting;
  // below[state], worked out the first time a prefix ends in the state.
  std::vector<uint8_t> below;
  // next[state * columns.count + column], kUnknown until worked out.
  std::vector<uint32_t> next;
  std::vector<uint32_t> threads;
  std::vector<uint32_t> stepped;
};

uint32_t GlobLazyDfa::Impl::state_of(std::vector<uint32_t>& set, bool accepted) {
  std::sort(set.begin(), set.end());
  if (accepted) set.push_back(kGlobAcceptedMark);
  const auto found = index.find(set);
  if (found != index.end()) return found->second;
  // The threads are kept twice (map key and list), the row once.
  const std::size_t bytes = 2 * set.size() * sizeof(uint32_t) + columns.count * sizeof(uint32_t) + kStateOverhead;
  if (used_bytes + bytes > cache_bytes && !thread_sets.empty()) return kUnknown;
  used_bytes += bytes;
  const auto state = static_cast<uint32_t>(thread_sets.size());
  index.emplace(set, state);
  if (accepted) set.pop_back();
  thread_sets.push_back(set);
  accepting.push_back(accepted ? 1 : 0);
  below.push_back(kBelowUnknown);
  next.resize(next.size() + columns.count, kUnknown);
  return state;
}

void GlobLazyDfa::Impl::clear() {
  index.clear();
  thread_sets.clear();
  accepting.clear();
  below.clear();
  next.clear();
  used_bytes = 0;
  start = kUnknown;
  std::vector<uint32_t> none;
  state_of(none, false);  // state 0
  std::fill(next.begin(), next.end(), 0);
}

bool GlobLazyDfa::Impl::simulate(uint32_t state, std::string_view text) {
  threads = thread_sets[state];
  bool accepted = accepting[state] != 0;
  for (const char c : text) {
    if (threads.empty()) return false;
    accepted = runner.step(threads, static_cast<unsigned char>(c), stepped);
    threads.swap(stepped);
  }
  return accepted;
}

GlobLazyDfa::GlobLazyDfa(GlobNfa nfa, std::size_t cache_bytes)
    : impl_(std::make_unique<Impl>(std::move(nfa), cache_bytes)) {
  impl_->clear();
}

GlobLazyDfa::GlobLazyDfa(GlobLazyDfa&&) noexcept = default;
GlobLazyDfa& GlobLazyDfa::operator=(GlobLazyDfa&&) noexcept = default;
GlobLazyDfa::~GlobLazyDfa() = default;

uint32_t GlobLazyDfa::Impl::run(std::string_view text, bool& accepted) {
  if (start == kUnknown) {
    accepted = runner.start(threads);
    start = state_of(threads, accepted);
    if (start == kUnknown) {  // a cap below one state: nothing is kept
      clear();
      accepted = runner.start(threads);
      for (const char c : text) {
        if (threads.empty()) break;
        accepted = runner.step(threads, static_cast<unsigned char>(c), stepped);
        threads.swap(stepped);
      }
      return kUnknown;
    }
  }
  const uint32_t count = columns.count;
  uint32_t state = start;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const uint16_t column = columns.column_of[static_cast<unsigned char>(text[i])];
    uint32_t target = next[std::size_t{state} * count + column];
    if (target == kUnknown) {
      const bool stepped_accepted = runner.step(thread_sets[state], columns.sample[column], stepped);
      target = state_of(stepped, stepped_accepted);
      if (target == kUnknown) {
        // The cache is full: this text is finished without it, and the
        // next one starts with an empty cache.
        accepted = simulate(state, text.substr(i));
        clear();
        return kUnknown;
      }
      next[std::size_t{state} * count + column] = target;
    }
    state = target;
    if (state == 0) break;
  }
  accepted = accepting[state] != 0;
  return state;
}

bool GlobLazyDfa::matches(std::string_view text) const {
  bool accepted = false;
  impl_->run(text, accepted);
  return accepted;
}

GlobBelow GlobLazyDfa::below(std::string_view prefix) const {
  Impl& m = *impl_;
  bool accepted = false;
  const uint32_t state = m.run(prefix, accepted);
  if (state == kUnknown) return m.runner.below(m.threads);
  if (m.below[state] == kBelowUnknown) {
    m.below[state] = static_cast<uint8_t>(m.runner.below(m.thread_sets[state]));
  }
  return static_cast<GlobBelow>(m.below[state]);
}

}  // namespace tessaron
