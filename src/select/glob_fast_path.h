#pragma once
// Direct tests for the pattern shapes that glob lists are mostly made of.
// Each shape answers exactly as the general engine does for that pattern:
//   "**"            every text
//   "name"          the text "name" itself (no wildcard, brace or escape)
//   "**/name"       "name", or a text ending in "/name"
//   "name/**"       a text starting with "name/"
//   "**/name/**"    "name/" at the start or right after a "/": "name" as a
//                   whole directory component ("**/" may match nothing)
//   "**/*name"      a text ending in "name" (`*` crosses "/", so the "**/"
//                   in front adds nothing)
//   "**/*name*"     a text holding "name" anywhere
// "name" stands for one or more bytes none of which is `*`, `?`, `[`, `]`,
// `{`, `}` or `\`; it may hold "/".

#include <optional>
#include <string>
#include <string_view>

namespace tessaron {

enum class GlobShape {
  kEverything,
  kExact,
  kBaseName,
  kDirPrefix,
  kComponent,
  kSuffix,
  kInfix,
};

class GlobFastPath {
 public:
  GlobFastPath(GlobShape shape, std::string_view literal);

  bool matches(std::string_view text) const;
  GlobShape shape() const { return shape_; }
  // The "name" of the shape (empty for kEverything).
  std::string_view name() const;

 private:
  GlobShape shape_;
  // The needle as searched for: "name" for kExact, kSuffix and kInfix,
  // "/name" for kBaseName, "name/" for kDirPrefix, "/name/" for kComponent.
  std::string needle_;
};

// The fast path for `pattern`, or nothing when it has none of the shapes.
std::optional<GlobFastPath> classify_glob_fast_path(std::string_view pattern);

}  // namespace tessaron
