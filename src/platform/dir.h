#pragma once
// Folders: listing one with its entries' own types, and holding it open to
// reach its entries by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaron::platform {

// An entry's own type; a symbolic link is never looked through.
enum class EntryType : uint8_t { kRegular, kDirectory, kSymlink, kOther };

// A folder held open so that its entries can be opened by name (a file
// descriptor on POSIX; on Windows a token, entries being opened by path).
using DirHandle = int;
inline constexpr DirHandle kNoDir = -1;

// Where an entry is: its `name` in the open folder `dir`, and its whole
// `path` as walked (relative to the working folder, or absolute). Both are
// NUL-terminated. With `dir` kNoDir, `name` is the same as `path`. Each
// system opens by what it can take: POSIX by the name in the folder, so that
// paths of any length are reached, Windows by the path.
struct Place {
  DirHandle dir;
  const char* name;
  const char* path;
};

// A folder's entries ("." and ".." left out) in the order the system lists
// them, each name NUL-terminated in `names`.
struct DirEntries {
  struct Entry {
    uint32_t name;  // offset of the name in `names`
    EntryType type;
  };
  std::vector<char> names;
  std::vector<Entry> entries;
};

// The root's own type, and whether it leads to a folder (through a link
// too). False when it cannot be examined.
bool root_type(const char* path, EntryType& type, bool& leads_to_dir);

// Opens the folder at `at` and lists it whole into `out`, reusing `scratch`
// from folder to folder. `follow`: a final symbolic link is followed (a
// root); otherwise a folder that has become a link is not entered. A
// listing that fails part way keeps what came before; kNoDir (nothing
// held) when the folder cannot be opened or nothing could be listed.
DirHandle open_and_list(Place at, bool follow, DirEntries& out, std::vector<char>& scratch);

// Opens the folder at `at` again, to open its entries by name; kNoDir on
// failure. A final link is not followed.
DirHandle open_dir(Place at);

// The folder that holds the open folder `child`, whose name there is
// `child_name`: opened from `child` itself, and only when the entry of that
// name in it is `child`. kNoDir otherwise.
DirHandle open_parent(DirHandle child, const char* child_name);

struct BeneathRoot;  // file.h

// Lists the folder at `relative` beneath `root` (see file.h; "." for the
// root itself) whole into `out`; false when it cannot be opened or nothing
// could be listed.
bool list_beneath(BeneathRoot& root, const std::string& relative, DirEntries& out, std::vector<char>& scratch);

// Whether a path of `length` bytes can be opened in one piece.
bool path_fits(size_t length);

void close_dir(DirHandle dir);

}  // namespace tessaron::platform
