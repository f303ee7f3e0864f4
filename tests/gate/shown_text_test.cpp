// Paths in their one spelling, and report texts made safe and short for
// people.
#include "gate/shown_text.h"

#include <gtest/gtest.h>

#include "gate/normal_path.h"

namespace tessaron::gate {
namespace {

TEST(NormalPath, OneSpellingPerFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"./apps/web/a.tsx", "apps/web/a.tsx"},
      {"././a.tsx", "a.tsx"},
      {".//apps//web/./src/./a.tsx", "apps/web/src/a.tsx"},
      {"apps/web/a.tsx", "apps/web/a.tsx"},
      {"/abs//x/./a.tsx", "/abs/x/a.tsx"},
      {"//net/a.tsx", "/net/a.tsx"},
      {"../up/./a.tsx", "../up/a.tsx"},  // ".." is never resolved
      {"a/../b.tsx", "a/../b.tsx"},
      {".a/.b.tsx", ".a/.b.tsx"},  // hidden names are names
      {"dir/", "dir/"},
      {".", "."},  // nothing left: kept as written
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normal_path(in), out) << in;
}

TEST(ShownText, ControlCharactersWrittenOut) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain `x` \u2014 \xc3\xa9", "plain `x` \u2014 \xc3\xa9"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
      {"\xc2\x9b"
       "31m \xc2\xa0",
       "\\u009b31m \xc2\xa0"},  // C1 CSI out, no-break space kept
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\\x1b", "\\x1b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(escape_controls(in), out) << in;
}

TEST(ShownText, LongSnippetsShownAroundTheFinding) {
  std::string digits;
  for (int i = 0; i < 100; ++i) digits += "0123456789";  // 1000 bytes
  EXPECT_EQ(shorten_snippet(digits.substr(0, kShownSnippetBytes), 5), digits.substr(0, kShownSnippetBytes));
  struct Case {
    size_t offset;
    std::string shown;
  };
  const Case cases[] = {
      {0, digits.substr(0, 160) + " [\u2026 840 bytes]"},
      {500, "[\u2026 460 bytes] " + digits.substr(460, 160) + " [\u2026 380 bytes]"},
      {999, "[\u2026 840 bytes] " + digits.substr(840)},
      {5000, "[\u2026 840 bytes] " + digits.substr(840)},
  };
  for (const Case& c : cases) EXPECT_EQ(shorten_snippet(digits, c.offset), c.shown) << c.offset;

  // Cuts fall between characters: "é" is two bytes.
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xc3\xa9";
  std::string shown = shorten_snippet(accents, 101);
  EXPECT_EQ(shown, "[\u2026 60 bytes] " + accents.substr(60, 160) + " [\u2026 180 bytes]");

  // The offset in the trimmed snippet accounts for the line's indentation.
  EXPECT_EQ(offset_in_snippet("    fetch(x);\n", "fetch(x);", 5), 0u);
  EXPECT_EQ(offset_in_snippet("\t\xe3\x80\x80"
                              "a = fetch(x);",
                              "a = fetch(x);", 9),
            4u);
  EXPECT_EQ(offset_in_snippet("", "a = fetch(x);", 5), 4u);
  EXPECT_EQ(offset_in_snippet("changed since", "a = fetch(x);", 5), 4u);
}

}  // namespace
}  // namespace tessaron::gate
