#pragma once
// All fast-path patterns of one glob set, grouped so that one look at the
// text serves every pattern of a shape: the whole-component names are
// checked in a single walk over the text's components (each component only
// against the names of its own length), and the infixes in one scan per
// distinct first byte.

#include <cstddef>
#include <string>
#include <string_view>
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
  struct InfixGroup {
    char first = 0;
    std::vector<std::string> needles;
  };

  bool matches_component(std::string_view text) const;
  bool matches_infix(std::string_view text) const;
  void add_text(std::vector<std::string>& list, std::string text);

  std::size_t size_ = 0;
  std::size_t bytes_ = 0;
  bool everything_ = false;
  std::vector<std::string> exact_;
  std::vector<std::string> suffixes_;
  std::vector<std::string> base_names_;    // "/name"
  std::vector<std::string> dir_prefixes_;  // "name/"
  // Component names without "/" (and not overly long), indexed by length.
  std::vector<std::vector<std::string>> components_by_length_;
  // The other component names, with a "/" appended: tried at every
  // component start.
  std::vector<std::string> multi_components_;
  std::vector<InfixGroup> infix_groups_;
};

}  // namespace tessaron
