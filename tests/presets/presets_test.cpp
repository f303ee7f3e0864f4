// The shipped presets (presets/*.json): each parses with the checker's own
// reader, keeps every built-in entry of the lists it sets, and on a small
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

const std::vector<std::string>& list_of(const Config& c, size_t i) {
  const std::vector<std::string>* lists[] = {&c.presentation_globs, &c.exempt_globs, &c.banned_modules,
                                             &c.db_methods,         &c.query_tags,   &c.global_calls};
  return *lists[i];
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
        EXPECT_NE(std::find(listed.begin(), listed.end(), entry), listed.end())
            << kConfigKeys[i] << " lost the built-in entry " << entry;
      }
      std::vector<std::string> sorted = listed;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << kConfigKeys[i];
    }
    EXPECT_EQ(set, 2u);
    if (!raw->lists[1].empty()) {
      EXPECT_NE(std::find(raw->lists[1].begin(), raw->lists[1].end(), "**/node_modules/**"), raw->lists[1].end());
    }
    EXPECT_NE(readme.find("`" + name + ".json`"), std::string::npos) << "not described in presets/README.md";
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
      {{},
       "nextjs-pages",
       "pages/api/users.ts:1:1 banned-import-in-component\n"
       "pages/api/users.ts:5:19 raw-db-call-in-component\n"
       "pages/users.tsx:1:1 banned-import-in-component\nscanned 2\n"},
      {{"nextjs-pages-router"},
       "nextjs-pages",
       "containers/UserListContainer.ts:2:19 raw-global-io-in-component\n"
       "pages/users.tsx:1:1 banned-import-in-component\nscanned 2\n"},
      {{},
       "remix",
       "app/models/user.server.ts:4:10 raw-db-call-in-component\n"
       "app/routes/api.users.ts:4:30 raw-db-call-in-component\n"
       "app/routes/users.tsx:5:21 raw-db-call-in-component\nscanned 3\n"},
      {{"remix-react-router"}, "remix", "app/routes/users.tsx:5:21 raw-db-call-in-component\nscanned 1\n"},
      {{},
       "vite",
       "src/api/client.tsx:3:59 raw-global-io-in-component\n"
       "src/components/UserList.tsx:1:1 banned-import-in-component\nscanned 2\n"},
      {{"vite-react-spa"},
       "vite",
       "src/components/UserList.tsx:1:1 banned-import-in-component\n"
       "src/routes/users.ts:2:17 raw-global-io-in-component\nscanned 2\n"},
      {{}, "data", "scanned 6\n"},
      {{"data-prisma"}, "data", "components/PrismaUsers.tsx:2:23 raw-db-call-in-component\nscanned 6\n"},
      // Drizzle's relational queries use findMany too.
      {{"data-drizzle"},
       "data",
       "components/DrizzleUsers.tsx:1:1 banned-import-in-component\n"
       "components/PrismaUsers.tsx:2:23 raw-db-call-in-component\nscanned 6\n"},
      {{"data-kysely"}, "data", "components/KyselyUsers.tsx:2:23 raw-db-call-in-component\nscanned 6\n"},
      {{"data-typeorm"}, "data", "components/TypeormUsers.tsx:2:23 raw-db-call-in-component\nscanned 6\n"},
      {{"data-mongoose"}, "data", "components/MongooseUsers.tsx:2:22 raw-db-call-in-component\nscanned 6\n"},
      {{"data-supabase"}, "data", "components/SupabaseUsers.tsx:2:26 raw-db-call-in-component\nscanned 6\n"},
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
