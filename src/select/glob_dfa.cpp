/*
 * Turns a GlobNfa into a complete transition table and answers questions about texts and prefixes
 * from it. Bytes are first grouped into columns, then build steps the automaton for each live
 * state and column with a sample byte, numbering new thread sets as they turn up. Once no state is
 * left to expand, settle_below works backwards over the finished table. From then on matches and
 * below only follow next_, stopping early at state 0, the dead set.
 */
#include "select/glob_dfa.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace tessaron {
namespace {

// Bounds of the construction. Past any of them the table is not built.
constexpr std::size_t kMaxNfaStates = 4096;
constexpr std::size_t kMaxDfaStates = 4096;
// What splitting the columns by one byte test costs, in threads stepped.
constexpr std::size_t kWorkPerTest = 32;

bool contains(const GlobByteSet& set, unsigned byte) { return (set[byte >> 6] >> (byte & 63)) & 1; }

}  // namespace

// Refines one all-byte column test by test, splitting a column wherever only some of its bytes
// pass. With the single test 'a', byte 0 opens column 0 and 'a' opens column 1, so count is 2;
// with no tests the one column stays.
GlobColumns glob_columns(const GlobNfa& nfa) {
  std::vector<GlobByteSet> tests;
  for (const GlobState& st : nfa.states()) {
    if (st.op == GlobOp::kByte) {
      GlobByteSet single{};
      single[st.byte >> 6] |= uint64_t{1} << (st.byte & 63);
      tests.push_back(single);
    } else if (st.op == GlobOp::kClass) {
      tests.push_back(nfa.classes()[st.arg]);
    }
  }
  std::sort(tests.begin(), tests.end());
  tests.erase(std::unique(tests.begin(), tests.end()), tests.end());
  GlobColumns columns;
  columns.tests = tests.size();
  for (const GlobByteSet& test : tests) {
    // New column of (old column, in the test); at most 256 columns.
    std::array<uint16_t, 512> renumber;
    renumber.fill(UINT16_MAX);
    uint16_t count = 0;
    for (unsigned b = 0; b < 256; ++b) {
      // The old column is read here before the same entry is overwritten below; a pass visits each
      // byte once, so old and new numbers never mix.
      uint16_t& column = renumber[columns.column_of[b] * 2u + (contains(test, b) ? 1u : 0u)];
      if (column == UINT16_MAX) column = count++;
      columns.column_of[b] = column;
    }
    columns.count = count;
  }
  columns.sample.resize(columns.count);
  for (unsigned b = 256; b-- > 0;) columns.sample[columns.column_of[b]] = static_cast<unsigned char>(b);
  return columns;
}

std::optional<GlobDfa> GlobDfa::build(const GlobNfa& nfa, std::size_t max_bytes, std::size_t& work_left) {
  if (nfa.empty() || nfa.states().size() > kMaxNfaStates || work_left == 0) return std::nullopt;
  GlobDfa dfa;

  const GlobColumns columns = glob_columns(nfa);
  const std::size_t column_work = columns.tests * kWorkPerTest;
  if (column_work > work_left) {
    // Zero work left makes later calls sharing this counter give up at once.
    work_left = 0;
    return std::nullopt;
  }
  work_left -= column_work;
  dfa.column_of_ = columns.column_of;
  dfa.columns_ = columns.count;
  const std::vector<unsigned char>& sample = columns.sample;

  // Subset construction. A state is the sorted set of threads, plus the
  // mark when the text read so far matches; state 0 is the empty set.
  GlobNfaRunner runner(nfa);
  std::unordered_map<std::vector<uint32_t>, uint32_t, GlobThreadsHash> index;
  std::vector<std::vector<uint32_t>> thread_sets;
  // Sorts `threads` (and marks them when accepted) to look the state up.
  const auto state_of = [&](std::vector<uint32_t>& threads, bool accepted) -> uint32_t {
    std::sort(threads.begin(), threads.end());
    // The mark keeps an accepted set apart from the same threads unaccepted, even when both are
    // empty.
    if (accepted) threads.push_back(kGlobAcceptedMark);
    const auto found = index.find(threads);
    if (found != index.end()) return found->second;
    const auto state = static_cast<uint32_t>(thread_sets.size());
    index.emplace(threads, state);
    // The stored copy goes back to runner.step, so it must hold only threads; accepting_ keeps
    // what the mark said.
    if (accepted) threads.pop_back();
    thread_sets.push_back(threads);
    dfa.accepting_.push_back(accepted ? 1 : 0);
    dfa.next_.resize(dfa.next_.size() + dfa.columns_, 0);
    return state;
  };
  std::vector<uint32_t> threads;
  state_of(threads, false);  // state 0
  const bool start_accepted = runner.start(threads);
  dfa.start_ = state_of(threads, start_accepted);

  std::vector<uint32_t> next;
  // thread_sets grows while this runs and so serves as the work list; state 0 is skipped because
  // its zero-filled row already leads back to itself.
  for (uint32_t state = 1; state < thread_sets.size(); ++state) {
    for (uint32_t column = 0; column < dfa.columns_; ++column) {
      const bool accepted = runner.step(thread_sets[state], sample[column], next);
      // Three threads stepped into two cost 6; the extra 1 charges a step even when it involves no
      // threads.
      const std::size_t work = thread_sets[state].size() + next.size() + 1;
      if (work > work_left) {
        work_left = 0;
        return std::nullopt;
      }
      work_left -= work;
      const uint32_t target = state_of(next, accepted);
      dfa.next_[std::size_t{state} * dfa.columns_ + column] = target;
      // Checked after the state was added, so exactly kMaxDfaStates states still pass; unspent
      // work stays available to the caller.
      if (thread_sets.size() > kMaxDfaStates || dfa.compiled_size() > max_bytes) {
        return std::nullopt;
      }
    }
  }
  dfa.settle_below();
  return dfa;
}

void GlobDfa::settle_below() {
  const std::size_t states = accepting_.size();
  // Edges turned round, to find the states from which some state of a kind
  // can be reached.
  std::vector<uint32_t> first(states + 1, 0);
  // A counting sort by target: after the sums, the sources of the edges into q lie in `from` at
  // first[q] up to, not including, first[q + 1]. An edge's index divided by columns_ is its
  // source, as 7 / 3 gives state 2.
  for (const uint32_t target : next_) ++first[target + 1];
  for (std::size_t q = 0; q < states; ++q) first[q + 1] += first[q];
  std::vector<uint32_t> from(next_.size());
  std::vector<uint32_t> fill(first.begin(), first.end() - 1);
  for (std::size_t edge = 0; edge < next_.size(); ++edge) {
    from[fill[next_[edge]]++] = static_cast<uint32_t>(edge / columns_);
  }
  // reaches[q]: a state with accepting_ == `accepted` is reachable from q.
  const auto reaching = [&](uint8_t accepted) {
    std::vector<uint8_t> reaches(states, 0);
    std::vector<uint32_t> work;
    for (uint32_t q = 0; q < states; ++q) {
      if (accepting_[q] == accepted) reaches[q] = 1, work.push_back(q);
    }
    while (!work.empty()) {
      const uint32_t q = work.back();
      work.pop_back();
      for (uint32_t k = first[q]; k < first[q + 1]; ++k) {
        if (!reaches[from[k]]) reaches[from[k]] = 1, work.push_back(from[k]);
      }
    }
    return reaches;
  };
  const std::vector<uint8_t> live = reaching(1);
  const std::vector<uint8_t> short_of_all = reaching(0);
  below_.assign(states, GlobBelow::kMaybe);
  for (std::size_t q = 0; q < states; ++q) {
    // Judges the targets and not q itself, since the texts meant go at least one byte further. The
    // dead state comes out as kNone.
    bool every = true;
    bool none = true;
    for (uint32_t column = 0; column < columns_; ++column) {
      const uint32_t target = next_[q * columns_ + column];
      every = every && !short_of_all[target];
      none = none && !live[target];
    }
    below_[q] = every ? GlobBelow::kEvery : none ? GlobBelow::kNone : GlobBelow::kMaybe;
  }
}

GlobBelow GlobDfa::below(std::string_view prefix) const {
  uint32_t state = start_;
  const uint32_t* const next = next_.data();
  for (const char c : prefix) {
    state = next[std::size_t{state} * columns_ + column_of_[static_cast<unsigned char>(c)]];
    if (state == 0) return GlobBelow::kNone;
  }
  return below_[state];
}

// build asks this while below_ is still empty, so the last term counts it ahead. With 10 states
// and 5 columns the sum is 512 + 200 + 20 = 732.
std::size_t GlobDfa::compiled_size() const {
  return sizeof(column_of_) + next_.size() * sizeof(uint32_t) + 2 * accepting_.size();
}

bool GlobDfa::matches(std::string_view text) const {
  uint32_t state = start_;
  const uint32_t* const next = next_.data();
  for (const char c : text) {
    state = next[std::size_t{state} * columns_ + column_of_[static_cast<unsigned char>(c)]];
    if (state == 0) return false;
  }
  return accepting_[state] != 0;
}

}  // namespace tessaron
