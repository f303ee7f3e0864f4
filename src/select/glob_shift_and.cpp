#include "select/glob_shift_and.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <utility>

#include "select/glob_nfa_builder.h"

namespace tessaron {
namespace {

bool contains(const GlobByteSet& set, unsigned byte) { return (set[byte >> 6] >> (byte & 63)) & 1; }

void set_bit(std::vector<uint64_t>& bits, std::size_t place) { bits[place >> 6] |= uint64_t{1} << (place & 63); }

// Texts up to this many words of places keep their working bits on the
// stack.
constexpr std::size_t kStackWords = 32;

// The filter of a literal index: one bit per pair of bytes.
constexpr std::size_t kFilterWords = 65536 / 64;

// `length` bytes (1, 2, 4 or 8) as one key.
uint64_t pack(const char* bytes, std::size_t length) {
  uint64_t key = 0;
  std::memcpy(&key, bytes, length);
  return key;
}

// The filter's bit for a literal (or a text) starting at `bytes`.
std::size_t filter_slot(const char* bytes, std::size_t length) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  return length == 1 ? first : first | std::size_t{static_cast<unsigned char>(bytes[1])} << 8;
}

// The one byte a token takes that takes exactly one.
unsigned single_byte(const GlobByteSet& bytes) {
  for (unsigned word = 0; word < 4; ++word) {
    if (bytes[word] != 0) return word * 64 + static_cast<unsigned>(std::countr_zero(bytes[word]));
  }
  return 0;
}

}  // namespace

// The tokens of `pattern` as its automaton chains them, or false when the
// chain is not linear. A `**` is a star unless it stands at the start or
// after a literal "/" and before a literal "/", where it may also stand for
// an empty "**/" (see glob_nfa_builder.h).
bool GlobShiftAnd::linear_tokens(std::string_view pattern, std::vector<Token>& tokens) {
  GlobNfaBuilder builder;
  if (!builder.add_pattern(pattern)) return false;
  auto built = std::move(builder).finish();
  if (!built || built->empty()) return false;
  const std::vector<GlobState>& states = built->states();
  uint32_t state = built->start();
  bool after_slash = true;  // the start counts as just after a "/"
  for (std::size_t steps = 0; steps <= states.size(); ++steps) {
    const GlobState& st = states[state];
    Token token;
    switch (st.op) {
      case GlobOp::kMatch: return true;
      case GlobOp::kByte: token.bytes[st.byte >> 6] |= uint64_t{1} << (st.byte & 63); break;
      case GlobOp::kClass: token.bytes = built->classes()[st.arg]; break;
      case GlobOp::kAny: token.bytes.fill(~uint64_t{0}); break;
      case GlobOp::kDoubleStar: {
        const GlobState& next = states[st.out];
        if (after_slash && next.op == GlobOp::kByte && next.byte == '/') return false;
        token.star = true;
        break;
      }
      case GlobOp::kStar: token.star = true; break;
      default: return false;
    }
    after_slash = st.op == GlobOp::kByte && st.byte == '/';
    // A star right after a star adds nothing.
    if (!(token.star && !tokens.empty() && tokens.back().star)) tokens.push_back(token);
    state = st.out;
  }
  return false;  // not a chain
}

bool GlobShiftAnd::add(std::string_view pattern, bool any_linear) {
  std::vector<Token> tokens;
  if (!linear_tokens(pattern, tokens)) return false;
  if (!any_linear) {
    bool wanted = false;
    for (std::size_t k = 0; k < tokens.size() && !wanted; ++k) {
      wanted = tokens[k].star && tokens.size() - k - 1 >= kRunAfterStar;
    }
    if (!wanted) return false;
  }
  if (places_ + tokens.size() + 1 > kMaxPlaces) return false;
  places_ += tokens.size() + 1;  // counted here, laid out by finish()
  Pending pending;
  pending.tokens = std::move(tokens);
  pick_literal(pending);
  pending_.push_back(std::move(pending));
  return true;
}

// The last (at most) eight bytes of the longest run of tokens that each take
// one byte, cut to a length of 1, 2, 4 or 8 so that a text is looked at for
// four lengths at most. The end of a run tends to tell patterns apart
// ("mod0042" by "0042").
void GlobShiftAnd::pick_literal(Pending& pending) {
  const std::vector<Token>& tokens = pending.tokens;
  std::size_t best_end = 0;
  std::size_t best_length = 0;
  std::size_t run = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const GlobByteSet& bytes = tokens[k].bytes;
    const int members =
        std::popcount(bytes[0]) + std::popcount(bytes[1]) + std::popcount(bytes[2]) + std::popcount(bytes[3]);
    run = !tokens[k].star && members == 1 ? run + 1 : 0;
    if (run > best_length) best_length = run, best_end = k + 1;
  }
  if (best_length == 0) return;
  const std::size_t length = best_length >= 8 ? 8 : best_length >= 4 ? 4 : best_length >= 2 ? 2 : 1;
  char literal[8] = {};
  for (std::size_t i = 0; i < length; ++i)
    literal[i] = static_cast<char>(single_byte(tokens[best_end - length + i].bytes));
  pending.literal = pack(literal, length);
  pending.literal_length = static_cast<uint8_t>(length);
}

// Token k of the pattern leads from place base + k to base + k + 1; place
// base + n is the pattern's end.
void GlobShiftAnd::lay_out(const Pending& pending) {
  const std::vector<Token>& tokens = pending.tokens;
  const std::size_t base = places_;
  places_ += tokens.size() + 1;
  words_ = (places_ + 63) / 64;
  takes_by_place_.resize(places_);
  for (auto* bits : {&star_, &end_, &last_star_, &start_}) bits->resize(words_, 0);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].star) {
      set_bit(star_, base + k);
      if (k + 1 == tokens.size()) set_bit(last_star_, base + k);
    } else {
      takes_by_place_[base + k] = tokens[k].bytes;
    }
  }
  set_bit(end_, base + tokens.size());
  set_bit(start_, base);
  if (!tokens.empty() && tokens[0].star) set_bit(start_, base + 1);
}

void GlobShiftAnd::finish(std::size_t whole_words) {
  if (pending_.empty()) return;
  // Patterns of one literal side by side, each literal's group after the
  // other.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
    return std::pair(a.literal_length, a.literal) < std::pair(b.literal_length, b.literal);
  });
  places_ = 0;
  for (std::size_t k = 0; k < pending_.size(); ++k) {
    const Pending& pending = pending_[k];
    const bool opens = k == 0 || pending.literal_length != pending_[k - 1].literal_length ||
                       pending.literal != pending_[k - 1].literal;
    if (opens) {
      if (!groups_.empty()) groups_.back().end_word = static_cast<uint32_t>((places_ + 63) / 64);
      groups_.push_back(Group{static_cast<uint32_t>(places_ / 64), 0, false});
      if (pending.literal_length == 0) groups_without_literal_.push_back(static_cast<uint32_t>(groups_.size() - 1));
    }
    if (pending.tokens.empty() || !pending.tokens[0].star) groups_.back().anchored = true;
    lay_out(pending);
  }
  groups_.back().end_word = static_cast<uint32_t>(words_);
  whole_.emplace_back(0, static_cast<uint32_t>(words_));
  if (words_ <= whole_words) {
    // Small enough to run whole: filtering would cost more than it saves.
    groups_.clear();
    groups_without_literal_.clear();
  } else {
    for (std::size_t g = 0, k = 0; g < groups_.size(); ++g) {
      const Pending& first = pending_[k];
      if (groups_[g].anchored) anchored_groups_.push_back(static_cast<uint32_t>(g));
      if (first.literal_length > 0) {
        LiteralIndex* index = nullptr;
        for (LiteralIndex& known : indexes_) {
          if (known.length == first.literal_length) index = &known;
        }
        if (index == nullptr) {
          indexes_.push_back(LiteralIndex{first.literal_length, std::vector<uint64_t>(kFilterWords, 0), {}});
          index = &indexes_.back();
        }
        char bytes[8];
        std::memcpy(bytes, &first.literal, sizeof bytes);
        set_bit(index->filter, filter_slot(bytes, first.literal_length));
        index->groups.emplace(first.literal, static_cast<uint32_t>(g));
      }
      // On to the first pattern of the next group.
      while (k < pending_.size() && pending_[k].literal_length == first.literal_length &&
             pending_[k].literal == first.literal) {
        ++k;
      }
    }
  }
  pending_.clear();
  pending_.shrink_to_fit();
  // The row of every byte, then one column per distinct row.
  std::map<std::vector<uint64_t>, uint16_t> columns;
  std::vector<uint64_t> row(words_);
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::fill(row.begin(), row.end(), 0);
    for (std::size_t place = 0; place < places_; ++place) {
      if (contains(takes_by_place_[place], byte)) set_bit(row, place);
    }
    const auto [found, added] = columns.emplace(row, static_cast<uint16_t>(columns.size()));
    if (added) takes_.insert(takes_.end(), row.begin(), row.end());
    column_of_[byte] = found->second;
  }
  takes_by_place_.clear();
  takes_by_place_.shrink_to_fit();
}

void GlobShiftAnd::find_groups(std::string_view text, std::vector<uint32_t>& groups) const {
  const char* const data = text.data();
  for (const LiteralIndex& index : indexes_) {
    const std::size_t length = index.length;
    const uint64_t* const filter = index.filter.data();
    for (std::size_t i = 0; i + length <= text.size(); ++i) {
      const std::size_t slot = filter_slot(data + i, length);
      if (((filter[slot >> 6] >> (slot & 63)) & 1) == 0) continue;
      const auto found = index.groups.find(pack(data + i, length));
      if (found != index.groups.end()) groups.push_back(found->second);
    }
  }
}

GlobShiftAnd::Ranges GlobShiftAnd::ranges_of(std::vector<uint32_t>& groups) const {
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  Ranges ranges;
  for (const uint32_t g : groups) {
    const Group& group = groups_[g];
    // Groups lie in order: a range meets the one before or starts after it.
    if (!ranges.empty() && group.first_word <= ranges.back().second) {
      ranges.back().second = std::max(ranges.back().second, group.end_word);
    } else {
      ranges.emplace_back(group.first_word, group.end_word);
    }
  }
  return ranges;
}

// Only the words of `ranges` are run, each range from a zero carry. That
// leaves out the patterns outside the ranges, and cuts those that cross a
// range's edge short: a place is set only when its pattern reaches it, so no
// pattern matches, or is said to, that does not; and each group's patterns
// lie whole within one range.
const uint64_t* GlobShiftAnd::run(std::string_view text, const Ranges& ranges, uint64_t* places,
                                  uint64_t* spare) const {
  const std::size_t words = words_;
  std::size_t k = 0;
  for (const auto& [first, end] : ranges) {
    for (uint32_t w = first; w < end; ++w) places[k++] = start_[w];
  }
  const uint64_t* const star = star_.data();
  for (const char c : text) {
    const uint64_t* const takes = takes_.data() + column_of_[static_cast<unsigned char>(c)] * words;
    uint64_t any = 0;
    k = 0;
    for (const auto& [first, end] : ranges) {
      uint64_t moved_carry = 0;
      uint64_t star_carry = 0;
      for (uint32_t w = first; w < end; ++w, ++k) {
        const uint64_t now = places[k];
        const uint64_t moved = now & takes[w];
        // A token taken moves its place on; a star keeps its place.
        uint64_t next = (moved << 1) | moved_carry | (now & star[w]);
        moved_carry = moved >> 63;
        // A star reached opens the place after it too (never a star again).
        const uint64_t stars = next & star[w];
        next |= (stars << 1) | star_carry;
        star_carry = stars >> 63;
        spare[k] = next;
        any |= next;
      }
    }
    if (any == 0) return nullptr;
    std::swap(places, spare);
  }
  return places;
}

// Calls `use` with the places after `text` over the words of `ranges`
// (nullptr when none is left).
template <typename Use>
auto GlobShiftAnd::with_places(std::string_view text, const Ranges& ranges, Use use) const {
  std::size_t count = 0;
  for (const auto& [first, end] : ranges) count += end - first;
  if (count <= kStackWords) {
    uint64_t buffer[2 * kStackWords];
    return use(run(text, ranges, buffer, buffer + kStackWords));
  }
  std::vector<uint64_t> buffer(2 * count);
  return use(run(text, ranges, buffer.data(), buffer.data() + count));
}

bool GlobShiftAnd::matches(std::string_view text) const {
  if (empty()) return false;
  const Ranges* ranges = &whole_;
  Ranges found;
  if (!groups_.empty()) {
    std::vector<uint32_t> groups = groups_without_literal_;
    find_groups(text, groups);
    if (groups.empty()) return false;
    found = ranges_of(groups);
    ranges = &found;
  }
  return with_places(text, *ranges, [this, ranges](const uint64_t* places) {
    if (places == nullptr) return false;
    std::size_t k = 0;
    for (const auto& [first, end] : *ranges) {
      for (uint32_t w = first; w < end; ++w, ++k) {
        if (places[k] & end_[w]) return true;
      }
    }
    return false;
  });
}

GlobBelow GlobShiftAnd::below(std::string_view prefix) const {
  if (empty()) return GlobBelow::kNone;
  const Ranges* ranges = &whole_;
  Ranges found;
  // A group not run starts with a star in each of its patterns, so it is
  // still in the running; it cannot have reached its last star, since its
  // literal has not come yet.
  bool others_left = false;
  if (!groups_.empty()) {
    std::vector<uint32_t> groups = groups_without_literal_;
    groups.insert(groups.end(), anchored_groups_.begin(), anchored_groups_.end());
    find_groups(prefix, groups);
    found = ranges_of(groups);
    ranges = &found;
    others_left = groups.size() < groups_.size();
  }
  return with_places(prefix, *ranges, [this, ranges, others_left](const uint64_t* places) {
    if (places == nullptr) return others_left ? GlobBelow::kMaybe : GlobBelow::kNone;
    bool left = others_left;
    std::size_t k = 0;
    for (const auto& [first, end] : *ranges) {
      for (uint32_t w = first; w < end; ++w, ++k) {
        if (places[k] & last_star_[w]) return GlobBelow::kEvery;
        left = left || (places[k] & ~end_[w]) != 0;
      }
    }
    return left ? GlobBelow::kMaybe : GlobBelow::kNone;
  });
}

std::size_t GlobShiftAnd::compiled_size() const {
  std::size_t bytes = sizeof(column_of_) + (takes_.size() + 4 * words_) * sizeof(uint64_t) +
                      takes_by_place_.size() * sizeof(GlobByteSet) + groups_.size() * sizeof(Group) +
                      (groups_without_literal_.size() + anchored_groups_.size()) * sizeof(uint32_t);
  for (const LiteralIndex& index : indexes_) {
    bytes += sizeof(LiteralIndex) + index.filter.size() * sizeof(uint64_t) + index.groups.size() * 32;
  }
  return bytes;
}

}  // namespace tessaron
