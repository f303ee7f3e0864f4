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

}  // namespace

void GlobFastSet::add_text(std::vector<std::string>& list, std::string text) {
  bytes_ += sizeof(std::string) + text.size();
  list.push_back(std::move(text));
}

void GlobFastSet::add(const GlobFastPath& path) {
  ++size_;
  const std::string_view name = path.name();
  switch (path.shape()) {
    case GlobShape::kEverything: everything_ = true; break;
    case GlobShape::kExact: add_text(exact_, std::string(name)); break;
    case GlobShape::kSuffix: add_text(suffixes_, std::string(name)); break;
    case GlobShape::kBaseName: add_text(base_names_, concat("/", name)); break;
    case GlobShape::kDirPrefix: add_text(dir_prefixes_, concat(name, "/")); break;
    case GlobShape::kComponent:
      // Long names are rare; bucketing them would cost a slot per byte.
      if (name.find('/') != std::string_view::npos || name.size() > kMaxBucketedLength) {
        add_text(multi_components_, concat(name, "/"));
      } else {
        if (components_by_length_.size() <= name.size()) {
          bytes_ += (name.size() + 1 - components_by_length_.size()) * sizeof(components_by_length_[0]);
          components_by_length_.resize(name.size() + 1);
        }
        add_text(components_by_length_[name.size()], std::string(name));
      }
      break;
    case GlobShape::kInfix: {
      InfixGroup* group = nullptr;
      for (InfixGroup& g : infix_groups_) {
        if (g.first == name[0]) group = &g;
      }
      if (group == nullptr) {
        infix_groups_.push_back(InfixGroup{name[0], {}});
        bytes_ += sizeof(InfixGroup);
        group = &infix_groups_.back();
      }
      add_text(group->needles, std::string(name));
      break;
    }
  }
}

// "name/" at the start of the text or right after a "/": every component
// that a "/" follows is compared with the names of its length.
bool GlobFastSet::matches_component(std::string_view text) const {
  if (components_by_length_.empty() && multi_components_.empty()) return false;
  const char* const data = text.data();
  const std::size_t size = text.size();
  const std::vector<std::string>* const buckets = components_by_length_.data();
  const std::size_t bucket_count = components_by_length_.size();
  std::size_t start = 0;
  while (start < size) {
    // Components are short: a plain loop beats a call to memchr.
    std::size_t end = start;
    while (end < size && data[end] != '/') ++end;
    if (end == size) return false;  // a name must be followed by "/"
    const std::size_t length = end - start;
    const char first = data[start];
    if (length < bucket_count) {
      for (const std::string& name : buckets[length]) {
        // Names are never empty; the first byte rules most of them out.
        if (name[0] == first && std::memcmp(data + start, name.data(), length) == 0) return true;
      }
    }
    for (const std::string& name : multi_components_) {
      if (name[0] == first && text.substr(start).starts_with(name)) return true;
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
      const std::string_view rest = text.substr(at);
      for (const std::string& needle : group.needles) {
        if (rest.starts_with(needle)) return true;
      }
      ++at;
    }
  }
  return false;
}

bool GlobFastSet::matches(std::string_view text) const {
  if (everything_) return true;
  for (const std::string& suffix : suffixes_) {
    if (text.ends_with(suffix)) return true;
  }
  for (const std::string& name : exact_) {
    if (text == name) return true;
  }
  for (const std::string& name : base_names_) {
    if (text.ends_with(name) || text == std::string_view(name).substr(1)) return true;
  }
  for (const std::string& prefix : dir_prefixes_) {
    if (text.starts_with(prefix)) return true;
  }
  return matches_component(text) || matches_infix(text);
}

GlobBelow GlobFastSet::below(std::string_view prefix) const {
  // "name/**", "**/name/**" and "**/*name*" hold for every longer text once
  // the prefix holds what they ask for.
  if (everything_ || matches_component(prefix) || matches_infix(prefix)) return GlobBelow::kEvery;
  for (const std::string& dir : dir_prefixes_) {
    if (prefix.starts_with(dir)) return GlobBelow::kEvery;
  }
  // A name at the end or anywhere can still come; an exact text or a
  // leading directory only where it agrees with the prefix so far.
  if (!suffixes_.empty() || !base_names_.empty() || !components_by_length_.empty() || !multi_components_.empty() ||
      !infix_groups_.empty()) {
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
