#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// An entry's own type; a symbolic link is never looked through.
enum class EntryType : uint8_t { kRegular, kDirectory, kSymlink, kOther };

// One entry of a walk. The views stay valid until the next call of next().
struct WalkEntry {
  // The root text as written, then the components below it joined by "/".
  std::string_view path;
  // The last component: the entry's own name (for the root, the text after
  // its last "/").
  std::string_view name;
  EntryType type = EntryType::kOther;
  size_t depth = 0;  // 0 for the root
};

// Where to open the current entry: relative to `dir_fd` (a directory the
// walker holds open, or AT_FDCWD) under the NUL-terminated `path`.
struct EntryLocation {
  int dir_fd;
  const char* path;
};

// A depth-first walk of one root on plain POSIX directory calls.
//
// The root comes first, then the tree below it, each directory before its
// contents, the entries of a directory in the order the system lists them.
// Symbolic links below the root are yielded but never entered; a root that
// is a link to a directory is entered (the root entry itself is still the
// link). There is no depth limit and no recursion: the walk keeps a stack of
// directories. Anything that cannot be examined, opened or listed is passed
// over and the walk goes on with the rest.
//
// A directory is listed whole when it is entered (getdents64 into a buffer
// reused from directory to directory), and its handle is kept to open its
// entries by name. At most kMaxOpenDirs directory handles are open at once:
// before a further directory is opened, the handle of the oldest open one
// is closed. The order does not change.
// Entries are opened by name relative to their directory's handle, so paths
// longer than the system takes in one piece are walked and read too.
class Walker {
 public:
  static constexpr size_t kMaxOpenDirs = 10;

  explicit Walker(std::string_view root);
  ~Walker();
  Walker(const Walker&) = delete;  // owns directory handles
  Walker& operator=(const Walker&) = delete;

  // Fills `entry` with the next entry; false once the walk is over.
  bool next(WalkEntry& entry);

  // The directory last returned by next() is not entered: nothing below it
  // is listed or yielded.
  void skip_directory() { enter_next_ = false; }

  // How to open the entry last returned by next(): by its name in its
  // parent directory (the root by its text). A parent whose handle was
  // closed early is opened again for this, counted among the open handles.
  EntryLocation locate();

  // Directory handles open right now (never more than kMaxOpenDirs).
  size_t open_dirs() const { return open_dirs_; }
  // Entries still to come from directories whose handles were closed early.
  size_t read_ahead_entries() const { return read_ahead_entries_; }

 private:
  struct Frame;

  bool start(WalkEntry& entry);
  void enter_directory(bool is_root);
  bool list(int fd, Frame& frame);
  void close_oldest();
  int reopen_top() const;
  void fill(WalkEntry& entry, size_t name_start, EntryType type, size_t depth);

  std::string root_;
  std::string path_;  // the path of the entry last yielded
  // frames_[0, depth_) are the directories being walked; those past it are
  // kept for the memory they hold.
  std::vector<Frame> frames_;
  size_t depth_ = 0;
  std::vector<char> listing_;  // getdents64's buffer
  bool started_ = false;
  bool enter_next_ = false;  // the entry last yielded is a directory to enter
  bool enter_as_root_ = false;
  size_t open_dirs_ = 0;
  size_t read_ahead_entries_ = 0;
};

}  // namespace tessaron
