#pragma once
// Small files of the frameworks' shapes, each with one finding, and the
// verdict the policy {"type_imports": "allow", "server_code": "exempt"}
// gives it: shown, set aside as server code or as a type-only import. The
// gate and the language server are both held to this table.

#include <string>
#include <vector>

namespace tessaron::testing {

enum class Expect { kShown, kServerCode, kTypeOnly, kClient };

struct ContextCase {
  const char* path;
  const char* text;
  Expect expect;
};

inline constexpr const char* kContextPolicy = "{\"type_imports\": \"allow\", \"server_code\": \"exempt\"}\n";

inline const std::vector<ContextCase>& context_cases() {
  static const std::vector<ContextCase> kCases = {
      // A server component renders UI: its data access stays shown.
      {"app/dashboard/page.tsx",
       "export default async function Page() {\n  const r = await db.query('x');\n  return <p>{r}</p>;\n}\n",
       Expect::kShown},
      // Server modules, by directive, import, name and place.
      {"app/actions.ts", "\"use server\";\nexport async function save() {\n  await db.query('x');\n}\n",
       Expect::kServerCode},
      {"app/lib/queries.ts", "import 'server-only';\nexport const q = () => db.query('x');\n", Expect::kServerCode},
      {"app/api/users/route.ts", "export async function GET() {\n  return fetch('https://x');\n}\n",
       Expect::kServerCode},
      {"app/api/users/helpers.ts", "export const load = () => fetch('https://x');\n", Expect::kServerCode},
      {"app/opengraph-image.tsx", "export default async function Image() {\n  await fetch('https://x');\n}\n",
       Expect::kServerCode},
      {"pages/api/hello.ts", "export default async function handler() {\n  await fetch('https://x');\n}\n",
       Expect::kServerCode},
      {"app/models/user.server.ts", "export const users = () => db.query('x');\n", Expect::kServerCode},
      {"app/.server/db.ts", "export const users = () => db.query('x');\n", Expect::kServerCode},
      {"app/routes/api.health.ts",
       "const up = fetch('https://x');\nexport async function loader() {\n  return up;\n}\n", Expect::kServerCode},
      // Not route modules by name: a router, a test-like suffix, the
      // client's instrumentation.
      {"app/dashboard/router.ts", "export const r = () => fetch('https://x');\n", Expect::kShown},
      {"app/instrumentation-client.ts", "fetch('https://x');\n", Expect::kShown},
      // Server functions.
      {"app/routes/users.tsx",
       "export async function loader() {\n  return db.query('x');\n}\nexport default function Users() {\n  return "
       "<p />;\n}\n",
       Expect::kServerCode},
      {"app/routes/edit.tsx",
       "export const action = async () => {\n  await db.execute('x');\n};\nexport default function Edit() {\n  return "
       "<p />;\n}\n",
       Expect::kServerCode},
      {"app/routes/local.tsx",
       "async function load() {\n  return db.query('x');\n}\nexport { load as loader };\nexport default function L() "
       "{\n  return <p />;\n}\n",
       Expect::kServerCode},
      {"pages/users.tsx",
       "export async function getServerSideProps() {\n  await fetch('https://x');\n  return { props: {} };\n}\nexport "
       "default function P() {\n  return <p />;\n}\n",
       Expect::kServerCode},
      {"app/blog/page.tsx",
       "export async function generateMetadata() {\n  return fetch('https://x');\n}\nexport default function B() {\n  "
       "return <p />;\n}\n",
       Expect::kServerCode},
      {"app/inline/page.tsx",
       "export default function Page() {\n  async function save() {\n    'use server';\n    await db.query('x');\n  "
       "}\n  return <form action={save} />;\n}\n",
       Expect::kServerCode},
      {"app/routes/made.tsx",
       "export const { loader, action } = createRoute({\n  load: () => db.query('x'),\n});\nexport default function "
       "M() {\n  return <p />;\n}\n",
       Expect::kServerCode},
      // A module's helpers that only server functions read, however many
      // steps away; one the component reads too stays shown.
      {"app/routes/gate.tsx",
       "async function requirePassword() {\n  return db.query('x');\n}\nconst check = () => requirePassword();\n"
       "export async function loader() {\n  return check();\n}\nexport default function G() {\n  return <p />;\n}\n",
       Expect::kServerCode},
      {"app/routes/intent.tsx",
       "async function save() {\n  return db.query('x');\n}\nexport async function action() {\n  return save();\n}\n"
       "export default function I() {\n  useFetcher<typeof save>();\n  return <p />;\n}\n",
       Expect::kServerCode},
      {"app/routes/shared.tsx",
       "function read() {\n  return fetch('/x');\n}\nexport async function loader() {\n  return read();\n}\n"
       "export default function S() {\n  read();\n  return <p />;\n}\n",
       Expect::kShown},
      {"app/routes/badge.tsx",
       "function Badge() {\n  fetch('/x');\n  return <b />;\n}\nexport async function loader() {\n  return "
       "Badge;\n}\nexport default function B() {\n  return <Badge />;\n}\n",
       Expect::kShown},
      {"app/routes/export.tsx",
       "export function read() {\n  return fetch('/x');\n}\nexport async function loader() {\n  return read();\n}\n"
       "export default function E() {\n  return <p />;\n}\n",
       Expect::kShown},
      // Outside the server function: the component, the browser's loader.
      {"app/routes/view.tsx",
       "export const loader = async () => null;\nexport default function V() {\n  fetch('/x');\n  return <p />;\n}\n",
       Expect::kShown},
      {"app/routes/made2.tsx",
       "export const { loader } = createRoute({});\nexport default function M() {\n  fetch('/x');\n  return <p "
       "/>;\n}\n",
       Expect::kShown},
      {"app/routes/browser.tsx",
       "export async function clientLoader() {\n  return fetch('/x');\n}\nexport default function C() {\n  return <p "
       "/>;\n}\n",
       Expect::kShown},
      // Type-only imports, and the imports that load the module.
      {"components/Types.tsx", "import type { User } from '@prisma/client';\nexport const T = (u: User) => <p />;\n",
       Expect::kTypeOnly},
      {"components/Marked.tsx",
       "import { type User, type Post } from '@prisma/client';\nexport const T = (u: User, p: Post) => <p />;\n",
       Expect::kTypeOnly},
      {"components/Mixed.tsx",
       "import { type User, PrismaClient } from '@prisma/client';\nexport const T = (u: User) => <p>{String(new "
       "PrismaClient())}</p>;\n",
       Expect::kShown},
      {"components/Bare.tsx", "import {} from 'pg';\nexport const T = () => <p />;\n", Expect::kShown},
      // A client module is never server code, whatever its place or exports.
      {"app/api/widget/route.tsx", "\"use client\";\nexport function W() {\n  fetch('/x');\n  return <p />;\n}\n",
       Expect::kClient},
      {"app/form/page.tsx", "'use client';\nexport async function loader() {\n  return fetch('/x');\n}\n",
       Expect::kClient},
  };
  return kCases;
}

}  // namespace tessaron::testing
