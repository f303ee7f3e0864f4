// The context of a finding from its path and tree: what makes a module
// server code by its place, and where in a file a finding is server code.
#include "gate/finding_context.h"

#include <gtest/gtest.h>

#include "detect/syntax/arena.h"
#include "detect/syntax/parser.h"
#include "gate/suppression.h"

namespace tessaron::gate {
namespace {

TEST(FindingContext, ServerModulesByPath) {
  struct Case {
    const char* path;
    const char* why;  // "" when not a server module by its path
  };
  const Case cases[] = {
      {"app/api/users/route.ts", "a route handler"},
      {"./src/app/(shop)/cart/route.js", "a route handler"},
      {"app/route.test.ts", ""},
      {"route.ts", ""},  // not under an app folder
      {"apps/web/app/opengraph-image.tsx", "a metadata module"},
      {"app/blog/[slug]/twitter-image.tsx", "a metadata module"},
      {"app/icon.tsx", "a metadata module"},
      {"app/apple-icon.tsx", "a metadata module"},
      {"app/sitemap.ts", "a metadata module"},
      {"app/robots.ts", "a metadata module"},
      {"app/manifest.ts", "a metadata module"},
      {"app/icons/Icon.tsx", ""},
      {"app/_components/icon.tsx", ""},  // a private folder is not routed
      {"app/_lib/route.ts", ""},
      {"components/sitemap.tsx", ""},
      {"src/middleware.ts", "a middleware module"},
      {"instrumentation.ts", "an instrumentation module"},
      {"instrumentation-client.ts", ""},
      {"pages/api/hello.ts", "an API route"},
      {"pages/api/v1/users/[id].ts", "an API route"},
      {"pages/apis/x.tsx", ""},
      {"pages/index.tsx", ""},
      {"app/api/lib/client.ts", "an API route"},
      {"api/client.ts", ""},                      // no app folder above it
      {"app/(admin)/settings/api/page.tsx", ""},  // the UI of a route named api
      {"app/settings/api/layout.tsx", ""},
      {"app/settings/api/keys.ts", "an API route"},
      {"app/_api/client.ts", ""},
      {"app/models/user.server.ts", "a .server module"},
      {"app/.server/db.ts", "a .server module"},
      {"app/server/db.ts", ""},
      {"app/dashboard/page.tsx", ""},
      {"app/layout.tsx", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(server_module_by_path(c.path), c.why) << c.path;
}

// The class of the finding at the `@` of `source` (the mark removed)
// under a policy that sets aside server code and type-only imports.
std::string class_at(const char* path, std::string source) {
  size_t at = source.find('@');
  if (at == std::string::npos) return "no mark";
  source.erase(at, 1);
  Arena arena;
  ParseResult parsed = parse(arena, source, gate_parse_options(source_kind_for_path(path), nullptr));
  if (parsed.gave_up) return "gave up";
  SourceContext context = read_context(path, source, *parsed.program);
  Policy policy;
  policy.allow_type_imports = policy.exempt_server_code = true;
  std::string why;
  const char* rule = source.compare(at, 6, "import") == 0 ? "banned-import-in-component" : "raw-db-call-in-component";
  switch (classify_finding(&context, policy, rule, static_cast<uint32_t>(at), why)) {
    case SetAsideClass::kShown: return "shown";
    case SetAsideClass::kRuleOff: return "off";
    case SetAsideClass::kTypeOnly:
    case SetAsideClass::kServerCode: return why;
  }
  return "?";
}

TEST(FindingContext, WhereInAFileFindingsAreServerCode) {
  struct Case {
    const char* path;
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      // The forms of an exported server function.
      {"app/routes/a.tsx",
       "export const loader: LoaderFunction = async () => @db.query();\nexport default () => null;\n",
       "server code (in `loader`)"},
      {"app/routes/a.tsx", "export const action = function () { return @db.query(); };\nexport default () => null;\n",
       "server code (in `action`)"},
      {"app/routes/a.tsx",
       "function load() { return @db.query(); }\nexport { load as loader };\nexport default () => null;\n",
       "server code (in `loader`)"},
      {"pages/p.tsx", "export const getStaticProps = async () => { @db.query(); };\n",
       "server code (in `getStaticProps`)"},
      {"pages/p.tsx", "export async function getStaticPaths() { @db.query(); }\n", "server code (in `getStaticPaths`)"},
      {"app/p/page.tsx", "export async function generateStaticParams() { @db.query(); }\n",
       "server code (in `generateStaticParams`)"},
      // Not one: not exported, exported from elsewhere, or a browser loader.
      {"app/routes/a.tsx", "async function loader() { return @db.query(); }\n", "shown"},
      {"app/routes/a.tsx", "export { loader } from './x';\nexport default function A() { @db.query(); }\n", "shown"},
      {"app/routes/a.tsx", "export const clientAction = async () => @db.query();\nexport default () => null;\n",
       "shown"},
      // A route module made by a helper: all but the default component.
      {"app/routes/m.tsx",
       "export const { loader, action } = createRoute({});\nconst x = @db.query();\nexport default function M() {}\n",
       "server code (a route module made by a helper)"},
      {"app/routes/m.tsx",
       "export const { loader } = createRoute({});\nfunction M() { @db.query(); }\nexport { M as default };\n",
       "shown"},
      {"app/routes/m.tsx",
       "export const { loader } = createRoute({});\nconst M = () => @db.query();\nexport default M;\n", "shown"},
      // A resource route needs no default export and a routes folder.
      {"app/routes/r.ts", "const q = @db.query();\nexport { q as loader };\n", "server code (a resource route)"},
      {"app/other/r.ts", "const q = @db.query();\nexport async function loader() { return q; }\n", "shown"},
      {"app/routes/r.tsx", "const q = @db.query();\nexport const loader = () => q;\nexport { default } from './V';\n",
       "shown"},
      {"app/routes/r.tsx", "const q = @db.query();\nexport const action = () => q;\nexport default () => null;\n",
       "shown"},
      // Directives: only at the top, and a client module wins.
      {"app/a.ts", "'use strict';\n'use server';\n@db.query();\n", "server code (a \"use server\" module)"},
      {"app/a.ts", "const x = 1;\n'use server';\n@db.query();\n", "shown"},
      {"app/api/route.ts", "'use client';\nexport const loader = () => @db.query();\n", "shown"},
      {"app/a.tsx", "const f = async () => { 'use server'; return @db.query(); };\n",
       "server code (a \"use server\" function)"},
      {"app/a.tsx", "const f = async () => { const s = 'use server'; return @db.query(); };\n", "shown"},
      {"app/routes/n.tsx",
       "export async function loader() { const f = () => { 'use server'; }; @db.query(); }\n"
       "function g() { 'use server'; }\nexport default function N() {}\n",
       "server code (in `loader`)"},
      {"app/routes/n.tsx",
       "export async function loader() { const f = () => { 'use server'; }; }\n"
       "function g() { 'use server'; }\nexport default function N() { @db.query(); }\n",
       "shown"},
      {"app/a.ts", "import { x } from 'server-only';\n@db.query();\n", "server code (imports \"server-only\")"},
      // Imports: erased or loaded.
      {"c/a.tsx", "@import type Pg from 'pg';\n", "type-only import"},
      {"c/a.tsx", "@import type * as Pg from 'pg';\n", "type-only import"},
      {"c/a.tsx", "@import { type A, B } from 'pg';\n", "shown"},
      {"c/a.tsx", "@import { type A } from 'pg';\n", "type-only import"},
      {"c/a.tsx", "@import 'pg';\n", "shown"},
  };
  for (const Case& c : cases) EXPECT_EQ(class_at(c.path, c.source), c.expected) << c.path << ": " << c.source;
}

}  // namespace
}  // namespace tessaron::gate
