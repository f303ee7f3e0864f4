#pragma once
// All fast-path patterns of one glob set, grouped so that one look at the
// text serves every pattern of a shape, whatever their number: the names of
// a shape are kept by length, and the text is looked up once per distinct
// length (a few compares when the names of a length are few, a hash look-up
// when they are many). The whole-component names are checked in a single
// walk over the text's components, each against the names of its length;
// the infixes at each place of the text where the first byte of some of them
// stands.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "select/glob_fast_path.h"
#include "select/glob_nfa.h"

namespace tessaron {

class GlobFastSet {
 public:
  void add(const GlobFastPath& path);

  // True when some pattern added matches the whole of `text`; the same
  // answer as asking each pattern's GlobFastPath.
  bool matches(std::string_view text) const;
  // What the texts that start with `prefix` (which ends in "/") and go on
  // past it give: kEvery and kNone are certain, kMaybe may be short of the
  // truth.
  GlobBelow below(std::string_view prefix) const;
  bool empty() const { return size_ == 0; }
  // Bytes taken, counted towards the glob set's size limit.
  std::size_t compiled_size() const { return bytes_; }

 private:
  // Names of one length.
  class Names {
   public:
    explicit Names(std::size_t length) : length_(length) {}
    std::size_t length() const { return length_; }
    void add(const std::string& name);
    // True when `text` (of the names' length, which is never 0) is one of
    // them.
    bool contains(std::string_view text) const {
      // Names are never empty; their first byte rules most texts out.
      const auto first = static_cast<unsigned char>(text[0]);
      if (((first_[first >> 6] >> (first & 63)) & 1) == 0) return false;
      for (const std::string& name : few_) {
        if (name[0] == text[0] && std::memcmp(name.data(), text.data(), length_) == 0) return true;
      }
      return !many_.empty() && many_.find(text) != many_.end();
    }

   private:
    struct Hash {
      using is_transparent = void;
      // Names are short: FNV-1a beats a general-purpose string hash.
      std::size_t operator()(std::string_view text) const {
        uint64_t h = 1469598103934665603u;
        for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
        return static_cast<std::size_t>(h);
      }
    };
    std::size_t length_;
    // Bit b set when some name starts with byte b.
    std::array<uint64_t, 4> first_{};
    // Compared one by one while they are few, then hashed.
    std::vector<std::string> few_;
    std::unordered_set<std::string, Hash, std::equal_to<>> many_;
  };
  // Names of any length, by length.
  class NamesByLength {
   public:
    void add(const std::string& name);
    bool empty() const { return lengths_.empty(); }
    const std::vector<Names>& lengths() const { return lengths_; }

   private:
    std::vector<Names> lengths_;
  };

  bool matches_component(std::string_view text) const;
  bool matches_infix(std::string_view text) const;
  bool matches_dir_prefix(std::string_view text) const;
  void add_text(std::vector<std::string>& list, std::string text);

  std::size_t size_ = 0;
  std::size_t bytes_ = 0;
  std::size_t component_slots_ = 0;
  bool everything_ = false;
  // The names as added, for what `below` asks of them.
  std::vector<std::string> exact_;
  std::vector<std::string> suffixes_;
  std::vector<std::string> base_names_;    // "/name"
  std::vector<std::string> dir_prefixes_;  // "name/"
  std::vector<std::string> components_;
  std::vector<std::string> infixes_;
  // Whole texts: the exact names, and the base names without their "/".
  NamesByLength whole_;
  // Ends of texts: the suffixes and the base names with their "/".
  NamesByLength ends_;
  NamesByLength dir_prefix_names_;
  // Component names with a "/" appended: those of one component, tried
  // against each component of their length; those that span several, at
  // every component start.
  NamesByLength component_names_;
  NamesByLength multi_component_names_;
  // component_slot_[n]: the index in component_names_ of the names of
  // length n, or -1; names longer than the table go with the multi ones.
  std::vector<int32_t> component_slot_;
  // Infixes by first byte: each group's byte is looked for with memchr.
  struct InfixGroup {
    char first = 0;
    NamesByLength names;
  };
  std::vector<InfixGroup> infix_groups_;
};

}  // namespace tessaron
