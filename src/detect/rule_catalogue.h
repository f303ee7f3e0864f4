#pragma once
// The checker's four rules, declared once. Every reader takes its texts
// from here: the rule pass (id, severity, message), and the companions that
// describe a rule to people (short and full description, help, the
// documentation anchor). A new rule starts with one line below.
//
// Columns: enum name, id, severity, what its findings reach, message
// before the matched name, message after it, short description, full
// description (SARIF), help text (editors), documentation anchor within
// docs/rules.md.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessaron {

// clang-format off
#define TESSARON_RULES(X)                                                                             \
  X(BannedImport, "banned-import-in-component", "high", kDataStore,                                   \
    "presentation file imports data/transport module `", "` \xE2\x80\x94 route through a service layer", \
    "Presentation file imports a data store or HTTP client module",                                   \
    "A component, page or view imports a database or HTTP client module (such as pg, "                \
    "@prisma/client or axios). Presentation code should reach data through a service layer.",         \
    "Move the data access into a service or repository module and import that instead.",              \
    "banned-import-in-component")                                                                     \
  X(RawDbCall, "raw-db-call-in-component", "high", kDataStore, "direct `.",                           \
    "(...)` data call in presentation file \xE2\x80\x94 move to a repository/service",                \
    "Presentation file calls a data method directly",                                                 \
    "A component, page or view calls a data method such as query, execute or $queryRaw "              \
    "directly. Presentation code should reach data through a service layer.",                         \
    "Call a repository or service function that runs the query instead.",                             \
    "raw-db-call-in-component")                                                                       \
  X(InlineQuery, "inline-query-in-component", "medium", kDataStore, "inline `",                       \
    "`...`` query in presentation file \xE2\x80\x94 keep SQL in the data layer",                      \
    "Presentation file holds an inline SQL query",                                                    \
    "A component, page or view holds a query written as a tagged template (sql`...`). Queries "       \
    "belong in a data-access layer.",                                                                 \
    "Move the query into the data-access layer and call it from there.",                              \
    "inline-query-in-component")                                                                      \
  X(RawGlobalIo, "raw-global-io-in-component", "high", kNetwork, "direct `",                          \
    "(...)` in presentation file \xE2\x80\x94 wrap transport in a service/API client",                \
    "Presentation file calls a global transport function",                                            \
    "A component, page or view calls a global transport function such as fetch or "                   \
    "XMLHttpRequest directly, unless the file declares that name itself. Requests belong in a "       \
    "service layer.",                                                                                 \
    "Wrap the request in a service or API client module and call that instead.",                      \
    "raw-global-io-in-component")
// clang-format on

enum class RuleId : unsigned char {
#define TESSARON_RULE_ENUM(name, id, severity, reach, before, after, short_text, full_text, help, anchor) k##name,
  TESSARON_RULES(TESSARON_RULE_ENUM)
#undef TESSARON_RULE_ENUM
};

// What a rule's findings reach past the service layer: the HTML report
// ranks folders by findings that reach a data store.
enum class Reach : unsigned char { kDataStore, kNetwork };

struct RuleInfo {
  std::string_view id;
  std::string_view severity;  // "high" or "medium"
  Reach reach;
  // The message is `before`, the matched name, then `after`.
  std::string_view before;
  std::string_view after;
  std::string_view short_text;
  std::string_view full_text;
  std::string_view help;
  // The rule's section in docs/rules.md.
  std::string_view anchor;
};

inline constexpr std::array kRuleCatalogue = {
#define TESSARON_RULE_INFO(name, id, severity, reach, before, after, short_text, full_text, help, anchor) \
  RuleInfo{id, severity, Reach::reach, before, after, short_text, full_text, help, anchor},
    TESSARON_RULES(TESSARON_RULE_INFO)
#undef TESSARON_RULE_INFO
};

inline constexpr const RuleInfo& rule_info(RuleId rule) { return kRuleCatalogue[static_cast<size_t>(rule)]; }

// The catalogue entry with this id; null for an id the checker does not have.
const RuleInfo* find_rule(std::string_view id);

// The rule's message for the name the finding matched.
std::string rule_message(const RuleInfo& rule, std::string_view name);

}  // namespace tessaron
