#pragma once
// End-to-end helpers: build a fixture tree in a fresh temporary directory,
// run a built binary on it and capture everything it says.

#include <string>
#include <vector>

namespace tessaron::testing {

// A temporary directory removed (with everything below it) on destruction.
class FixtureTree {
 public:
  FixtureTree();
  ~FixtureTree();
  FixtureTree(const FixtureTree&) = delete;  // owns the directory
  FixtureTree& operator=(const FixtureTree&) = delete;

  const std::string& root() const { return root_; }
  // Absolute path of `relative` inside the tree.
  std::string path(const std::string& relative) const;
  // Writes `content` at `relative`, creating parent directories.
  void write(const std::string& relative, const std::string& content) const;
  void mkdir(const std::string& relative) const;
  // Creates a symbolic link at `relative` whose target text is `target`.
  void symlink(const std::string& target, const std::string& relative) const;
  // The same where the system lets this process make links (Windows often
  // does not); false when no link was made.
  bool symlink_if_possible(const std::string& target, const std::string& relative) const;
  // Whether the tree's file system tells names apart by case alone.
  bool case_sensitive() const;

 private:
  std::string root_;
};

struct RunOutput {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

// Runs `binary` with `args` in the working directory `cwd`, `input` on its
// standard input (closed after the last byte; at once when empty), and
// waits for it.
RunOutput run_binary(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& input = "");

// run_binary on the built tessaron.
RunOutput run_tessaron(const std::vector<std::string>& args, const std::string& cwd);

// The whole content of the file at `path` (empty when it cannot be read).
std::string read_file(const std::string& path);

// What this system says when a folder is read as a file: "Is a directory
// (os error 21)" on POSIX systems, where reading fails; "Permission denied
// (os error 13)" on Windows, where opening does.
std::string directory_read_error();

// Whether the tests run on a POSIX system, with its shell, its tools (jq,
// chromium) and its devices (/dev/full).
bool posix_system();

}  // namespace tessaron::testing
