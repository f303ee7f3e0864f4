#include "lsp/doc_link.h"

#include "lsp/uri.h"
#include "platform/paths.h"
#include "platform/process.h"

// Set by the build: the documentation folder relative to the programs'
// folder, and the configured one.
#ifndef TESSARON_DOC_FROM_BIN
#define TESSARON_DOC_FROM_BIN "../share/doc/tessaron"
#endif
#ifndef TESSARON_DOC_DIR
#define TESSARON_DOC_DIR "/usr/local/share/doc/tessaron"
#endif

namespace tessaron::lsp {
namespace {

bool is_regular_file(const std::string& path) { return platform::is_regular_file(path); }

}  // namespace

std::string find_rules_doc(std::string_view executable, std::string_view relative_doc_dir,
                           std::string_view installed_doc_dir, const std::function<bool(const std::string&)>& exists) {
  // Only a real (absolute) path says where the program is.
  if (platform::is_absolute_path(executable)) {
    const std::string_view folder = executable.substr(0, executable.rfind('/') + 1);
    std::string beside = std::string(folder) + std::string(relative_doc_dir) + "/rules.md";
    if (exists(beside)) return beside;
  }
  if (platform::is_absolute_path(installed_doc_dir)) {
    std::string installed = std::string(installed_doc_dir) + "/rules.md";
    if (exists(installed)) return installed;
  }
  return "";
}

const std::string& rules_doc_uri() {
  // Found once per process and never changed after.
  static const std::string uri = [] {
    std::string path =
        find_rules_doc(platform::own_executable(), TESSARON_DOC_FROM_BIN, TESSARON_DOC_DIR, is_regular_file);
    if (path.empty()) return std::string();
    // "bin/../share" as written; the folder is real, so it is resolved.
    if (std::optional<std::string> real = platform::real_path(path)) path = *real;
    return path_to_file_uri(path);
  }();
  return uri;
}

}  // namespace tessaron::lsp
