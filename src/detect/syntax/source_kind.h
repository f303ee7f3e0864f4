#pragma once
#include <string_view>

namespace tessaron {

enum class Language { kJavaScript, kTypeScript, kTypeScriptDeclaration };

// kScript (a plain script: no module syntax, no top-level return) is only
// asked for by the parse dev tool; paths never give it.
enum class ModuleKind { kUnambiguous, kModule, kCommonJs, kScript };

struct SourceKind {
  Language language = Language::kJavaScript;
  ModuleKind module_kind = ModuleKind::kModule;
  bool jsx = false;
};

// How the file at `path_text` is parsed, from its file name's extension; a
// name without one of the eight source extensions gives JavaScript, module,
// JSX off. Cannot fail.
SourceKind source_kind_for_path(std::string_view path_text);

}  // namespace tessaron
