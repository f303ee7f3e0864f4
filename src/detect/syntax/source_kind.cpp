/*
 * Picks language, module kind and JSX setting by comparing the last extension of the file name,
 * case-sensitively, with eight known ones; a name that matches none gets the fallback.
 */
#include "detect/syntax/source_kind.h"

namespace tessaron {

SourceKind source_kind_for_path(std::string_view path_text) {
  SourceKind fallback{Language::kJavaScript, ModuleKind::kModule, false};
  size_t slash = path_text.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path_text : path_text.substr(slash + 1);
  if (name.empty() || name == "..") return fallback;
  size_t dot = name.rfind('.');
  // A dot at index 0 starts a hidden name, not an extension, so `.ts` gets the fallback.
  if (dot == std::string_view::npos || dot == 0) return fallback;
  std::string_view ext = name.substr(dot + 1);

  SourceKind kind;
  if (ext == "js") {
    kind = {Language::kJavaScript, ModuleKind::kUnambiguous, false};
  } else if (ext == "mjs") {
    kind = {Language::kJavaScript, ModuleKind::kModule, false};
  } else if (ext == "cjs") {
    kind = {Language::kJavaScript, ModuleKind::kCommonJs, false};
  } else if (ext == "jsx") {
    kind = {Language::kJavaScript, ModuleKind::kUnambiguous, true};
  } else if (ext == "ts") {
    kind = {Language::kTypeScript, ModuleKind::kUnambiguous, false};
    // ".d." anywhere but at the very start of the name.
    size_t d = name.find(".d.", 1);
    if (d != std::string_view::npos) kind.language = Language::kTypeScriptDeclaration;
  } else if (ext == "mts" || ext == "cts") {
    kind = {Language::kTypeScript, ext == "mts" ? ModuleKind::kModule : ModuleKind::kCommonJs, false};
    // Both extensions are four characters with their dot, so `a.d.mts` leaves the stem `a.d`, a
    // declaration file. The size test keeps `.d.mts`, whose stem is just `.d`, as plain
    // TypeScript; `a.d.css.mts` is plain too, unlike `a.d.css.ts` above.
    std::string_view stem = name.substr(0, name.size() - 4);
    if (stem.size() > 2 && stem.substr(stem.size() - 2) == ".d") {
      kind.language = Language::kTypeScriptDeclaration;
    }
  } else if (ext == "tsx") {
    kind = {Language::kTypeScript, ModuleKind::kUnambiguous, true};
  } else {
    return fallback;
  }
  return kind;
}

}  // namespace tessaron
