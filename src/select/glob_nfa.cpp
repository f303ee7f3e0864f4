#include "select/glob_nfa.h"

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
        break;
      case GlobOp::kDoubleStar:
        if (context == kSkipSlash) break;
        threads.push_back(slot);
        push(st.out, kAfterOther);
        if (context == kAfterSlash) push(st.out, kSkipSlash);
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
  return accepted;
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
