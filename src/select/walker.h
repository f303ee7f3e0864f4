#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dir.h"

namespace tessaron {

// An entry's own type; a symbolic link is never looked through.
using EntryType = platform::EntryType;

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

// Where to open the current entry: by its name in a directory the walker
// holds open, or by its whole path.
using EntryLocation = platform::Place;

// A depth-first walk of one root on the platform's folder calls.
//
// The root comes first, then the tree below it, each directory before its
// contents, the entries of a directory in the order the system lists them.
// Symbolic links below the root are yielded but never entered; a root that
// is a link to a directory is entered (the root entry itself is still the
// link). There is no depth limit and no recursion: the walk keeps a stack of
// directories. Anything that cannot be examined, opened or listed is passed
// over and the walk goes on with the rest.
//
// A directory is listed whole when it is entered (into a buffer reused from
// directory to directory), and its handle is kept to open its entries by
// name. At most kMaxOpenDirs directory handles are open at once: before a
// further directory is opened, the handle of the oldest open one is closed.
// The order does not change.
// Entries are opened by name relative to their directory's handle, so paths
// longer than the system takes in one piece are walked and read too. A
// directory whose handle was closed is opened again when one of its
// entries is to be opened: by its path, or past the length the system
// takes, from its child's handle (its ".."), so that a walk of any depth
// opens each directory a bounded number of times.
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
  // Directories opened so far, each listing and each opening again counted.
  size_t dir_opens() const { return dir_opens_; }

 private:
  struct Frame;

  bool start(WalkEntry& entry);
  void enter_directory(bool is_root);
  void close_oldest();
  void leave_directory();
  platform::DirHandle reopen_top();
  void fill(WalkEntry& entry, size_t name_start, EntryType type, size_t depth);

  std::string root_;
  std::string path_;  // the path of the entry last yielded
  // frames_[0, depth_) are the directories being walked; those past it are
  // kept for the memory they hold.
  std::vector<Frame> frames_;
  size_t depth_ = 0;
  std::vector<char> listing_;  // the listing's scratch buffer
  bool started_ = false;
  bool enter_next_ = false;  // the entry last yielded is a directory to enter
  bool enter_as_root_ = false;
  size_t open_dirs_ = 0;
  size_t read_ahead_entries_ = 0;
  size_t dir_opens_ = 0;
};

}  // namespace tessaron
