/*
 * Recognises a few simple glob shapes by their text and answers them with plain string
 * comparisons. classify_glob_fast_path picks the shape and cuts out the literal, the constructor
 * adds the slashes that shape needs, and matches compares the text with the result or searches for
 * it.
 */
#include "select/glob_fast_path.h"

namespace tessaron {
namespace {

bool is_plain(std::string_view name) {
  return !name.empty() && name.find_first_of("*?[]{}\\") == std::string_view::npos;
}

}  // namespace

GlobFastPath::GlobFastPath(GlobShape shape, std::string_view literal) : shape_(shape) {
  const bool slash_before = shape == GlobShape::kBaseName || shape == GlobShape::kComponent;
  const bool slash_after = shape == GlobShape::kDirPrefix || shape == GlobShape::kComponent;
  needle_.reserve(literal.size() + 2);
  if (slash_before) needle_.push_back('/');
  needle_.append(literal);
  if (slash_after) needle_.push_back('/');
}

// Takes off the slashes the constructor added; the view points into needle_ and must not outlive
// it.
std::string_view GlobFastPath::name() const {
  std::string_view name = needle_;
  if (shape_ == GlobShape::kBaseName || shape_ == GlobShape::kComponent) name.remove_prefix(1);
  if (shape_ == GlobShape::kDirPrefix || shape_ == GlobShape::kComponent) name.remove_suffix(1);
  return name;
}

bool GlobFastPath::matches(std::string_view text) const {
  const std::string_view needle = needle_;
  switch (shape_) {
    case GlobShape::kEverything: return true;
    case GlobShape::kExact: return text == needle;
    case GlobShape::kBaseName: return text.ends_with(needle) || text == needle.substr(1);
    case GlobShape::kDirPrefix: return text.starts_with(needle);
    case GlobShape::kComponent:
      // The first component has no "/" before it, so "src/x" is met by the needle without its
      // first byte.
      return text.starts_with(needle.substr(1)) || text.find(needle) != std::string_view::npos;
    case GlobShape::kSuffix: return text.ends_with(needle);
    case GlobShape::kInfix: return text.find(needle) != std::string_view::npos;
  }
  return false;
}

std::optional<GlobFastPath> classify_glob_fast_path(std::string_view p) {
  if (p == "**") return GlobFastPath(GlobShape::kEverything, "");
  if (is_plain(p)) return GlobFastPath(GlobShape::kExact, p);
  if (p.starts_with("**/")) {
    const std::string_view rest = p.substr(3);
    if (is_plain(rest)) return GlobFastPath(GlobShape::kBaseName, rest);
    if (rest.size() > 3 && rest.ends_with("/**") && is_plain(rest.substr(0, rest.size() - 3))) {
      return GlobFastPath(GlobShape::kComponent, rest.substr(0, rest.size() - 3));
    }
    if (rest.starts_with("*")) {
      const std::string_view tail = rest.substr(1);
      if (is_plain(tail)) return GlobFastPath(GlobShape::kSuffix, tail);
      if (tail.ends_with("*") && is_plain(tail.substr(0, tail.size() - 1))) {
        return GlobFastPath(GlobShape::kInfix, tail.substr(0, tail.size() - 1));
      }
    }
    return std::nullopt;
  }
  if (p.ends_with("/**") && is_plain(p.substr(0, p.size() - 3))) {
    return GlobFastPath(GlobShape::kDirPrefix, p.substr(0, p.size() - 3));
  }
  return std::nullopt;
}

}  // namespace tessaron
