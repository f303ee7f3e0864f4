#pragma once
// Helpers for the parser's table tests: parse a source and describe the
// outcome in one string.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "detect/syntax/arena.h"
#include "detect/syntax/dump.h"
#include "detect/syntax/parser.h"

namespace tessaron::testing {

inline constexpr SourceKind kScriptKind{Language::kJavaScript, ModuleKind::kUnambiguous, false};
inline constexpr SourceKind kJsxKind{Language::kJavaScript, ModuleKind::kUnambiguous, true};
inline constexpr SourceKind kModuleKind{Language::kJavaScript, ModuleKind::kModule, false};
inline constexpr SourceKind kTsKind{Language::kTypeScript, ModuleKind::kUnambiguous, false};
inline constexpr SourceKind kTsxKind{Language::kTypeScript, ModuleKind::kUnambiguous, true};
inline constexpr SourceKind kDtsKind{Language::kTypeScriptDeclaration, ModuleKind::kUnambiguous, false};

// The dump of the program's statements, without the "(Program [" "])"
// around them; "gave up: <message>" when the parser gave up.
inline std::string dump_statements(std::string_view source, SourceKind kind = kScriptKind) {
  Arena arena;
  ParseResult r = parse(arena, source, {.kind = kind});
  if (r.gave_up) return "gave up: " + std::string(r.diagnostics.at(0).message);
  std::string out;
  for (const Node* s : r.program->body) {
    if (!out.empty()) out += ' ';
    out += dump_tree(s, source);
  }
  return out;
}

// "ok", "gave up: <message>" or the first diagnostic's message.
inline std::string outcome(std::string_view source, SourceKind kind = kScriptKind) {
  Arena arena;
  ParseResult r = parse(arena, source, {.kind = kind});
  if (r.gave_up) return "gave up: " + std::string(r.diagnostics.at(0).message);
  if (!r.diagnostics.empty()) return std::string(r.diagnostics[0].message);
  return "ok";
}

// One row of a source -> dump table.
struct DumpCase {
  std::string_view source;
  std::string_view dump;
};

// Checks every row of `cases`, naming the failing source.
inline void expect_dumps(std::span<const DumpCase> cases, SourceKind kind = kScriptKind) {
  for (const DumpCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(dump_statements(c.source, kind), c.dump);
  }
}

}  // namespace tessaron::testing
