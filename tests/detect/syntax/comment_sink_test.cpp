// The comments a parse reports: each comment of the code once, in order,
// none from JSX text or from trial parses the parser abandoned; and the
// parse itself the same with a sink as without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detect/syntax/arena.h"
#include "detect/syntax/dump.h"
#include "detect/syntax/parser.h"

namespace tessaron {
namespace {

TEST(CommentSink, EachCommentOfTheCodeOnce) {
  struct Case {
    const char* name;
    const char* path;
    std::string text;
    std::vector<std::string> comments;
  };
  const Case cases[] = {
      {"every form",
       "a.js",
       "#!/usr/bin/env node\n// one\nx = 1 /* two */ + y; /*\nthree */",
       {"#!/usr/bin/env node", "// one", "/* two */", "/*\nthree */"}},
      {"HTML-like comments of a script", "a.cjs", "<!-- a\nx;\n--> b\n", {"<!-- a", "--> b"}},
      {"JSX text is no comment",
       "a.tsx",
       "const e = <p a={/* c */ 1} /* d */>// t /* u */</p>;",
       {"/* c */", "/* d */"}},
      {"a type argument trial abandoned", "a.ts", "const ok = a < /* x */ b;", {"/* x */"}},
      {"an arrow function trial abandoned", "a.ts", "const v = (/* x */ fetch(y));", {"/* x */"}},
      {"a lookahead", "a.ts", "class C { static /* x */ () {} }", {"/* x */"}},
      {"a .js file parsed again with JSX", "a.js", "/* x */ const A = <p>// t</p>;", {"/* x */"}},
      {"a parse that gives up", "a.ts", "/* x */ const = 1;", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParseOptions options = parse_options_for_path(c.path);
    Arena plain_arena;
    ParseResult plain = parse(plain_arena, c.text, options);
    std::vector<CommentSpan> spans{{1, 2}};  // cleared first
    options.comments = &spans;
    Arena arena;
    ParseResult with_sink = parse(arena, c.text, options);
    EXPECT_EQ(with_sink.gave_up, plain.gave_up);
    EXPECT_EQ(dump_tree(with_sink.program, c.text), dump_tree(plain.program, c.text));
    std::vector<std::string> got;
    for (const CommentSpan& s : spans) got.push_back(c.text.substr(s.start, s.end - s.start));
    EXPECT_EQ(got, c.comments);
  }
}

}  // namespace
}  // namespace tessaron
