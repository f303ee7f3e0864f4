#include "select/glob_nfa.h"

#include <memory>

namespace tessaron {
namespace {

// Every live thread of the simulation is a state plus what the pattern (as
// written out for the alternatives taken so far) has just before that state:
enum Context : uint32_t {
  kAfterOther = 0,  // some token other than a literal "/"
  kAfterSlash = 1,  // a literal "/", or nothing at all (the start)
  // A `**` that follows a "/" (or the start) has just been passed as the
  // empty "**/": the next token must be a literal "/", taken without input.
  kSkipSlash = 2,
};
constexpr uint32_t kContexts = 3;

bool contains(const GlobByteSet& set, unsigned char byte) {
  return (set[byte >> 6] >> (byte & 63)) & 1;
}

// Working memory of one match: two lists of threads, the closure stack and
// one stamp per thread so each is queued once per step. Small automata keep
// it on the stack; large ones take it from the heap, once per call.
class Scratch {
 public:
  explicit Scratch(std::size_t slots) {
    uint32_t* base = inline_;
    if (slots > kInline) {
      heap_ = std::make_unique<uint32_t[]>(slots * 4);
      base = heap_.get();
    }
    current = base;
    next = base + slots;
    stack = base + 2 * slots;
    stamps = base + 3 * slots;
    for (std::size_t k = 0; k < slots; ++k) stamps[k] = 0;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  uint32_t* current;
  uint32_t* next;
  uint32_t* stack;
  uint32_t* stamps;

 private:
  static constexpr std::size_t kInline = 1024;
  uint32_t inline_[kInline * 4];
  std::unique_ptr<uint32_t[]> heap_;
};

}  // namespace

bool GlobNfa::matches(std::string_view text) const {
  if (states_.empty()) return false;
  const std::size_t slots = states_.size() * kContexts;
  Scratch scratch(slots);
  uint32_t generation = 1;
  std::size_t stack_size = 0;
  std::size_t list_size = 0;
  uint32_t* list = scratch.current;
  bool accepted = false;

  const auto push = [&](uint32_t state, uint32_t context) {
    const uint32_t slot = state * kContexts + context;
    if (scratch.stamps[slot] == generation) return;
    scratch.stamps[slot] = generation;
    scratch.stack[stack_size++] = slot;
  };
  // Follows every move that takes no input and records in `list` the
  // threads that wait for a byte; sets `accepted` when one reaches the end.
  const auto close = [&]() {
    while (stack_size > 0) {
      const uint32_t slot = scratch.stack[--stack_size];
      const uint32_t context = slot % kContexts;
      const GlobState& st = states_[slot / kContexts];
      switch (st.op) {
        case GlobOp::kByte:
          if (context != kSkipSlash) {
            list[list_size++] = slot;
          } else if (st.byte == '/') {
            push(st.out, kAfterSlash);
          }
          break;
        case GlobOp::kClass:
        case GlobOp::kAny:
          if (context != kSkipSlash) list[list_size++] = slot;
          break;
        case GlobOp::kStar:
          if (context == kSkipSlash) break;
          list[list_size++] = slot;
          push(st.out, kAfterOther);
          break;
        case GlobOp::kDoubleStar:
          if (context == kSkipSlash) break;
          list[list_size++] = slot;
          push(st.out, kAfterOther);
          if (context == kAfterSlash) push(st.out, kSkipSlash);
          break;
        case GlobOp::kSplit:
          push(st.out, context);
          push(st.arg, context);
          break;
        case GlobOp::kJoin:
          push(st.out, context);
          break;
        case GlobOp::kMatch:
          if (context != kSkipSlash) accepted = true;
          break;
        case GlobOp::kFail:
          break;
      }
    }
  };

  push(start_, kAfterSlash);
  close();
  for (const char c : text) {
    if (list_size == 0) return false;
    const auto byte = static_cast<unsigned char>(c);
    const uint32_t* threads = list;
    const std::size_t count = list_size;
    list = threads == scratch.current ? scratch.next : scratch.current;
    list_size = 0;
    accepted = false;
    if (++generation == 0) {  // stamps wrapped around: start them afresh
      for (std::size_t k = 0; k < slots; ++k) scratch.stamps[k] = 0;
      generation = 1;
    }
    for (std::size_t k = 0; k < count; ++k) {
      const uint32_t state = threads[k] / kContexts;
      const GlobState& st = states_[state];
      switch (st.op) {
        case GlobOp::kByte:
          if (st.byte == byte) push(st.out, byte == '/' ? kAfterSlash : kAfterOther);
          break;
        case GlobOp::kClass:
          if (contains(classes_[st.arg], byte)) push(st.out, kAfterOther);
          break;
        case GlobOp::kAny:
          push(st.out, kAfterOther);
          break;
        case GlobOp::kStar:
        case GlobOp::kDoubleStar:
          push(state, kAfterOther);
          break;
        default:
          break;
      }
    }
    close();
  }
  return accepted;
}

}  // namespace tessaron
