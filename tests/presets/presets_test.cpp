// The shipped presets (presets/*.json): each parses with the checker's own
// reader, keeps every built-in entry of the lists it sets (but those it
// leaves out on purpose), exempts build output, and on a small
// app of its stack the built checker reports the faults the preset is for
// and not the server files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/config.h"
#include "config/raw_config.h"
#include "config/scan_rules.h"
#include "e2e/harness.h"
#include "gate/report_input.h"

namespace tessaron::testing {
namespace {

const std::string kPresets = std::string(TESSARON_SOURCE_DIR) + "/presets";
const std::string kFixtures = std::string(TESSARON_SOURCE_DIR) + "/tests/presets/fixtures";

std::vector<std::string> preset_names() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(kPresets)) {
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Maps an index to the list of a loaded configuration. The order has to match that of the raw
// lists and of kConfigKeys, and the index must be below six.
const std::vector<std::string>& list_of(const Config& c, size_t i) {
  const std::vector<std::string>* lists[] = {&c.presentation_globs, &c.exempt_globs, &c.banned_modules,
                                             &c.db_methods,         &c.query_tags,   &c.global_calls};
  return *lists[i];
}

// The built-in entries a preset leaves out on purpose, each named in
// presets/README.md: `**/app/**`, narrowed to the framework's own files;
// in a Prisma app, `@prisma/client` (there: types and enums) and `query`
// and `execute` (there: tRPC's .query(), next-safe-action's execute()).
struct Dropped {
  std::string preset;
  size_t list;
  std::string entry;
};
const Dropped kDropped[] = {
    {"nextjs-app-router", 0, "**/app/**"},
    {"nextjs-pages-router", 0, "**/app/**"},
    {"remix-react-router", 0, "**/app/**"},
    {"data-prisma", 2, "@prisma/client"},
    {"data-prisma", 3, "query"},
    {"data-prisma", 3, "execute"},
};

bool dropped_on_purpose(const std::string& preset, size_t list, const std::string& entry) {
  return std::any_of(std::begin(kDropped), std::end(kDropped),
                     [&](const Dropped& d) { return d.preset == preset && d.list == list && d.entry == entry; });
}

TEST(Presets, ParseAndKeepEveryBuiltInEntry) {
  const std::vector<std::string> names = preset_names();
  ASSERT_EQ(names.size(), 10u);
  const Config builtin = builtin_config();
  const std::string readme = read_file(kPresets + "/README.md");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = kPresets + "/" + name + ".json";
    Result<RawConfig> raw = parse_raw_config(read_file(path));
    ASSERT_TRUE(raw.ok()) << raw.error();
    Result<Config> config = load_config(path);
    ASSERT_TRUE(config.ok()) << config.error();
    Result<ScanRules> rules = build_scan_rules(*config);
    ASSERT_TRUE(rules.ok()) << rules.error();
    size_t set = 0;
    for (size_t i = 0; i < kConfigListCount; ++i) {
      const std::vector<std::string>& listed = raw->lists[i];
      if (listed.empty()) continue;
      ++set;
      for (const std::string& entry : list_of(builtin, i)) {
        if (dropped_on_purpose(name, i, entry)) {
          EXPECT_EQ(std::find(listed.begin(), listed.end(), entry), listed.end()) << kConfigKeys[i] << " " << entry;
          continue;
        }
        EXPECT_NE(std::find(listed.begin(), listed.end(), entry), listed.end())
            << kConfigKeys[i] << " lost the built-in entry " << entry;
      }
      std::vector<std::string> sorted = listed;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << kConfigKeys[i];
    }
    EXPECT_EQ(set, 2u);
    if (!raw->lists[1].empty()) {
      for (const char* glob :
           {"**/node_modules/**", "**/.next/**", "**/dist/**", "**/build/**", "**/.turbo/**", "**/coverage/**"}) {
        EXPECT_NE(std::find(raw->lists[1].begin(), raw->lists[1].end(), glob), raw->lists[1].end()) << glob;
      }
    }
    EXPECT_NE(readme.find("`" + name + ".json`"), std::string::npos) << "not described in presets/README.md";
  }
  for (const Dropped& d : kDropped) {
    EXPECT_NE(readme.find("`" + d.entry + "`"), std::string::npos)
        << d.preset << " leaves out " << d.entry << ": presets/README.md must say so";
  }
}

// "file:line:col rule" of each violation of the built checker's report,
// and the scanned count.
std::string findings(const std::string& report_text) {
  Result<Report> report = gate::parse_report(report_text);
  if (!report.ok()) return "invalid report: " + report.error() + "\n" + report_text;
  std::string out;
  for (const std::string& e : report->errors) out += "error " + e + "\n";
  for (const Violation& v : report->violations) {
    out += v.file + ":" + std::to_string(v.line) + ":" + std::to_string(v.col) + " " + v.rule + "\n";
  }
  return out + "scanned " + std::to_string(report->scanned) + "\n";
}

TEST(Presets, ReportTheFaultsOfTheirStackNotTheServerFiles) {
  const bool have_jq = posix_system() && run_binary("/bin/sh", {"-c", "command -v jq"}, kFixtures).status == 0;
  struct Case {
    std::vector<std::string> presets;  // none: the built-in lists
    std::string app;
    std::string expected;
  };
  const Case cases[] = {
      // Built in: the route handler and the server action are reported, the
      // page's Prisma query is not.
      {{},
       "nextjs-app",
       "app/api/users/route.ts:4:22 raw-db-call-in-component\n"
       "app/users/actions.ts:5:9 raw-db-call-in-component\n"
       "components/UserCard.tsx:3:24 raw-global-io-in-component\nscanned 4\n"},
      {{"nextjs-app-router"}, "nextjs-app", "components/UserCard.tsx:3:24 raw-global-io-in-component\nscanned 2\n"},
      {{"nextjs-app-router", "data-prisma"},
       "nextjs-app",
       "app/users/page.tsx:1:1 banned-import-in-component\n"
       "app/users/page.tsx:5:23 raw-db-call-in-component\n"
       "components/UserCard.tsx:3:24 raw-global-io-in-component\nscanned 2\n"},
      // Built in, everything below a folder named `app` is presentation code,
      // build output included, and so is the tRPC router of lib/trpc/app/.
      {{},
       "nextjs-app-paths",
       ".next/server/app/users/page.js:1:49 raw-global-io-in-component\n"
       "app/users/_components/filters.ts:1:34 raw-global-io-in-component\n"
       "app/users/format.ts:1:42 raw-global-io-in-component\n"
       "app/users/use-users.ts:5:21 raw-global-io-in-component\n"
       "components/users/actions/DeleteDialog.tsx:3:33 raw-global-io-in-component\nscanned 6\n"},
      // The App Router presets take from an `app` folder its own files,
      // `_components/` and hooks: not app/users/format.ts, not the router.
      // The client modal in an `actions` folder is reported; build output is
      // not.
      {{"nextjs-app-router"},
       "nextjs-app-paths",
       "app/users/_components/filters.ts:1:34 raw-global-io-in-component\n"
       "app/users/use-users.ts:5:21 raw-global-io-in-component\n"
       "components/users/actions/DeleteDialog.tsx:3:33 raw-global-io-in-component\nscanned 3\n"},
      {{"nextjs-app-router", "data-prisma"},
       "nextjs-app-paths",
       "app/users/_components/filters.ts:1:34 raw-global-io-in-component\n"
       "app/users/use-users.ts:5:21 raw-global-io-in-component\n"
       "components/users/actions/DeleteDialog.tsx:3:33 raw-global-io-in-component\nscanned 3\n"},
      {{"nextjs-pages-router"},
       "nextjs-app-paths",
       "app/users/_components/filters.ts:1:34 raw-global-io-in-component\n"
       "app/users/use-users.ts:5:21 raw-global-io-in-component\n"
       "components/users/actions/DeleteDialog.tsx:3:33 raw-global-io-in-component\nscanned 3\n"},
      {{},
       "nextjs-pages",
       ".next/server/pages/users.js:1:1 banned-import-in-component\n"
       "pages/api/users.ts:1:1 banned-import-in-component\n"
       "pages/api/users.ts:5:19 raw-db-call-in-component\n"
       "pages/users.tsx:1:1 banned-import-in-component\nscanned 3\n"},
      {{"nextjs-pages-router"},
       "nextjs-pages",
       "containers/UserListContainer.ts:2:19 raw-global-io-in-component\n"
       "pages/users.tsx:1:1 banned-import-in-component\nscanned 2\n"},
      {{},
       "remix",
       "app/models/user.server.ts:4:10 raw-db-call-in-component\n"
       "app/routes/api.users.ts:4:30 raw-db-call-in-component\n"
       "app/routes/resources.user-menu.tsx:2:33 raw-global-io-in-component\n"
       "app/routes/users.tsx:5:21 raw-db-call-in-component\n"
       "app/search.client.ts:1:38 raw-global-io-in-component\n"
       "app/utils/format.ts:1:43 raw-global-io-in-component\nscanned 6\n"},
      // A `resources.*` route with a component is reported, as is a
      // `.client` module; app/utils/ and build/ are not presentation code.
      {{"remix-react-router"},
       "remix",
       "app/routes/resources.user-menu.tsx:2:33 raw-global-io-in-component\n"
       "app/routes/users.tsx:5:21 raw-db-call-in-component\n"
       "app/search.client.ts:1:38 raw-global-io-in-component\nscanned 3\n"},
      {{},
       "vite",
       "dist/components/UserList.js:1:1 banned-import-in-component\n"
       "src/api/client.tsx:3:59 raw-global-io-in-component\n"
       "src/components/UserList.tsx:1:1 banned-import-in-component\nscanned 3\n"},
      {{"vite-react-spa"},
       "vite",
       "src/components/UserList.tsx:1:1 banned-import-in-component\n"
       "src/routes/users.ts:2:17 raw-global-io-in-component\nscanned 2\n"},
      // Built in: a Prisma enum import and a tRPC client's .query() are
      // reported; the Prisma preset leaves both out, the other data presets
      // keep them.
      {{},
       "data",
       "components/RoleBadge.tsx:1:1 banned-import-in-component\n"
       "components/TrpcUsers.tsx:2:23 raw-db-call-in-component\nscanned 8\n"},
      {{"data-prisma"}, "data", "components/PrismaUsers.tsx:2:23 raw-db-call-in-component\nscanned 8\n"},
      // Drizzle's relational queries use findMany too.
      {{"data-drizzle"},
       "data",
       "components/DrizzleUsers.tsx:1:1 banned-import-in-component\n"
       "components/PrismaUsers.tsx:2:23 raw-db-call-in-component\n"
       "components/RoleBadge.tsx:1:1 banned-import-in-component\n"
       "components/TrpcUsers.tsx:2:23 raw-db-call-in-component\nscanned 8\n"},
      {{"data-kysely"},
       "data",
       "components/KyselyUsers.tsx:2:23 raw-db-call-in-component\n"
       "components/RoleBadge.tsx:1:1 banned-import-in-component\n"
       "components/TrpcUsers.tsx:2:23 raw-db-call-in-component\nscanned 8\n"},
      {{"data-typeorm"},
       "data",
       "components/RoleBadge.tsx:1:1 banned-import-in-component\n"
       "components/TrpcUsers.tsx:2:23 raw-db-call-in-component\n"
       "components/TypeormUsers.tsx:2:23 raw-db-call-in-component\nscanned 8\n"},
      {{"data-mongoose"},
       "data",
       "components/MongooseUsers.tsx:2:22 raw-db-call-in-component\n"
       "components/RoleBadge.tsx:1:1 banned-import-in-component\n"
       "components/TrpcUsers.tsx:2:23 raw-db-call-in-component\nscanned 8\n"},
      {{"data-supabase"},
       "data",
       "components/RoleBadge.tsx:1:1 banned-import-in-component\n"
       "components/SupabaseUsers.tsx:2:26 raw-db-call-in-component\n"
       "components/TrpcUsers.tsx:2:23 raw-db-call-in-component\nscanned 8\n"},
  };
  FixtureTree scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app + " with " + ::testing::PrintToString(c.presets));
    std::vector<std::string> args;
    if (c.presets.size() == 1) {
      args = {"--config", kPresets + "/" + c.presets[0] + ".json"};
    } else if (c.presets.size() > 1) {
      // Combined with the command that presets/README.md gives.
      if (!have_jq) continue;
      std::string readme = read_file(kPresets + "/README.md");
      size_t start = readme.find("jq -s '");
      ASSERT_NE(start, std::string::npos);
      std::string program = readme.substr(start, readme.find("' \\\n", start) + 1 - start);
      std::string command = program;
      for (const std::string& p : c.presets) command += " '" + kPresets + "/" + p + ".json'";
      RunOutput merged = run_binary("/bin/sh", {"-c", command + " > merged.json"}, scratch.root());
      ASSERT_EQ(merged.status, 0) << merged.err;
      args = {"--config", scratch.path("merged.json")};
    }
    args.push_back(".");
    RunOutput run = run_tessaron(args, kFixtures + "/" + c.app);
    ASSERT_EQ(run.status, 0);
    // The root "." gives "./" paths; the expectations leave it out.
    std::string got = findings(run.out);
    for (size_t at; (at = got.find("./")) != std::string::npos;) got.erase(at, 2);
    EXPECT_EQ(got, c.expected);
  }
  if (!have_jq) GTEST_SKIP() << "jq is not installed: the combined presets were not checked";
}

}  // namespace
}  // namespace tessaron::testing
