#include "select/glob_nfa_builder.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tessaron {
namespace {

constexpr char kUnclosedClass[] = "unclosed character class; missing ']'";
constexpr char kUnopenedGroup[] = "unopened alternate group; missing '{' (maybe escape '}' with '[}]'?)";
constexpr char kUnclosedGroup[] = "unclosed alternate group; missing '}' (maybe escape '{' with '[{]'?)";
constexpr char kDanglingEscape[] = "dangling '\\'";

void add_byte(GlobByteSet& set, unsigned byte) { set[byte >> 6] |= uint64_t{1} << (byte & 63); }

void add_byte_range(GlobByteSet& set, unsigned lo, unsigned hi) {
  for (unsigned b = lo; b <= hi; ++b) add_byte(set, b);
}

// One character of a pattern as it stands in a class: its code point (for
// range order) and its bytes as written. A byte that does not start valid
// UTF-8 is a character of its own whose code point is the byte value; only
// direct callers can hand in such a pattern, the configuration file cannot.
struct PatternChar {
  uint32_t cp = 0;
  std::string_view bytes;
};

PatternChar decode_char(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  std::size_t len = 0;
  uint32_t cp = 0;
  uint32_t min = 0;
  if (b0 < 0x80) return {b0, text.substr(pos, 1)};
  if (b0 >= 0xC2 && b0 <= 0xDF)
    len = 2, cp = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    len = 3, cp = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    len = 4, cp = b0 & 0x07, min = 0x10000;
  else
    return {b0, text.substr(pos, 1)};
  if (pos + len > text.size()) return {b0, text.substr(pos, 1)};
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[pos + k]);
    if ((b & 0xC0) != 0x80) return {b0, text.substr(pos, 1)};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {b0, text.substr(pos, 1)};
  return {cp, text.substr(pos, len)};
}

// Adds every byte that occurs in the UTF-8 form of a code point in
// [lo, hi]. Worked out per encoding length: the lead bytes form one run, and
// continuation byte k (counted from the end) takes the values
// (cp >> 6k) & 63 for cp in the range, which is [lo >> 6k, hi >> 6k] mod 64.
void add_code_point_range(GlobByteSet& set, uint32_t lo, uint32_t hi) {
  struct Block {
    uint32_t first, last, lead_prefix;
    int length;
  };
  constexpr Block kBlocks[] = {
      {0, 0x7F, 0, 1}, {0x80, 0x7FF, 0xC0, 2}, {0x800, 0xFFFF, 0xE0, 3}, {0x10000, 0x10FFFF, 0xF0, 4}};
  for (const Block& block : kBlocks) {
    const uint32_t a = std::max(lo, block.first);
    const uint32_t b = std::min(hi, block.last);
    if (a > b) continue;
    if (block.length == 1) {
      add_byte_range(set, a, b);
      continue;
    }
    const int lead_shift = 6 * (block.length - 1);
    add_byte_range(set, block.lead_prefix | (a >> lead_shift), block.lead_prefix | (b >> lead_shift));
    for (int k = 0; k < block.length - 1; ++k) {
      const uint32_t x_lo = a >> (6 * k);
      const uint32_t x_hi = b >> (6 * k);
      if (x_hi - x_lo >= 63) {
        add_byte_range(set, 0x80, 0xBF);
      } else {
        for (uint32_t x = x_lo; x <= x_hi; ++x) add_byte(set, 0x80 | (x & 63));
      }
    }
  }
}

void add_char_bytes(GlobByteSet& set, std::string_view bytes) {
  for (char c : bytes) add_byte(set, static_cast<unsigned char>(c));
}

}  // namespace

GlobNfaBuilder::GlobNfaBuilder(std::size_t size_limit) : size_limit_(size_limit) {
  add_state({GlobOp::kMatch, 0, 0, 0});  // state 0 ends every pattern
}

std::size_t GlobNfa::compiled_size() const {
  return states_.size() * sizeof(GlobState) + classes_.size() * sizeof(GlobByteSet);
}

void GlobNfaBuilder::check_size() {
  if (building_ && nfa_.compiled_size() + shared_bytes_ + (pattern_starts_.size() + shared_count_) * sizeof(uint32_t) >
                       size_limit_) {
    building_ = false;
    nfa_ = GlobNfa{};
    pattern_starts_.clear();
    pattern_starts_.shrink_to_fit();
    leads_.clear();
    leads_.shrink_to_fit();
    lead_index_.clear();
  }
}

uint32_t GlobNfaBuilder::add_state(GlobState state) {
  if (!building_) return 0;
  nfa_.states_.push_back(state);
  const auto index = static_cast<uint32_t>(nfa_.states_.size() - 1);
  check_size();
  return index;
}

uint32_t GlobNfaBuilder::add_class(const GlobByteSet& set) {
  if (!building_) return 0;
  nfa_.classes_.push_back(set);
  const auto index = static_cast<uint32_t>(nfa_.classes_.size() - 1);
  check_size();
  return index;
}

void GlobNfaBuilder::append(Seq& seq, Seq frag) {
  if (!building_) return;
  if (seq.start < 0) {
    seq = frag;
    return;
  }
  if (seq.tail >= 0) nfa_.states_[static_cast<std::size_t>(seq.tail)].out = static_cast<uint32_t>(frag.start);
  seq.tail = frag.tail;
}

Status GlobNfaBuilder::add_pattern(std::string_view p) {
  struct Group {
    std::vector<uint32_t> alternatives;  // starts of the non-empty ones
    uint32_t join = 0;
    Seq outer;  // the sequence the group belongs to
  };
  std::vector<Group> groups;
  Seq seq;
  const auto single = [this](GlobState state) {
    const uint32_t s = add_state(state);
    return Seq{s, s};
  };
  // Closes the alternative in `seq`: a non-empty one joins the group.
  const auto end_alternative = [&](Group& group) {
    if (building_ && seq.start >= 0) {
      group.alternatives.push_back(static_cast<uint32_t>(seq.start));
      if (seq.tail >= 0) nfa_.states_[static_cast<std::size_t>(seq.tail)].out = group.join;
    }
    seq = Seq{};
  };

  // Plain text, "**/" and more: the rest hangs off the lead that all
  // patterns starting with the same text and "**/" share. The stars before
  // the "/" are two, as the text before them holds no star.
  const std::size_t plain = p.find_first_of("*?[]{}\\");
  const bool shared_lead = plain != std::string_view::npos && p.size() > plain + 3 && p.substr(plain, 3) == "**/";
  std::size_t i = shared_lead ? plain + 3 : 0;
  const std::size_t n = p.size();
  while (i < n) {
    const char c = p[i];
    switch (c) {
      case '\\': {
        if (i + 1 == n) return Error{kDanglingEscape};
        // The bytes of a character outside ASCII are never special, so
        // taking just the next byte literally covers them too.
        append(seq, single({GlobOp::kByte, static_cast<uint8_t>(p[i + 1]), 0, 0}));
        i += 2;
        break;
      }
      case '?':
        append(seq, single({GlobOp::kAny, 0, 0, 0}));
        ++i;
        break;
      case '*': {
        std::size_t run = 0;
        while (i < n && p[i] == '*') ++run, ++i;
        append(seq, single({run == 2 ? GlobOp::kDoubleStar : GlobOp::kStar, 0, 0, 0}));
        break;
      }
      case '[': {
        std::size_t j = i + 1;
        bool negated = false;
        if (j < n && (p[j] == '!' || p[j] == '^')) negated = true, ++j;
        GlobByteSet set{};
        bool first = true;
        // Reads one (possibly escaped) character of the class at j.
        const auto read_char = [&](std::size_t& pos, PatternChar& out) -> bool {
          if (p[pos] == '\\') {
            if (pos + 1 == n) return false;
            ++pos;
          }
          out = decode_char(p, pos);
          pos += out.bytes.size();
          return true;
        };
        while (true) {
          if (j >= n) return Error{kUnclosedClass};
          if (p[j] == ']' && !first) {
            ++j;
            break;
          }
          first = false;
          PatternChar lo;
          if (!read_char(j, lo)) return Error{kDanglingEscape};
          if (j + 1 < n && p[j] == '-' && p[j + 1] != ']') {
            ++j;
            PatternChar hi;
            if (!read_char(j, hi)) return Error{kDanglingEscape};
            if (lo.cp > hi.cp) {
              return Error{"invalid range; '" + std::string(lo.bytes) + "' > '" + std::string(hi.bytes) + "'"};
            }
            add_code_point_range(set, lo.cp, hi.cp);
            add_char_bytes(set, lo.bytes);
            add_char_bytes(set, hi.bytes);
          } else {
            add_char_bytes(set, lo.bytes);
          }
        }
        if (negated) {
          for (auto& word : set) word = ~word;
        }
        const uint32_t class_index = add_class(set);
        append(seq, single({GlobOp::kClass, 0, class_index, 0}));
        i = j;
        break;
      }
      case '{': {
        Group group;
        group.join = add_state({GlobOp::kJoin, 0, 0, 0});
        group.outer = seq;
        groups.push_back(std::move(group));
        seq = Seq{};
        ++i;
        break;
      }
      case ',':
        if (groups.empty()) {
          append(seq, single({GlobOp::kByte, static_cast<uint8_t>(c), 0, 0}));
        } else {
          end_alternative(groups.back());
        }
        ++i;
        break;
      case '}': {
        if (groups.empty()) return Error{kUnopenedGroup};
        Group group = std::move(groups.back());
        groups.pop_back();
        end_alternative(group);
        Seq frag;
        const auto& alts = group.alternatives;
        if (alts.empty()) {
          frag = Seq{add_state({GlobOp::kFail, 0, 0, 0}), -1};
        } else {
          // A chain of two-way splits, built from the last alternative back.
          uint32_t head = alts.back();
          for (std::size_t k = alts.size() - 1; k-- > 0;) {
            head = add_state({GlobOp::kSplit, 0, head, alts[k]});
          }
          frag = Seq{head, group.join};
        }
        seq = group.outer;
        append(seq, frag);
        ++i;
        break;
      }
      default:
        append(seq, single({GlobOp::kByte, static_cast<uint8_t>(c), 0, 0}));
        ++i;
        break;
    }
  }
  if (!groups.empty()) return Error{kUnclosedGroup};
  if (building_) {
    if (seq.start < 0) {
      pattern_starts_.push_back(0);  // the empty pattern: only the empty text
    } else {
      if (seq.tail >= 0) nfa_.states_[static_cast<std::size_t>(seq.tail)].out = 0;
      if (shared_lead) {
        const std::string_view lead = p.substr(0, plain + 3);
        auto found = lead_index_.find(lead);
        if (found == lead_index_.end()) {
          leads_.push_back(Lead{std::string(lead), {}});
          found = lead_index_.emplace(leads_.back().text, leads_.size() - 1).first;
        }
        leads_[found->second].rests.push_back(static_cast<uint32_t>(seq.start));
        // The states the lead would have taken on its own still count
        // towards the size limit, which thus falls where it would without
        // the sharing.
        shared_bytes_ += (lead.size() - 1) * sizeof(GlobState);
        ++shared_count_;
      } else {
        pattern_starts_.push_back(static_cast<uint32_t>(seq.start));
      }
    }
    check_size();
  }
  return Ok{};
}

std::string GlobNfaBuilder::size_limit_reason(std::size_t size_limit) {
  return "compiled size exceeds the limit of " + std::to_string(size_limit) + " bytes";
}

Result<GlobNfa> GlobNfaBuilder::finish() && {
  if (!building_) return Error{size_limit_reason(size_limit_)};
  // Moved out: passing the size limit empties the builder.
  const std::vector<Lead> leads = std::move(leads_);
  for (const Lead& lead : leads) {
    // One run of the lead's states for every pattern that starts with it:
    // as if they were written "text**/{rest,rest,...}". A table's state
    // then holds one star thread, not one per pattern. Its states replace
    // what one of the patterns was counted for.
    shared_bytes_ -= (lead.text.size() - 1) * sizeof(GlobState);
    --shared_count_;
    uint32_t head = lead.rests.back();
    for (std::size_t k = lead.rests.size() - 1; k-- > 0 && building_;) {
      head = add_state({GlobOp::kSplit, 0, head, lead.rests[k]});
    }
    head = add_state({GlobOp::kByte, '/', 0, head});
    head = add_state({GlobOp::kDoubleStar, 0, 0, head});
    for (std::size_t k = lead.text.size() - 3; k-- > 0;) {
      head = add_state({GlobOp::kByte, static_cast<uint8_t>(lead.text[k]), 0, head});
    }
    pattern_starts_.push_back(head);
    if (!building_) return Error{size_limit_reason(size_limit_)};
  }
  if (pattern_starts_.empty()) return GlobNfa{};
  // A copy, which passing the limit in the last splits leaves whole (the
  // starts still count towards the limit meanwhile).
  const std::vector<uint32_t> starts = pattern_starts_;
  uint32_t head = starts.back();
  for (std::size_t k = starts.size() - 1; k-- > 0 && building_;) {
    head = add_state({GlobOp::kSplit, 0, head, starts[k]});
  }
  if (!building_) return Error{size_limit_reason(size_limit_)};
  nfa_.start_ = head;
  nfa_.settle_final_stars();
  return std::move(nfa_);
}

}  // namespace tessaron
