/*
 * Finds a rule by a linear scan of the constant catalogue, into which the returned pointer refers,
 * and joins messages in a string sized beforehand.
 */
#include "detect/rule_catalogue.h"

namespace tessaron {

const RuleInfo* find_rule(std::string_view id) {
  for (const RuleInfo& rule : kRuleCatalogue) {
    if (rule.id == id) return &rule;
  }
  return nullptr;
}

std::string rule_message(const RuleInfo& rule, std::string_view name) {
  std::string message;
  message.reserve(rule.before.size() + name.size() + rule.after.size());
  message += rule.before;
  message += name;
  message += rule.after;
  return message;
}

}  // namespace tessaron
