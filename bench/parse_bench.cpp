// Parse throughput on a corpus of real JavaScript, JSX, TypeScript and TSX,
// single-threaded, against a baseline measured in the same run: reading the
// same bytes from disk and building their line index. The JavaScript family
// (.js .mjs .cjs .jsx), the TypeScript family (.ts .mts .cts .tsx and
// declaration files) and the .tsx files alone are measured as three groups.
//
//   parse_bench [CORPUS_DIR] [--rounds N]
//
// CORPUS_DIR defaults to $TESSARON_BENCH_CORPUS, then to the conformance
// runner's packages (tools/conformance/node_modules, after `npm ci` there),
// looked up from the current directory and its parent. Every regular file
// with one of the eight source extensions below it counts, except the test262 syntax cases
// (tiny files written to probe the grammar, not real code). Without a corpus
// the benchmark says so and exits 0.
//
// Each round times, over all files:
//   baseline  open + read + close of the file, then build_line_index;
//   utf8 read the product's own read_text_file (UTF-8 checked), then
//             build_line_index, for reference;
//   parse     parse as the checker does (early_errors off) on the text
//             already in memory, then Arena::reset.
// The fastest round of each is reported (other work on a shared machine only
// ever adds time), in MB/s (10^6 bytes per second), and the ratio parse time /
// baseline time; one more round gives the parse
// throughput by file size. Before timing, every file is parsed both ways the
// program can (early errors off and on) and their dumps compared; a
// difference is reported and makes the exit status 1.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/read_file.h"
#include "detect/syntax/arena.h"
#include "detect/syntax/dump.h"
#include "detect/syntax/line_index.h"
#include "detect/syntax/parser.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRounds = 7;
constexpr std::string_view kSkippedDir = "test262-parser-tests";

struct CorpusFile {
  std::string path;
  std::string text;
};

bool is_javascript(std::string_view ext) { return ext == ".js" || ext == ".mjs" || ext == ".cjs" || ext == ".jsx"; }
bool is_typescript(std::string_view ext) { return ext == ".ts" || ext == ".mts" || ext == ".cts" || ext == ".tsx"; }

bool has_source_extension(const fs::path& p) {
  const std::string ext = p.extension().string();
  return is_javascript(ext) || is_typescript(ext);
}

// Collects the corpus in a fixed (sorted) order. Links are not followed.
std::vector<CorpusFile> load_corpus(const fs::path& root) {
  std::vector<std::string> paths;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code sec;
    if (entry.is_directory(sec) && entry.path().filename() == kSkippedDir) {
      it.disable_recursion_pending();
      continue;
    }
    if (entry.is_symlink(sec) || !entry.is_regular_file(sec)) continue;
    if (has_source_extension(entry.path())) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<CorpusFile> files;
  std::string buffer;
  for (const std::string& p : paths) {
    auto text = tessaron::read_text_file(p.c_str(), buffer);
    if (!text) continue;  // unreadable or not UTF-8: the product never parses it
    files.push_back({p, std::string(*text)});
  }
  return files;
}

// Reads the whole file with plain POSIX calls into `buffer`.
bool read_raw(const char* path, std::string& buffer) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  buffer.clear();
  char chunk[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double time_raw_read(const std::vector<CorpusFile>& files) {
  std::string buffer;
  auto start = Clock::now();
  for (const CorpusFile& f : files) {
    if (!read_raw(f.path.c_str(), buffer)) continue;
    auto index = tessaron::build_line_index(buffer);
    benchmark::DoNotOptimize(index);
  }
  return seconds_since(start);
}

double time_utf8_read(const std::vector<CorpusFile>& files) {
  std::string buffer;
  auto start = Clock::now();
  for (const CorpusFile& f : files) {
    auto text = tessaron::read_text_file(f.path.c_str(), buffer);
    if (!text) continue;
    auto index = tessaron::build_line_index(*text);
    benchmark::DoNotOptimize(index);
  }
  return seconds_since(start);
}

double time_parse(const std::vector<CorpusFile>& files, tessaron::Arena& arena) {
  auto start = Clock::now();
  for (const CorpusFile& f : files) {
    const auto* program = tessaron::parse(arena, f.text, tessaron::parse_options_for_path(f.path, false)).program;
    benchmark::DoNotOptimize(program);
    arena.reset();
  }
  return seconds_since(start);
}

// Parse throughput by file size, from one extra round that times every file
// on its own: shows whether per-file costs or large files dominate.
void print_size_classes(const std::vector<CorpusFile>& files, tessaron::Arena& arena) {
  struct SizeClass {
    const char* label;
    size_t below;
    double bytes = 0, seconds = 0;
    size_t count = 0;
  };
  SizeClass classes[] = {{"< 4 KB", 4096}, {"4-64 KB", 65536}, {"64 KB-1 MB", 1 << 20}, {">= 1 MB", SIZE_MAX}};
  for (const CorpusFile& f : files) {
    auto start = Clock::now();
    const auto* program = tessaron::parse(arena, f.text, tessaron::parse_options_for_path(f.path, false)).program;
    benchmark::DoNotOptimize(program);
    arena.reset();
    const double s = seconds_since(start);
    for (SizeClass& c : classes) {
      if (f.text.size() < c.below) {
        c.bytes += static_cast<double>(f.text.size());
        c.seconds += s;
        ++c.count;
        break;
      }
    }
  }
  for (const SizeClass& c : classes) {
    if (c.count == 0) continue;
    std::printf("          files %-10s %5zu files %7.1f MB  %8.1f MB/s\n", c.label, c.count, c.bytes / 1e6,
                c.seconds > 0 ? c.bytes / c.seconds / 1e6 : 0.0);
  }
}

// The product parses with early_errors off, which skips the checks whose
// diagnostics it discards; the conformance run checks the trees of the full
// parse. Both must build the same tree, or the figures would time something
// the conformance run never saw: returns the number of files whose dumps
// differ and names the first one.
size_t count_tree_mismatches(const std::vector<CorpusFile>& files, tessaron::Arena& arena, size_t& gave_up) {
  size_t mismatches = 0;
  gave_up = 0;
  for (const CorpusFile& f : files) {
    const std::string quick = tessaron::dump_tree(
        tessaron::parse(arena, f.text, tessaron::parse_options_for_path(f.path, false)).program, f.text);
    arena.reset();
    const tessaron::ParseResult result = tessaron::parse(arena, f.text, tessaron::parse_options_for_path(f.path));
    if (result.gave_up) ++gave_up;
    const std::string full = tessaron::dump_tree(result.program, f.text);
    arena.reset();
    if (quick != full && mismatches++ == 0) {
      std::printf("parse_bench: the parses with early errors off and on build different trees for %s\n",
                  f.path.c_str());
    }
  }
  return mismatches;
}

fs::path default_corpus() {
  if (const char* env = std::getenv("TESSARON_BENCH_CORPUS"); env != nullptr && *env != '\0') {
    return env;
  }
  for (const char* candidate : {"tools/conformance/node_modules", "../tools/conformance/node_modules"}) {
    std::error_code ec;
    if (fs::is_directory(candidate, ec)) return candidate;
  }
  return "tools/conformance/node_modules";
}

double mb_per_s(double bytes, double seconds) { return seconds > 0 ? bytes / seconds / 1e6 : 0.0; }

// Times one group of files and prints its figures; returns the number of
// files whose two parse paths disagree.
size_t measure_group(const char* label, const std::vector<CorpusFile>& files, int rounds, tessaron::Arena& arena) {
  double bytes = 0;
  for (const CorpusFile& f : files) bytes += static_cast<double>(f.text.size());
  if (files.empty()) {
    std::printf("\n%s: no files\n", label);
    return 0;
  }
  // One untimed round warms the page cache and the arena's blocks, and checks
  // that the timed parse builds the trees that the conformance run checks.
  time_raw_read(files);
  size_t gave_up = 0;
  const size_t mismatches = count_tree_mismatches(files, arena, gave_up);

  std::vector<double> raw, utf8, parse;
  for (int r = 0; r < rounds; ++r) {
    raw.push_back(time_raw_read(files));
    utf8.push_back(time_utf8_read(files));
    parse.push_back(time_parse(files, arena));
  }
  const double raw_s = fastest(raw), utf8_s = fastest(utf8), parse_s = fastest(parse);

  std::printf("\n%s: %zu files, %.1f MB, fastest of %d rounds, single thread\n", label, files.size(), bytes / 1e6,
              rounds);
  std::printf("baseline  read + build_line_index          %8.1f ms  %8.1f MB/s\n", raw_s * 1e3, mb_per_s(bytes, raw_s));
  std::printf("          read_text_file + build_line_index%8.1f ms  %8.1f MB/s\n", utf8_s * 1e3,
              mb_per_s(bytes, utf8_s));
  std::printf("parse     parse + Arena::reset             %8.1f ms  %8.1f MB/s\n", parse_s * 1e3,
              mb_per_s(bytes, parse_s));
  print_size_classes(files, arena);
  std::printf("ratio     parse / baseline                 %8.2fx\n", raw_s > 0 ? parse_s / raw_s : 0.0);
  std::printf("trees     early errors off = on (dump)    %zu/%zu files\n", files.size() - mismatches, files.size());
  // A file given up on is parsed only up to its error: the figures above
  // mean little while this count is not near 0.
  std::printf("gave up   %zu/%zu files\n", gave_up, files.size());
  return mismatches;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path corpus;
  int rounds = kDefaultRounds;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "-h" || arg == "--help") {
      std::fprintf(stderr, "usage: parse_bench [CORPUS_DIR] [--rounds N]\n");
      return 0;
    } else {
      corpus = std::string(arg);
    }
  }
  if (corpus.empty()) corpus = default_corpus();
  std::error_code ec;
  if (!fs::is_directory(corpus, ec)) {
    std::printf(
        "parse_bench: skipped, no corpus at %s (run `npm ci` in tools/conformance, "
        "or give a directory / set TESSARON_BENCH_CORPUS)\n",
        corpus.string().c_str());
    return 0;
  }
  std::vector<CorpusFile> files = load_corpus(corpus);
  if (files.empty()) {
    std::printf("parse_bench: skipped, no source files below %s\n", corpus.string().c_str());
    return 0;
  }
  std::vector<CorpusFile> javascript, typescript, tsx;
  for (CorpusFile& f : files) {
    const std::string ext = fs::path(f.path).extension().string();
    if (ext == ".tsx") tsx.push_back(f);
    (is_javascript(ext) ? javascript : typescript).push_back(std::move(f));
  }
  std::printf("corpus: %s\n", corpus.string().c_str());
  tessaron::Arena arena;
  size_t mismatches = measure_group("JavaScript and JSX", javascript, rounds, arena);
  mismatches += measure_group("TypeScript, TSX and declaration files", typescript, rounds, arena);
  mismatches += measure_group("TSX alone", tsx, rounds, arena);
  return mismatches == 0 ? 0 : 1;
}
