#include "select/glob_fast_set.h"

#include <cstring>
#include <utility>

namespace tessaron {
namespace {

std::string concat(std::string_view a, std::string_view b) {
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined.append(a);
  joined.append(b);
  return joined;
}

constexpr std::size_t kMaxBucketedLength = 64;

// Component names shorter than this are found by their length directly.
constexpr std::size_t kMaxSlottedLength = 256;

// Up to this many names of one length are compared one by one.
constexpr std::size_t kFewNames = 4;

}  // namespace

void GlobFastSet::Names::add(const std::string& name) {
  const auto first = static_cast<unsigned char>(name[0]);
  first_[first >> 6] |= uint64_t{1} << (first & 63);
  if (many_.empty() && few_.size() < kFewNames) {
    few_.push_back(name);
    return;
  }
  if (many_.empty()) {
    many_.insert(few_.begin(), few_.end());
    few_.clear();
    few_.shrink_to_fit();
  }
  many_.insert(name);
}

void GlobFastSet::NamesByLength::add(const std::string& name) {
  for (Names& names : lengths_) {
    if (names.length() == name.size()) {
      names.add(name);
      return;
    }
  }
  lengths_.emplace_back(name.size());
  lengths_.back().add(name);
}

void GlobFastSet::add_text(std::vector<std::string>& list, std::string text) {
  bytes_ += sizeof(std::string) + text.size();
  list.push_back(std::move(text));
}

void GlobFastSet::add(const GlobFastPath& path) {
  ++size_;
  const std::string_view name = path.name();
  switch (path.shape()) {
    case GlobShape::kEverything: everything_ = true; break;
    case GlobShape::kExact:
      add_text(exact_, std::string(name));
      whole_.add(exact_.back());
      break;
    case GlobShape::kSuffix:
      add_text(suffixes_, std::string(name));
      ends_.add(suffixes_.back());
      break;
    case GlobShape::kBaseName:
      add_text(base_names_, concat("/", name));
      ends_.add(base_names_.back());
      whole_.add(std::string(name));
      break;
    case GlobShape::kDirPrefix:
      add_text(dir_prefixes_, concat(name, "/"));
      dir_prefix_names_.add(dir_prefixes_.back());
      break;
    case GlobShape::kComponent:
      // Counted as when short names were kept in a slot per length and the
      // others with their "/", so the size limit falls where it always has.
      if (name.find('/') != std::string_view::npos || name.size() > kMaxBucketedLength) {
        bytes_ += sizeof(std::string) + name.size() + 1;
      } else {
        if (component_slots_ <= name.size()) {
          bytes_ += (name.size() + 1 - component_slots_) * sizeof(std::vector<std::string>);
          component_slots_ = name.size() + 1;
        }
        bytes_ += sizeof(std::string) + name.size();
      }
      components_.push_back(concat(name, "/"));
      if (name.find('/') == std::string_view::npos && name.size() < kMaxSlottedLength) {
        const std::size_t length = components_.back().size();
        if (component_slot_.size() <= length) component_slot_.resize(length + 1, -1);
        if (component_slot_[length] < 0) {
          component_slot_[length] = static_cast<int32_t>(component_names_.lengths().size());
        }
        component_names_.add(components_.back());
      } else {
        multi_component_names_.add(components_.back());
      }
      break;
    case GlobShape::kInfix: {
      add_text(infixes_, std::string(name));
      InfixGroup* group = nullptr;
      for (InfixGroup& known : infix_groups_) {
        if (known.first == name[0]) group = &known;
      }
      if (group == nullptr) {
        infix_groups_.push_back(InfixGroup{name[0], {}});
        group = &infix_groups_.back();
      }
      group->names.add(infixes_.back());
      break;
    }
  }
}

// "name/" at the start of the text or right after a "/": at every component
// start, each length of name is looked up once.
bool GlobFastSet::matches_component(std::string_view text) const {
  if (component_names_.empty() && multi_component_names_.empty()) return false;
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t start = 0;
  while (start < size) {
    // Components are short: a plain loop beats a call to memchr.
    std::size_t end = start;
    while (end < size && data[end] != '/') ++end;
    if (end == size) return false;  // a name must be followed by "/"
    const std::size_t length = end + 1 - start;
    if (length < component_slot_.size() && component_slot_[length] >= 0) {
      const Names& names = component_names_.lengths()[static_cast<std::size_t>(component_slot_[length])];
      if (names.contains(text.substr(start, length))) return true;
    }
    for (const Names& names : multi_component_names_.lengths()) {
      if (names.length() <= size - start && names.contains(text.substr(start, names.length()))) return true;
    }
    start = end + 1;
  }
  return false;
}

bool GlobFastSet::matches_infix(std::string_view text) const {
  const char* const data = text.data();
  for (const InfixGroup& group : infix_groups_) {
    std::size_t at = 0;
    while (at < text.size()) {
      const void* hit = std::memchr(data + at, group.first, text.size() - at);
      if (hit == nullptr) break;
      at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      for (const Names& names : group.names.lengths()) {
        if (names.length() <= text.size() - at && names.contains(text.substr(at, names.length()))) return true;
      }
      ++at;
    }
  }
  return false;
}

bool GlobFastSet::matches_dir_prefix(std::string_view text) const {
  for (const Names& names : dir_prefix_names_.lengths()) {
    if (names.length() <= text.size() && names.contains(text.substr(0, names.length()))) return true;
  }
  return false;
}

bool GlobFastSet::matches(std::string_view text) const {
  if (everything_) return true;
  for (const Names& names : ends_.lengths()) {
    if (names.length() <= text.size() && names.contains(text.substr(text.size() - names.length()))) return true;
  }
  for (const Names& names : whole_.lengths()) {
    if (names.length() == text.size() && names.contains(text)) return true;
  }
  return matches_dir_prefix(text) || matches_component(text) || matches_infix(text);
}

GlobBelow GlobFastSet::below(std::string_view prefix) const {
  // "name/**", "**/name/**" and "**/*name*" hold for every longer text once
  // the prefix holds what they ask for.
  if (everything_ || matches_component(prefix) || matches_infix(prefix) || matches_dir_prefix(prefix)) {
    return GlobBelow::kEvery;
  }
  // A name at the end or anywhere can still come; an exact text or a
  // leading directory only where it agrees with the prefix so far.
  if (!suffixes_.empty() || !base_names_.empty() || !components_.empty() || !infixes_.empty()) {
    return GlobBelow::kMaybe;
  }
  for (const std::string& name : exact_) {
    if (name.size() > prefix.size() && name.starts_with(prefix)) return GlobBelow::kMaybe;
  }
  for (const std::string& dir : dir_prefixes_) {
    if (dir.starts_with(prefix)) return GlobBelow::kMaybe;
  }
  return GlobBelow::kNone;
}

}  // namespace tessaron
