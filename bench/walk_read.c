/* The floor for a checker that has to find its files itself: walks a tree
 * with the fewest system calls a walk can make (per folder: openat with
 * O_DIRECTORY, getdents64 until it returns 0, close; folders told by
 * d_type alone, so on a file system without it nothing below ROOT), never entering a folder named node_modules, then
 * reads exactly the files named in a list (one path a line), each whole, as read_selected does.
 *
 *   walk_read ROOT LIST
 *
 * Prints the number of folders walked, files and bytes read. It decides
 * nothing about the files it passes in the walk; what it takes beyond
 * read_selected is what the walk alone costs. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "read_list.h"

struct entry64 {
  unsigned long long ino;
  long long off;
  unsigned short reclen;
  unsigned char type;
  char name[];
};

enum { kEntriesSize = 1 << 16, kMaxDepth = 256, kTypeDir = 4 };

static unsigned long folders;

/* Subfolder names are gathered first and walked after the folder is read,
 * so no more folders are open at once than the tree is deep. */
static void walk(int parent, const char* name, int depth, char* entries) {
  if (depth > kMaxDepth) return;
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  ++folders;
  char* names = NULL;
  size_t used = 0, cap = 0;
  for (;;) {
    long n = syscall(SYS_getdents64, fd, entries, kEntriesSize);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      struct entry64* e = (struct entry64*)(entries + at);
      at += e->reclen;
      if (e->type != kTypeDir || strcmp(e->name, ".") == 0 || strcmp(e->name, "..") == 0 ||
          strcmp(e->name, "node_modules") == 0) {
        continue;
      }
      size_t length = strlen(e->name) + 1;
      if (used + length > cap) {
        cap = (used + length) * 2;
        char* grown = realloc(names, cap);
        if (!grown) break;
        names = grown;
      }
      memcpy(names + used, e->name, length);
      used += length;
    }
  }
  for (size_t i = 0; i < used; i += strlen(names + i) + 1) walk(fd, names + i, depth + 1, entries);
  free(names);
  close(fd);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: walk_read ROOT LIST\n");
    return 2;
  }
  char* entries = malloc(kEntriesSize);
  if (!entries) return 1;
  walk(AT_FDCWD, argv[1], 0, entries);
  free(entries);
  unsigned long files = 0;
  unsigned long long bytes = 0;
  if (read_list(argv[2], &files, &bytes) != 0) return 1;
  printf("%lu folders, %lu files, %llu bytes\n", folders, files, bytes);
  return 0;
}
