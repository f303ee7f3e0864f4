// Which files the built-in glob lists select, seen through the binary: the
// scanned count of the report.
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace tessaron::testing {
namespace {

std::string report_with_scanned(int scanned) {
  return "{\"violations\":[],\"scanned\":" + std::to_string(scanned) + ",\"errors\":[]}\n";
}

TEST(GlobE2E, BuiltInListsSelectPresentationFilesThatAreNotExempt) {
  FixtureTree tree;
  const std::string clean = "export const x = 1;\n";
  for (const char* path : {
           "web/src/components/UserList.tsx",       // presentation
           "web/src/App.tsx",                       // presentation by extension
           "web/src/ui/Thing.js",                   // presentation
           "web/src/views/x.mjs",                   // presentation
           "web/src/components/Button.test.tsx",    // exempt: a test
           "web/src/a.test.helpers/B.tsx",          // exempt: ".test." in a directory
           "web/src/pages/services/api.ts",         // exempt: services
           "web/node_modules/lib/components/a.js",  // exempt: node_modules
           "web/src/mycomponents/x.ts",             // not presentation
           "web/src/components/notes.md",           // not a source file
       }) {
    tree.write(path, clean);
  }
  // Not presentation: case counts (where the file system can hold both).
  if (tree.case_sensitive()) tree.write("web/src/Components/Up.ts", clean);
  struct Case {
    std::string root;
    int scanned;
  };
  const Case cases[] = {
      {".", 4},
      {"./web", 4},
      {"web/src/components", 1},  // the root itself holds the "components" component
      {"web/src/mycomponents", 0},
      {"web/src/views/x.mjs", 1},  // a file as the root
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    const RunOutput r = run_tessaron({c.root}, tree.root());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, report_with_scanned(c.scanned));
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
}  // namespace tessaron::testing
