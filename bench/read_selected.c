/* The limit a whole run is measured against: reads exactly the files named
 * in a list (one path a line), each whole, and does nothing else with them.
 *
 *   read_selected LIST
 *
 * Prints the number of files and bytes read. Plain C on open/read/close, so
 * what it takes is the least any checker of the same files could take. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "read_list.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: read_selected LIST\n");
    return 2;
  }
  unsigned long files = 0;
  unsigned long long bytes = 0;
  if (read_list(argv[1], &files, &bytes) != 0) return 1;
  printf("%lu files, %llu bytes\n", files, bytes);
  return 0;
}
