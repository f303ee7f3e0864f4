#include "select/glob_nfa.h"

#include <algorithm>

namespace tessaron {
namespace {

// What the pattern (as written out for the alternatives taken so far) has
// just before a thread's state:
enum Context : uint32_t {
  kAfterOther = 0,  // some token other than a literal "/"
  kAfterSlash = 1,  // a literal "/", or nothing at all (the start)
  // A `**` that follows a "/" (or the start) has just been passed as the
  // empty "**/": the next token must be a literal "/", taken without input.
  kSkipSlash = 2,
};
static_assert(kGlobContexts == 3);

bool contains(const GlobByteSet& set, unsigned char byte) { return (set[byte >> 6] >> (byte & 63)) & 1; }

}  // namespace

GlobNfaRunner::GlobNfaRunner(const GlobNfa& nfa) : nfa_(nfa), stamps_(nfa.states_.size() * kGlobContexts, 0) {
  stack_.reserve(stamps_.size());
}

void GlobNfaRunner::next_generation() {
  if (++generation_ == 0) {  // stamps wrapped around: start them afresh
    for (uint32_t& stamp : stamps_) stamp = 0;
    generation_ = 1;
  }
}

void GlobNfaRunner::push(uint32_t state, uint32_t context) {
  const uint32_t slot = state * kGlobContexts + context;
  if (stamps_[slot] == generation_) return;
  stamps_[slot] = generation_;
  stack_.push_back(slot);
}

// Follows every move that takes no input from the queued threads and lists
// those that wait for a byte. Returns true when one reaches the end.
bool GlobNfaRunner::close(std::vector<uint32_t>& threads) {
  bool accepted = false;
  uint32_t final_star = UINT32_MAX;
  while (!stack_.empty()) {
    const uint32_t slot = stack_.back();
    stack_.pop_back();
    const uint32_t context = slot % kGlobContexts;
    const GlobState& st = nfa_.states_[slot / kGlobContexts];
    switch (st.op) {
      case GlobOp::kByte:
        if (context != kSkipSlash) {
          threads.push_back(slot);
        } else if (st.byte == '/') {
          push(st.out, kAfterSlash);
        }
        break;
      case GlobOp::kClass:
      case GlobOp::kAny:
        if (context != kSkipSlash) threads.push_back(slot);
        break;
      case GlobOp::kStar:
        if (context == kSkipSlash) break;
        threads.push_back(slot);
        push(st.out, kAfterOther);
        if (nfa_.final_star_[slot / kGlobContexts]) final_star = std::min(final_star, slot);
        break;
      case GlobOp::kDoubleStar:
        if (context == kSkipSlash) break;
        threads.push_back(slot);
        push(st.out, kAfterOther);
        if (context == kAfterSlash) push(st.out, kSkipSlash);
        if (nfa_.final_star_[slot / kGlobContexts]) final_star = std::min(final_star, slot);
        break;
      case GlobOp::kSplit:
        push(st.out, context);
        push(st.arg, context);
        break;
      case GlobOp::kJoin: push(st.out, context); break;
      case GlobOp::kMatch:
        if (context != kSkipSlash) accepted = true;
        break;
      case GlobOp::kFail: break;
    }
  }
  if (final_star != UINT32_MAX) {
    // The lowest such thread stands for all, so equal points meet.
    threads.assign(1, final_star);
    return true;
  }
  return accepted;
}

void GlobNfa::settle_final_stars() {
  // Marked: the end is reached from the state without input, through
  // splits, joins and stars taking nothing. Found backwards from the end
  // along those moves.
  const std::size_t count = states_.size();
  std::vector<uint32_t> first(count + 1, 0);
  const auto each_free_move = [this](uint32_t from, auto visit) {
    const GlobState& st = states_[from];
    switch (st.op) {
      case GlobOp::kSplit: visit(st.out), visit(st.arg); break;
      case GlobOp::kJoin:
      case GlobOp::kStar:
      case GlobOp::kDoubleStar: visit(st.out); break;
      default: break;
    }
  };
  for (uint32_t s = 0; s < count; ++s) each_free_move(s, [&first](uint32_t to) { ++first[to + 1]; });
  for (std::size_t s = 0; s < count; ++s) first[s + 1] += first[s];
  std::vector<uint32_t> from(first[count]);
  std::vector<uint32_t> fill(first.begin(), first.end() - 1);
  for (uint32_t s = 0; s < count; ++s) each_free_move(s, [&](uint32_t to) { from[fill[to]++] = s; });
  std::vector<uint8_t> reaches_end(count, 0);
  std::vector<uint32_t> work;
  for (uint32_t s = 0; s < count; ++s) {
    if (states_[s].op == GlobOp::kMatch) reaches_end[s] = 1, work.push_back(s);
  }
  while (!work.empty()) {
    const uint32_t s = work.back();
    work.pop_back();
    for (uint32_t k = first[s]; k < first[s + 1]; ++k) {
      if (!reaches_end[from[k]]) reaches_end[from[k]] = 1, work.push_back(from[k]);
    }
  }
  final_star_.assign(count, 0);
  for (uint32_t s = 0; s < count; ++s) {
    const GlobOp op = states_[s].op;
    final_star_[s] = (op == GlobOp::kStar || op == GlobOp::kDoubleStar) && reaches_end[states_[s].out];
  }
}

bool GlobNfaRunner::start(std::vector<uint32_t>& threads) {
  threads.clear();
  if (nfa_.states_.empty()) return false;
  next_generation();
  push(nfa_.start_, kAfterSlash);
  return close(threads);
}

bool GlobNfaRunner::step(const std::vector<uint32_t>& threads, unsigned char byte, std::vector<uint32_t>& next) {
  next.clear();
  next_generation();
  for (const uint32_t slot : threads) {
    const uint32_t state = slot / kGlobContexts;
    const GlobState& st = nfa_.states_[state];
    switch (st.op) {
      case GlobOp::kByte:
        if (st.byte == byte) push(st.out, byte == '/' ? kAfterSlash : kAfterOther);
        break;
      case GlobOp::kClass:
        if (contains(nfa_.classes_[st.arg], byte)) push(st.out, kAfterOther);
        break;
      case GlobOp::kAny: push(st.out, kAfterOther); break;
      case GlobOp::kStar:
      case GlobOp::kDoubleStar: push(state, kAfterOther); break;
      default: break;
    }
  }
  return close(next);
}

GlobBelow GlobNfaRunner::below(const std::vector<uint32_t>& threads) {
  if (threads.empty()) return GlobBelow::kNone;
  for (const uint32_t slot : threads) {
    const GlobState& st = nfa_.states_[slot / kGlobContexts];
    if (st.op != GlobOp::kStar && st.op != GlobOp::kDoubleStar) continue;
    // After any byte the star is still there, with its way out behind it.
    next_generation();
    push(st.out, kAfterOther);
    scratch_.clear();
    if (close(scratch_)) return GlobBelow::kEvery;
  }
  return GlobBelow::kMaybe;
}

GlobBelow GlobNfa::below(std::string_view prefix) const {
  if (states_.empty()) return GlobBelow::kNone;
  GlobNfaRunner runner(*this);
  std::vector<uint32_t> threads;
  std::vector<uint32_t> next;
  runner.start(threads);
  for (const char c : prefix) {
    if (threads.empty()) return GlobBelow::kNone;
    runner.step(threads, static_cast<unsigned char>(c), next);
    threads.swap(next);
  }
  return runner.below(threads);
}

bool GlobNfa::matches(std::string_view text) const {
  if (states_.empty()) return false;
  GlobNfaRunner runner(*this);
  std::vector<uint32_t> threads;
  std::vector<uint32_t> next;
  threads.reserve(states_.size() * kGlobContexts);
  next.reserve(states_.size() * kGlobContexts);
  bool accepted = runner.start(threads);
  for (const char c : text) {
    if (threads.empty()) return false;
    accepted = runner.step(threads, static_cast<unsigned char>(c), next);
    threads.swap(next);
  }
  return accepted;
}

}  // namespace tessaron
