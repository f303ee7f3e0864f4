#include "lsp/doc_link.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include "lsp/uri.h"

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

// The real path of the running program; empty when the system does not say.
std::string own_executable() {
#if defined(__linux__)
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
#elif defined(__APPLE__)
  char buffer[PATH_MAX];
  uint32_t size = sizeof buffer;
  if (_NSGetExecutablePath(buffer, &size) != 0) return "";
  char real[PATH_MAX];
  if (::realpath(buffer, real) == nullptr) return "";
  return real;
#else
  return "";
#endif
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string find_rules_doc(std::string_view executable, std::string_view relative_doc_dir,
                           std::string_view installed_doc_dir, const std::function<bool(const std::string&)>& exists) {
  // Only a real (absolute) path says where the program is.
  if (executable.starts_with('/')) {
    const std::string_view folder = executable.substr(0, executable.rfind('/') + 1);
    std::string beside = std::string(folder) + std::string(relative_doc_dir) + "/rules.md";
    if (exists(beside)) return beside;
  }
  if (installed_doc_dir.starts_with('/')) {
    std::string installed = std::string(installed_doc_dir) + "/rules.md";
    if (exists(installed)) return installed;
  }
  return "";
}

const std::string& rules_doc_uri() {
  // Found once per process and never changed after.
  static const std::string uri = [] {
    std::string path = find_rules_doc(own_executable(), TESSARON_DOC_FROM_BIN, TESSARON_DOC_DIR, is_regular_file);
    if (path.empty()) return std::string();
#if defined(__linux__) || defined(__APPLE__)
    // "bin/../share" as written; the folder is real, so it is resolved.
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) != nullptr) path = real;
#endif
    return path_to_file_uri(path);
  }();
  return uri;
}

}  // namespace tessaron::lsp
