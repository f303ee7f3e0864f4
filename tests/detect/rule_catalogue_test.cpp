// The rule catalogue: ids are unique and found back by find_rule, and each
// documentation anchor names a section of docs/rules.md, where editors link.
#include "detect/rule_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace tessaron {
namespace {

TEST(RuleCatalogue, IdsAreUniqueAndEachAnchorIsASectionOfTheRulesPage) {
  std::ifstream file(std::string(TESSARON_SOURCE_DIR) + "/docs/rules.md");
  std::stringstream page;
  page << file.rdbuf();
  std::set<std::string_view> ids;
  for (const RuleInfo& rule : kRuleCatalogue) {
    EXPECT_TRUE(ids.insert(rule.id).second) << rule.id;
    EXPECT_EQ(find_rule(rule.id), &rule);
    EXPECT_TRUE(rule.severity == "high" || rule.severity == "medium") << rule.id;
    EXPECT_NE(page.str().find("\n## " + std::string(rule.anchor) + "\n"), std::string::npos) << rule.anchor;
  }
  EXPECT_EQ(find_rule("no-such-rule"), nullptr);
  EXPECT_EQ(rule_message(rule_info(RuleId::kRawDbCall), "query"),
            "direct `.query(...)` data call in presentation file \xE2\x80\x94 move to a repository/service");
}

}  // namespace
}  // namespace tessaron
