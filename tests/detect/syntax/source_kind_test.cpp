/*
 * Checks that a path alone settles language, module kind and JSX flag. One table of paths goes
 * through source_kind_for_path, which is given no file content, and the three fields are compared
 * separately so that one wrong field does not hide another.
 */
#include "detect/syntax/source_kind.h"

#include <gtest/gtest.h>

namespace tessaron {
namespace {

TEST(SourceKindTest, ExtensionAndDeclarationFileRules) {
  using L = Language;
  using M = ModuleKind;
  struct Case {
    std::string_view path;
    Language language;
    ModuleKind module_kind;
    bool jsx;
  };
  // A TypeScript name counts as a declaration when text stands before its `.d.`: `index.d.ts`
  // does, while `x/.d.ts` and `.d.cts` stay plain TypeScript. `a.d.b.ts` shows that the `.d.` need
  // not touch the extension, and `index.d.tsx` that .tsx is left out of the rule.
  static constexpr Case kCases[] = {
      {"src/a.js", L::kJavaScript, M::kUnambiguous, false},
      {"src/a.mjs", L::kJavaScript, M::kModule, false},
      {"src/a.cjs", L::kJavaScript, M::kCommonJs, false},
      {"src/a.jsx", L::kJavaScript, M::kUnambiguous, true},
      {"src/a.ts", L::kTypeScript, M::kUnambiguous, false},
      {"src/a.mts", L::kTypeScript, M::kModule, false},
      {"src/a.cts", L::kTypeScript, M::kCommonJs, false},
      {"src/a.tsx", L::kTypeScript, M::kUnambiguous, true},
      {"index.d.ts", L::kTypeScriptDeclaration, M::kUnambiguous, false},
      {"x/.d.ts", L::kTypeScript, M::kUnambiguous, false},
      {"a.d.b.ts", L::kTypeScriptDeclaration, M::kUnambiguous, false},
      {"index.d.tsx", L::kTypeScript, M::kUnambiguous, true},
      {"index.d.mts", L::kTypeScriptDeclaration, M::kModule, false},
      {"x.d.cts", L::kTypeScriptDeclaration, M::kCommonJs, false},
      {".d.cts", L::kTypeScript, M::kCommonJs, false},
      {".d.mts", L::kTypeScript, M::kModule, false},
      {"a.d.js", L::kJavaScript, M::kUnambiguous, false},
      {"dir.d.ts/a.js", L::kJavaScript, M::kUnambiguous, false},
      // No usable extension: JavaScript module without JSX.
      {"src/a.JS", L::kJavaScript, M::kModule, false},
      {"src/.js", L::kJavaScript, M::kModule, false},
      {"src/Makefile", L::kJavaScript, M::kModule, false},
      {"src/", L::kJavaScript, M::kModule, false},
      {"..", L::kJavaScript, M::kModule, false},
      {"", L::kJavaScript, M::kModule, false},
      {"a.tsx.bak", L::kJavaScript, M::kModule, false},
  };
  for (const Case& c : kCases) {
    // All rows share the assertions below, so this trace is what names the failing path.
    SCOPED_TRACE(c.path);
    SourceKind k = source_kind_for_path(c.path);
    EXPECT_EQ(k.language, c.language);
    EXPECT_EQ(k.module_kind, c.module_kind);
    EXPECT_EQ(k.jsx, c.jsx);
  }
}

}  // namespace
}  // namespace tessaron
