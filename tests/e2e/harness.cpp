/*
 * Gives each test a private directory tree and runs the built binary on it. The constructor
 * creates the directory and keeps its path in root_; path() joins names to it, the members that
 * create files, directories and links go through path(), and the destructor removes the whole
 * tree. Paths are held as strings and converted by fs_path when the file system is called.
 */
#include "e2e/harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tessaron::testing {
namespace {

// A UTF-8 path as the file system calls take it (on Windows, not in the
// ANSI code page a plain std::string would be read in).
std::filesystem::path fs_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

FixtureTree::FixtureTree() {
  // A name no other run has: created, not found.
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "tessaron-e2e-";
    for (int i = 0; i < 6; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
    std::error_code ec;
    // create_directory returns false without an error when the name is taken, so true means this
    // call made it. Otherwise another name is drawn, up to 100 in all.
    if (std::filesystem::create_directory(base / name, ec)) {
      // "/"-separated on every system, as the tests join paths to it.
      root_ = utf8_of(base / name);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

FixtureTree::~FixtureTree() {
  // Error codes, not exceptions: a destructor that throws would end the test program.
  std::error_code ec;
  // Restore permissions a test may have taken away, so removal succeeds.
  for (auto it = std::filesystem::recursive_directory_iterator(fs_path(root_), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // permissions follows links, so changing one could touch a file outside the tree. A directory
    // gets its rights back before the increment steps into it.
    if (!it->is_symlink()) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ec);
    }
  }
  std::filesystem::remove_all(fs_path(root_), ec);
}

std::string FixtureTree::path(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

void FixtureTree::write(const std::string& relative, const std::string& content) const {
  std::filesystem::path p = fs_path(path(relative));
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps newlines as single bytes on Windows, so the file holds exactly the given
  // content.
  std::ofstream f(p, std::ios::binary);
  f << content;
  if (!f) throw std::runtime_error("cannot write " + path(relative));
}

void FixtureTree::mkdir(const std::string& relative) const {
  std::filesystem::create_directories(fs_path(path(relative)));
}

void FixtureTree::symlink(const std::string& target, const std::string& relative) const {
  std::filesystem::path p = fs_path(path(relative));
  std::filesystem::create_directories(p.parent_path());
  std::error_code ec;
  // The target is stored as given and resolved from the link's own directory: l2.tsx at
  // components/l1.tsx leads to components/l2.tsx. It need not exist.
  std::filesystem::create_symlink(target, p, ec);
  if (ec) throw std::runtime_error("symlink failed");
}

bool FixtureTree::symlink_if_possible(const std::string& target, const std::string& relative) const {
  std::filesystem::path p = fs_path(path(relative));
  std::filesystem::create_directories(p.parent_path());
  std::error_code ec;
  std::filesystem::create_symlink(target, p, ec);
  return !ec;
}

bool FixtureTree::case_sensitive() const {
  write(".case-probe", "");
  std::error_code ec;
  // The lower-case probe answers to its upper-case name only where case is ignored.
  const bool same = std::filesystem::exists(fs_path(path(".CASE-PROBE")), ec);
  std::filesystem::remove(fs_path(path(".case-probe")), ec);
  return !same;
}

RunOutput run_tessaron(const std::vector<std::string>& args, const std::string& cwd) {
  return run_binary(TESSARON_BIN, args, cwd);
}

std::string read_file(const std::string& path) {
  std::ifstream f(fs_path(path), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace tessaron::testing
