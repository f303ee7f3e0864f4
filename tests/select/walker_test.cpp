#include "select/walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "common/read_file.h"
#include "e2e/harness.h"
#include "select/path_text.h"

namespace tessaron {
namespace {

using tessaron::testing::FixtureTree;
using Walked = std::vector<std::pair<std::string, EntryType>>;

// One entry is refilled by each call to next, so its path is copied into a string of its own
// before the loop goes on. A root that yields nothing gives an empty list.
Walked walk_all(const std::string& root) {
  Walked out;
  Walker walker(root);
  WalkEntry entry;
  while (walker.next(entry)) out.emplace_back(std::string(entry.path), entry.type);
  return out;
}

// Uses lstat rather than stat, so that a link is reported as kSymlink and not as the type of its
// target.
EntryType lstat_type(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) ADD_FAILURE() << "lstat " << path;
  if (S_ISREG(st.st_mode)) return EntryType::kRegular;
  if (S_ISDIR(st.st_mode)) return EntryType::kDirectory;
  if (S_ISLNK(st.st_mode)) return EntryType::kSymlink;
  return EntryType::kOther;
}

// The plain recursive walk the walker must agree with: every directory kept
// open while its subdirectories are walked, entries in the system's order.
// Only used on the test's own trees, whose depth is known.
void reference_walk(const std::string& dir_path, Walked& out) {
  DIR* dir = ::opendir(dir_path.c_str());
  // In a void helper a failed ASSERT leaves just this call; the callers carry on and the test is
  // still marked as failed.
  ASSERT_NE(dir, nullptr) << dir_path;
  while (const dirent* d = ::readdir(dir)) {
    std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir_path + (dir_path.back() == '/' ? "" : "/") + name;
    EntryType type = lstat_type(path);
    // The directory is recorded before its contents are, and those contents come before its next
    // sibling. The walker's output is compared with exactly this order.
    out.emplace_back(path, type);
    if (type == EntryType::kDirectory) reference_walk(path, out);
  }
  ::closedir(dir);
}

// Returns 0 when the listing cannot be opened, which the deep-tree test takes as a reason to skip.
// Otherwise it counts while its own handle is still open, hence the one taken off at the end.
size_t open_fd_count() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return 0;
  size_t n = 0;
  while (const dirent* d = ::readdir(dir)) {
    // Descriptor entries are plain numbers; this leaves out "." and "..".
    if (d->d_name[0] != '.') ++n;
  }
  ::closedir(dir);
  return n - 1;  // the listing's own descriptor
}

// The text names the file's own path, so opening a file of the same name in the wrong directory
// shows up as a content mismatch.
std::string file_content(const std::string& relative) { return "// " + relative + "\n"; }

// A chain of directories deeper than the handle limit; every level holds
// files, a few small directories and the next level. The next level is made
// in the middle of its siblings, and names differ from level to level, so
// that whether the system lists by creation, by its reverse or by a hash of
// the name, some siblings are left over when a directory is read ahead.
void build_deep_tree(const FixtureTree& tree, int depth) {
  std::string level = "top";
  tree.mkdir(level);
  for (int d = 0; d < depth; ++d) {
    const std::string tag = std::to_string(d);
    for (int f = 0; f < 12; ++f) {
      // The next level is made after files 0 to 5 and before files 6 to 11.
      if (f == 6) tree.mkdir(level + "/d" + tag);
      std::string rel = level + "/f" + tag + "_" + std::to_string(f) + ".ts";
      tree.write(rel, file_content(rel));
    }
    for (int s = 0; s < 5; ++s) {
      for (int f = 0; f < 2; ++f) {
        // Nothing here makes the small directory first; the write has to create it along with the
        // file.
        std::string rel = level + "/s" + tag + "_" + std::to_string(s) + "/g" + std::to_string(f) + ".js";
        tree.write(rel, file_content(rel));
      }
    }
    level += "/d" + tag;
  }
  // The directory for this file was made in the last pass of the loop, so the chain has depth + 1
  // directories, and the deepest holds this one file.
  tree.write(level + "/last.ts", file_content(level + "/last.ts"));
}

TEST(Walker, DeepTreeKeepsOrderWithAtMostTenOpenDirectories) {
  if (open_fd_count() == 0) GTEST_SKIP() << "no /proc/self/fd to count descriptors";
  FixtureTree tree;
  constexpr int kDepth = 16;
  build_deep_tree(tree, kDepth);
  const std::string root = tree.path("top");

  Walked expected{{root, EntryType::kDirectory}};
  reference_walk(root, expected);

  const size_t baseline = open_fd_count();
  size_t most_open = 0;
  size_t files_read = 0;
  Walked got;
  std::string buffer;
  {
    Walker walker(root);
    WalkEntry entry;
    while (walker.next(entry)) {
      got.emplace_back(std::string(entry.path), entry.type);
      size_t open_now = open_fd_count() - baseline;
      EXPECT_EQ(open_now, walker.open_dirs());
      most_open = std::max(most_open, open_now);
      if (entry.type == EntryType::kRegular) {
        // Every file opens where the walker says, whether its directory is
        // still open or was read ahead and closed.
        EntryLocation at = walker.locate();
        auto text = read_listed_file(at, buffer);
        ASSERT_TRUE(text.ok()) << entry.path << ": " << text.error();
        EXPECT_EQ(*text, file_content(std::string(entry.path).substr(tree.root().size() + 1)));
        ++files_read;
      }
    }
    EXPECT_GT(walker.read_ahead_entries(), 0u);
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(files_read, size_t{kDepth} * 22 + 1);
  EXPECT_EQ(most_open, Walker::kMaxOpenDirs);
  EXPECT_EQ(open_fd_count(), baseline);  // nothing left open after the walk
}

// Paths of this test outgrow what the system takes in one piece, so the tree
// is made, listed and removed a directory at a time.
// Level names differ so that a hashed listing does not put the next level
// last everywhere (then nothing would be left to read ahead).
constexpr int kLongDepth = 40;
// The letter repeats after 26 levels: depth 0 and depth 26 both give 200 times "a". The length
// also sets directories apart from the short file names.
std::string long_name(int depth) { return std::string(200, static_cast<char>('a' + depth % 26)); }
const char* const kLongFiles[] = {"a.ts", "m.ts", "y.ts", "z.ts"};

// Works relative to an open directory, so each system call sees a single name and never the long
// path. At each depth below kLongDepth the subdirectory is made after a.ts and m.ts and before
// y.ts and z.ts; the directory at kLongDepth holds files alone.
void build_long_tree(int dir_fd, int depth) {
  for (const char* name : kLongFiles) {
    if (name[0] == 'y' && depth < kLongDepth) {
      std::string next = long_name(depth);
      ASSERT_EQ(::mkdirat(dir_fd, next.c_str(), 0755), 0);
      int sub = ::openat(dir_fd, next.c_str(), O_RDONLY | O_DIRECTORY);
      ASSERT_GE(sub, 0);
      build_long_tree(sub, depth + 1);
      ::close(sub);
    }
    int fd = ::openat(dir_fd, name, O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The depth is part of the text because the four file names are the same at each level: a.ts
    // directly under the root holds "0a.ts".
    std::string text = std::to_string(depth) + name;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }
}

// The depth_left argument bounds the recursion. It starts at 41 for the root and is 1 in the
// deepest directory, so the check passes throughout the intended tree and stops a runaway descent.
void reference_walk_at(int dir_fd, const std::string& dir_path, int depth_left, Walked& out) {
  ASSERT_GT(depth_left, 0);
  // Opening "." gives a separate descriptor with its own listing position. The stream takes it
  // over and closedir closes it, while dir_fd stays open for the caller.
  DIR* dir = ::fdopendir(::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY));
  ASSERT_NE(dir, nullptr);
  while (const dirent* d = ::readdir(dir)) {
    std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    // Directory names here are 200 characters long and file names 4, so the type can be told
    // without asking the system.
    bool is_dir = name.size() == 200;
    out.emplace_back(dir_path + "/" + name, is_dir ? EntryType::kDirectory : EntryType::kRegular);
    if (is_dir) {
      int sub = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY);
      reference_walk_at(sub, dir_path + "/" + name, depth_left - 1, out);
      ::close(sub);
    }
  }
  ::closedir(dir);
}

// Goes to the bottom first, since a directory can be removed only once it is empty. Failures to
// unlink are ignored, so a partly built tree can be cleared too. The directory behind the first
// dir_fd itself stays.
void remove_long_tree(int dir_fd, int depth) {
  if (depth > kLongDepth) return;
  std::string next = long_name(depth);
  int sub = ::openat(dir_fd, next.c_str(), O_RDONLY | O_DIRECTORY);
  if (sub >= 0) {
    remove_long_tree(sub, depth + 1);
    ::close(sub);
    ::unlinkat(dir_fd, next.c_str(), AT_REMOVEDIR);
  }
  for (const char* name : kLongFiles) ::unlinkat(dir_fd, name, 0);
}

TEST(Walker, PathsLongerThanTheSystemTakesAtOnce) {
  FixtureTree tree;
  tree.mkdir("long");
  const std::string root = tree.path("long");
  int root_fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(root_fd, 0);
  build_long_tree(root_fd, 0);
  Walked expected{{root, EntryType::kDirectory}};
  reference_walk_at(root_fd, root, kLongDepth + 1, expected);
  size_t longest = 0;
  for (const auto& walked : expected) longest = std::max(longest, walked.first.size());
  ASSERT_GT(longest, size_t{PATH_MAX});

  Walked got;
  size_t files_read = 0;
  std::string buffer;
  {
    Walker walker(root);
    WalkEntry entry;
    while (walker.next(entry)) {
      got.emplace_back(std::string(entry.path), entry.type);
      EXPECT_LE(walker.open_dirs(), Walker::kMaxOpenDirs);
      if (entry.type != EntryType::kRegular) continue;
      // Files deep down are read whether their directory still has its
      // handle or was read ahead.
      EntryLocation at = walker.locate();
      auto text = read_listed_file(at, buffer);
      if (!text) {  // no ASSERT: the tree must still be removed by hand
        ADD_FAILURE() << "depth " << entry.depth << ": " << text.error();
        continue;
      }
      EXPECT_EQ(*text, std::to_string(entry.depth - 1) + std::string(entry.name));
      ++files_read;
    }
    EXPECT_GT(walker.read_ahead_entries(), 0u);
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(files_read, size_t{4} * (kLongDepth + 1));
  remove_long_tree(root_fd, 0);
  ::close(root_fd);
}

// A folder and files at every level, far past what the system takes in one
// piece: each directory is opened a bounded number of times, whatever the
// depth, and every file is read. (A walk that opened a folder again from the
// root for each file below the length limit was quadratic in the depth.)
TEST(Walker, DeepWalkOpensEachDirectoryABoundedNumberOfTimes) {
  constexpr int kLevels = 400;
  const std::string level_name(20, 'd');
  const char* const files[] = {"a.ts", "m.ts", "z.ts"};
  FixtureTree tree;
  tree.mkdir("deep");
  const std::string root = tree.path("deep");
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level <= kLevels; ++level) {
    for (const char* name : files) {
      int file = ::openat(fd, name, O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(file, 0);
      ::close(file);
    }
    if (level == kLevels) break;
    ASSERT_EQ(::mkdirat(fd, level_name.c_str(), 0755), 0);
    int sub = ::openat(fd, level_name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = sub;
    ASSERT_GE(fd, 0);
  }

  size_t files_read = 0, dirs = 0, opens = 0, longest = 0;
  std::string buffer;
  {
    Walker walker(root);
    WalkEntry entry;
    while (walker.next(entry)) {
      longest = std::max(longest, entry.path.size());
      if (entry.type == EntryType::kDirectory) ++dirs;
      if (entry.type != EntryType::kRegular) continue;
      auto text = read_listed_file(walker.locate(), buffer);
      if (text) ++files_read;
    }
    opens = walker.dir_opens();
  }
  EXPECT_GT(longest, size_t{PATH_MAX} * 2);
  EXPECT_EQ(dirs, size_t{kLevels} + 1);
  EXPECT_EQ(files_read, std::size(files) * (kLevels + 1));
  // One listing each, and at most one opening again each from the level below.
  EXPECT_LE(opens, 2 * dirs + Walker::kMaxOpenDirs);

  // Removed from the bottom up, a level at a time.
  for (int level = kLevels; level >= 0; --level) {
    for (const char* name : files) ::unlinkat(fd, name, 0);
    if (level == 0) break;
    int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = up;
    ASSERT_GE(fd, 0);
    ::unlinkat(fd, level_name.c_str(), AT_REMOVEDIR);
  }
  ::close(fd);
}

TEST(Walker, RootFormsAndPathJoins) {
  FixtureTree tree;
  tree.write("src/a.ts", "");
  tree.mkdir("src/sub");
  const std::string src = tree.path("src");
  // The working directory belongs to the whole process, so it is saved here and put back at the
  // end for the tests that follow.
  char saved_cwd[PATH_MAX];
  ASSERT_NE(::getcwd(saved_cwd, sizeof saved_cwd), nullptr);
  ASSERT_EQ(::chdir(tree.root().c_str()), 0);
  struct Case {
    std::string root;
    std::string child_prefix;
  };
  // Relative, "./"-prefixed, trailing "/" (no second one added), doubled "/"
  // kept as written, absolute.
  const Case cases[] = {{"src", "src/"},    {"./src", "./src/"}, {"src/", "src/"},
                        {"src//", "src//"}, {src, src + "/"},    {src + "/", src + "/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    Walked got = walk_all(c.root);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(c.root, EntryType::kDirectory));
    // The root must come first and is checked by itself; its two children are sorted because their
    // listing order is up to the file system.
    Walked rest(got.begin() + 1, got.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (Walked{{c.child_prefix + "a.ts", EntryType::kRegular},
                            {c.child_prefix + "sub", EntryType::kDirectory}}));
  }
  // "." walks the current directory.
  Walked dot = walk_all(".");
  ASSERT_FALSE(dot.empty());
  EXPECT_EQ(dot[0].first, ".");
  EXPECT_NE(std::find(dot.begin(), dot.end(), std::make_pair(std::string("./src/a.ts"), EntryType::kRegular)),
            dot.end());
  ASSERT_EQ(::chdir(saved_cwd), 0);
}

TEST(Walker, RootThatIsAFileOrNothing) {
  FixtureTree tree;
  tree.write("dir/Button.tsx", "x");
  Walker walker(tree.path("dir/Button.tsx"));
  WalkEntry entry;
  ASSERT_TRUE(walker.next(entry));
  EXPECT_EQ(entry.path, tree.path("dir/Button.tsx"));
  EXPECT_EQ(entry.name, "Button.tsx");
  EXPECT_EQ(entry.type, EntryType::kRegular);
  // The root counts as depth 0 even when it is a file, and its name is the last component of the
  // path.
  EXPECT_EQ(entry.depth, 0u);
  EXPECT_FALSE(walker.next(entry));
  EXPECT_FALSE(walker.next(entry));  // stays over

  // The last root is five bytes with a NUL inside. Handed on as a C string it would be cut to
  // "dir", so a walker has to turn it down rather than walk another path than the one given.
  for (const std::string& root :
       {std::string(), tree.path("missing"), tree.path("dir/Button.tsx/x"), std::string("dir\0x", 5)}) {
    SCOPED_TRACE(root);
    EXPECT_TRUE(walk_all(root).empty());
  }
}

TEST(Walker, LinksAreYieldedButOnlyARootLinkIsEntered) {
  FixtureTree tree;
  tree.write("real/inner/a.ts", "");
  tree.symlink("inner", "real/to_dir");
  tree.symlink("inner/a.ts", "real/to_file");
  tree.symlink("nowhere", "real/dangling");
  tree.symlink("real", "root_link");
  tree.symlink("real/inner/a.ts", "file_link");

  Walked got = walk_all(tree.path("root_link"));
  ASSERT_FALSE(got.empty());
  // The root link keeps its own type, kSymlink, although the walk goes on into the directory it
  // points to.
  EXPECT_EQ(got[0], std::make_pair(tree.path("root_link"), EntryType::kSymlink));
  Walked rest(got.begin() + 1, got.end());
  std::sort(rest.begin(), rest.end());
  // Children carry the path as the caller wrote it, through root_link, not the resolved path
  // through real.
  const std::string p = tree.path("root_link/");
  // The entry to_dir appears without an a.ts below it, whereas inner, the directory it points to,
  // is listed with its file.
  EXPECT_EQ(rest, (Walked{{p + "dangling", EntryType::kSymlink},
                          {p + "inner", EntryType::kDirectory},
                          {p + "inner/a.ts", EntryType::kRegular},
                          {p + "to_dir", EntryType::kSymlink},
                          {p + "to_file", EntryType::kSymlink}}));

  EXPECT_EQ(walk_all(tree.path("file_link")), (Walked{{tree.path("file_link"), EntryType::kSymlink}}));
  EXPECT_EQ(walk_all(tree.path("real/dangling")), (Walked{{tree.path("real/dangling"), EntryType::kSymlink}}));
}

TEST(Walker, DirectoryThatCannotBeOpenedIsPassedOver) {
  // A directory removed between being listed and being entered is lost
  // without a trace; the walk goes on with its siblings.
  FixtureTree tree;
  tree.write("t/gone/a.ts", "");
  tree.write("t/kept/b.ts", "");
  tree.write("t/c.ts", "");
  Walked got;
  Walker walker(tree.path("t"));
  WalkEntry entry;
  while (walker.next(entry)) {
    got.emplace_back(std::string(entry.path), entry.type);
    // The directory has been yielded but next has not been called again, so it vanishes just
    // before the walk would list its contents. It therefore stays in the expected list while its
    // file does not.
    if (entry.name == "gone") {
      ::unlink(tree.path("t/gone/a.ts").c_str());
      ::rmdir(tree.path("t/gone").c_str());
    }
  }
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Walked{{tree.path("t"), EntryType::kDirectory},
                         {tree.path("t/c.ts"), EntryType::kRegular},
                         {tree.path("t/gone"), EntryType::kDirectory},
                         {tree.path("t/kept"), EntryType::kDirectory},
                         {tree.path("t/kept/b.ts"), EntryType::kRegular}}));
}

TEST(Walker, UnlistableDirectoryIsPassedOver) {
  FixtureTree tree;
  tree.write("t/locked/a.ts", "");
  tree.write("t/b.ts", "");
  ::chmod(tree.path("t/locked").c_str(), 0);
  // Mode 0 does not stop a privileged user from reading, and then the walk would rightly list a.ts
  // and the expectation below would not hold.
  if (::access(tree.path("t/locked").c_str(), R_OK) == 0) {
    GTEST_SKIP() << "running with permission to read any directory (root?): cannot lock one";
  }
  Walked got = walk_all(tree.path("t"));
  std::sort(got.begin(), got.end());
  // The locked directory is itself yielded, since its name comes from listing the parent; just its
  // contents are missing.
  EXPECT_EQ(got, (Walked{{tree.path("t"), EntryType::kDirectory},
                         {tree.path("t/b.ts"), EntryType::kRegular},
                         {tree.path("t/locked"), EntryType::kDirectory}}));
}

TEST(Walker, OtherFileTypes) {
  FixtureTree tree;
  tree.mkdir("t");
  ASSERT_EQ(::mkfifo(tree.path("t/pipe.ts").c_str(), 0600), 0);
  // The type follows the kind of file and not the .ts ending, both for a listed entry and for a
  // root.
  EXPECT_EQ(walk_all(tree.path("t")),
            (Walked{{tree.path("t"), EntryType::kDirectory}, {tree.path("t/pipe.ts"), EntryType::kOther}}));
  EXPECT_EQ(walk_all(tree.path("t/pipe.ts")), (Walked{{tree.path("t/pipe.ts"), EntryType::kOther}}));
}

TEST(PathText, DecodesLossilyThenTurnsBackslashes) {
  // The UTF-8 bytes of U+FFFD, the replacement character. Bytes that cannot begin a character,
  // like \xff and \xfe, give one each, while the cut-off sequence \xe2\x80 gives one for both its
  // bytes.
  const std::string R = "\xef\xbf\xbd";
  const std::pair<std::string, std::string> cases[] = {
      {"./src/components/Button.tsx", "./src/components/Button.tsx"},
      {"components/a\\b.tsx", "components/a/b.tsx"},
      {"\\\\x\\", "//x/"},
      {"src/caf\xc3\xa9.tsx", "src/caf\xc3\xa9.tsx"},
      {"src/\xff\xfe.tsx", "src/" + R + R + ".tsx"},
      {"src/\xe2\x80\\x.tsx", "src/" + R + "/x.tsx"},  // the backslash ends the subpart
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(path_text(in), out);
  }
}

TEST(PathText, SourceExtensions) {
  // Case matters and just the last extension counts, so "a.d.mts.map" fails. Something must stand
  // before the last dot: ".tsx" is a bare name and fails, while "..tsx" has "." in front and
  // passes.
  const std::pair<const char*, bool> cases[] = {
      {"Button.tsx", true},      {"a.ts", true},         {"a.mts", true},
      {"a.cts", true},           {"a.js", true},         {"a.jsx", true},
      {"a.mjs", true},           {"a.cjs", true},        {"index.d.ts", true},
      {"..tsx", true},           {".a.ts", true},        {"Button.TSX", false},
      {"Button.tsx.bak", false}, {"Button.json", false}, {".tsx", false},
      {"Button.", false},        {"tsx", false},         {"", false},
      {"a.tsxx", false},         {"a.t", false},         {"a.d.mts.map", false},
  };
  for (const auto& [name, accepted] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(has_source_extension(name), accepted);
  }
}

TEST(ReadListedFile, WholeFileIntoReusedBuffer) {
  FixtureTree tree;
  const std::string big(200000, 'x');
  tree.write("big.ts", big);
  tree.write("small.ts", "abc");
  tree.write("empty.ts", "");
  tree.write("bad.ts", "ok\xff");
  tree.symlink("small.ts", "link.ts");
  std::string buffer;
  struct Case {
    std::string name;
    bool ok;
    std::string text_or_error;
  };
  const Case cases[] = {
      {"big.ts", true, big},
      {"small.ts", true, "abc"},  // nothing of the bigger file before it shows
      {"empty.ts", true, ""},
      {"bad.ts", false, "stream did not contain valid UTF-8"},
      {"missing.ts", false, "No such file or directory (os error 2)"},
      {"link.ts", false, "Too many levels of symbolic links (os error 40)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = read_listed_file({platform::kNoDir, tree.path(c.name).c_str(), tree.path(c.name).c_str()}, buffer);
    ASSERT_EQ(text.ok(), c.ok);
    EXPECT_EQ(c.ok ? std::string(*text) : text.error(), c.text_or_error);
  }
  // A file whose size the system does not tell is read to its end.
  auto status = read_text_file("/proc/self/status", buffer);
  ASSERT_TRUE(status.ok());
  EXPECT_NE(status->find("\nPid:"), std::string_view::npos);
}

TEST(ReadListedFile, PipeDoesNotBlock) {
  FixtureTree tree;
  ASSERT_EQ(::mkfifo(tree.path("p.ts").c_str(), 0600), 0);
  std::string buffer;
  auto text = read_listed_file({platform::kNoDir, tree.path("p.ts").c_str(), tree.path("p.ts").c_str()}, buffer);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "");
}

}  // namespace
}  // namespace tessaron
