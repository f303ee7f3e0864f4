#pragma once
// The context of a finding, read from its file's path and syntax tree: is
// the file a client module, is the finding server code (a server module or
// inside a server function), is it an import the compiler erases. One
// reading for the gate and the language server; docs/policy.md lists what
// each class takes in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "detect/syntax/ast.h"
#include "gate/policy.h"

namespace tessaron::gate {

// Why the policy sets a finding aside; kShown when it does not.
enum class SetAsideClass : uint8_t { kShown, kRuleOff, kTypeOnly, kServerCode };

struct SourceContext {
  struct Range {
    uint32_t start = 0;
    uint32_t end = 0;
    std::string why;
  };
  // "use client" at the top: never server code.
  bool client = false;
  // Why the whole file is server code; empty when it is not.
  std::string server_module;
  // Server functions (exported loader, "use server" bodies...): the
  // outermost ones, by start, apart from each other.
  std::vector<Range> server_functions;
  // A route module made by a helper (`export const { loader } =
  // createRoute(...)`): all of it is server code but its default-exported
  // component.
  bool helper_route = false;
  std::vector<Range> components;
  // Starts of the import declarations the compiler erases, in order.
  std::vector<uint32_t> type_only_imports;
};

// Why the path alone makes a file server code (a route or metadata module,
// an API route, a `.server` module); empty when it does not. `path` is the
// report's path, with `/` between its segments.
std::string server_module_by_path(std::string_view path);

// The context of the file at `path` whose tree is `program`; `text` is the
// source the tree was parsed from.
SourceContext read_context(std::string_view path, std::string_view text, const Program& program);

// The class of a finding of `rule` at byte offset `offset` of its file
// under `policy`, with the words that say why (for a justification) in
// `why`. `context` is null when the file's tree could not be read: then
// only a rule turned off sets the finding aside.
SetAsideClass classify_finding(const SourceContext* context, const Policy& policy, std::string_view rule,
                               uint32_t offset, std::string& why);

}  // namespace tessaron::gate
