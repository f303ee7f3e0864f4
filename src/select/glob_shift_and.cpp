#include "select/glob_shift_and.h"

#include <algorithm>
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
  // Token k leads from place base + k to base + k + 1; place base + n is
  // the pattern's end.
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
  return true;
}

void GlobShiftAnd::finish() {
  if (places_ == 0) return;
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

const uint64_t* GlobShiftAnd::run(std::string_view text, uint64_t* places, uint64_t* spare) const {
  const std::size_t words = words_;
  std::copy(start_.begin(), start_.end(), places);
  const uint64_t* const star = star_.data();
  for (const char c : text) {
    const uint64_t* const takes = takes_.data() + column_of_[static_cast<unsigned char>(c)] * words;
    uint64_t moved_carry = 0;
    uint64_t star_carry = 0;
    uint64_t any = 0;
    for (std::size_t w = 0; w < words; ++w) {
      const uint64_t now = places[w];
      const uint64_t moved = now & takes[w];
      // A token taken moves its place on; a star keeps its place.
      uint64_t next = (moved << 1) | moved_carry | (now & star[w]);
      moved_carry = moved >> 63;
      // A star reached opens the place after it too (never a star again).
      const uint64_t stars = next & star[w];
      next |= (stars << 1) | star_carry;
      star_carry = stars >> 63;
      spare[w] = next;
      any |= next;
    }
    if (any == 0) return nullptr;
    std::swap(places, spare);
  }
  return places;
}

// Calls `use` with the places after `text` (nullptr when none is left).
template <typename Use>
auto GlobShiftAnd::with_places(std::string_view text, Use use) const {
  if (words_ <= kStackWords) {
    uint64_t buffer[2 * kStackWords];
    return use(run(text, buffer, buffer + kStackWords));
  }
  std::vector<uint64_t> buffer(2 * words_);
  return use(run(text, buffer.data(), buffer.data() + words_));
}

bool GlobShiftAnd::matches(std::string_view text) const {
  if (empty()) return false;
  return with_places(text, [this](const uint64_t* places) {
    if (places == nullptr) return false;
    for (std::size_t w = 0; w < words_; ++w) {
      if (places[w] & end_[w]) return true;
    }
    return false;
  });
}

GlobBelow GlobShiftAnd::below(std::string_view prefix) const {
  if (empty()) return GlobBelow::kNone;
  return with_places(prefix, [this](const uint64_t* places) {
    if (places == nullptr) return GlobBelow::kNone;
    bool left = false;
    for (std::size_t w = 0; w < words_; ++w) {
      if (places[w] & last_star_[w]) return GlobBelow::kEvery;
      left = left || (places[w] & ~end_[w]) != 0;
    }
    return left ? GlobBelow::kMaybe : GlobBelow::kNone;
  });
}

std::size_t GlobShiftAnd::compiled_size() const {
  return sizeof(column_of_) + (takes_.size() + 4 * words_) * sizeof(uint64_t) +
         takes_by_place_.size() * sizeof(GlobByteSet);
}

}  // namespace tessaron
