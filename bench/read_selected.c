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

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: read_selected LIST\n");
    return 2;
  }
  FILE* list = fopen(argv[1], "r");
  if (!list) {
    perror(argv[1]);
    return 1;
  }
  size_t cap = 1 << 20;
  char* buffer = malloc(cap);
  char* line = NULL;
  size_t line_cap = 0;
  ssize_t length;
  unsigned long files = 0;
  unsigned long long bytes = 0;
  while (buffer && (length = getline(&line, &line_cap, list)) > 0) {
    if (line[length - 1] == '\n') line[--length] = '\0';
    int fd = open(line, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    size_t used = 0;
    for (;;) {
      if (used == cap) {
        cap *= 2;
        buffer = realloc(buffer, cap);
        if (!buffer) break;
      }
      ssize_t n = read(fd, buffer + used, cap - used);
      if (n <= 0) break;
      used += (size_t)n;
    }
    close(fd);
    ++files;
    bytes += used;
  }
  printf("%lu files, %llu bytes\n", files, bytes);
  free(line);
  free(buffer);
  fclose(list);
  return 0;
}
