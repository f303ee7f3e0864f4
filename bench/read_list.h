/* The reading both limit programs do: every file named in a list (one path
 * a line) read whole into one buffer that grows as needed, and nothing else
 * done with it. read_selected and walk_read include it, so they read alike.
 * Needs getline (POSIX 2008), open, read and close declared before it. */
#ifndef TESSARON_BENCH_READ_LIST_H
#define TESSARON_BENCH_READ_LIST_H

/* Adds the files and bytes read to *files and *bytes; 1 when the list
 * cannot be opened (said on standard error), else 0. A file that cannot be
 * opened is passed over. */
static int read_list(const char* list_path, unsigned long* files, unsigned long long* bytes) {
  FILE* list = fopen(list_path, "r");
  if (!list) {
    perror(list_path);
    return 1;
  }
  size_t cap = 1 << 20;
  char* buffer = malloc(cap);
  char* line = NULL;
  size_t line_cap = 0;
  ssize_t length;
  while (buffer && (length = getline(&line, &line_cap, list)) > 0) {
    if (line[length - 1] == '\n') line[--length] = '\0';
    int fd = open(line, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    size_t used = 0;
    for (;;) {
      if (used == cap) {
        cap *= 2;
        char* grown = realloc(buffer, cap);
        if (!grown) break;
        buffer = grown;
      }
      ssize_t n = read(fd, buffer + used, cap - used);
      if (n <= 0) break;
      used += (size_t)n;
    }
    close(fd);
    ++*files;
    *bytes += used;
  }
  free(line);
  free(buffer);
  fclose(list);
  return 0;
}

#endif
