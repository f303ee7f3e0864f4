// The tree walk and file intake against baselines run on the same generated
// tree in the same process: std::filesystem's recursive iterator and the
// system's `find` for the walk, std::ifstream for reading the files.
//
//   walk_bench [--files=N] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/read_file.h"
#include "config/config.h"
#include "config/scan_rules.h"
#include "detect/scan_file.h"
#include "select/path_text.h"
#include "select/scan_root.h"
#include "select/walker.h"

// POSIX leaves this declaration to the program; posix_spawnp below passes the environment on to
// find.
extern char** environ;

namespace tessaron {
namespace {

// The generated tree that all benchmarks here share. build_tree fills it once before they run;
// after that they only read it, and files is the count the two in-process walks are checked
// against.
struct Tree {
  std::string root;
  size_t files = 0;
  size_t dirs = 0;
  std::vector<std::string> candidates;  // files with a source extension
};

// Until build_tree has run, root is empty and both counts are 0.
Tree& tree() {
  static Tree t;
  return t;
}

// A web project's shape: feature folders of components, pages, services and
// libraries, some nesting, and a node_modules with many small files.
void build_tree(size_t target_files) {
  Tree& t = tree();
  std::string tmpl = (std::filesystem::temp_directory_path() / "tessaron-walk-XXXXXX").string();
  // mkdtemp writes the final name into the string itself. Without a directory there is nothing to
  // measure, so the program stops here.
  if (!::mkdtemp(tmpl.data())) std::abort();
  t.root = tmpl;
  const char* kinds[] = {"components", "pages", "services", "lib", "node_modules/pkg/dist", "ui/x/y"};
  const char* exts[] = {".tsx", ".ts", ".js", ".json", ".css", ".test.tsx", ".md", ".jsx"};
  const std::string body(900, 'a');
  // Every file gets the same 924 bytes whatever its extension: a 20-byte statement and a comment
  // line of 904.
  std::string content = "export const x = 1;\n// " + body + "\n";
  size_t n = 0;
  // A feature holds up to 240 files, six folders of 40. The target is tested here only between
  // features, so the last feature still gets all its folders: 20,000 files fill 83 features, the
  // 84th takes the last 80 in two folders, and its other four stay empty.
  for (size_t feature = 0; n < target_files; ++feature) {
    for (const char* kind : kinds) {
      std::string dir = t.root + "/src/f" + std::to_string(feature) + "/" + kind;
      std::filesystem::create_directories(dir);
      // Counts only the innermost folders, 504 for 20,000 files, not the parents that
      // create_directories makes on the way.
      ++t.dirs;
      for (size_t i = 0; i < 40 && n < target_files; ++i, ++n) {
        // The eight extensions take turns, so a full folder of 40 has five files of each.
        std::string path = dir + "/File" + std::to_string(i) + exts[i % 8];
        std::ofstream(path, std::ios::binary) << content;
        if (has_source_extension(std::filesystem::path(path).filename().string())) {
          t.candidates.push_back(path);
        }
      }
    }
  }
  t.files = n;
}

// The library multiplies the value by the iterations and divides by the measured time: 20,000
// files over 10 iterations in 2 seconds show as 100,000 files/s.
void set_rate(benchmark::State& state, size_t per_iteration, const char* name) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(per_iteration), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Walker(benchmark::State& state) {
  size_t files = 0;
  for (auto _ : state) {
    // Reset in each iteration, so the check after the loop compares one complete walk, the last,
    // with the tree.
    files = 0;
    Walker walker(tree().root);
    WalkEntry entry;
    while (walker.next(entry)) files += entry.type == EntryType::kRegular;
    benchmark::DoNotOptimize(files);
  }
  // A walk that stops early would show too good a rate; the error marks the result as failed
  // instead.
  if (files != tree().files) state.SkipWithError("walker missed files");
  set_rate(state, tree().files, "files/s");
}
BENCHMARK(BM_Walker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StdRecursiveDirectoryIterator(benchmark::State& state) {
  size_t files = 0;
  for (auto _ : state) {
    files = 0;
    std::error_code ec;
    // An error while stepping ends the loop, and the count then falls short of the tree's and
    // fails the check below.
    for (auto it = std::filesystem::recursive_directory_iterator(tree().root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      files += it->is_regular_file(ec);
    }
    benchmark::DoNotOptimize(files);
  }
  if (files != tree().files) state.SkipWithError("iterator missed files");
  set_rate(state, tree().files, "files/s");
}
BENCHMARK(BM_StdRecursiveDirectoryIterator)->Unit(benchmark::kMillisecond)->UseRealTime();

// `find ROOT -type f` with its output thrown away; includes starting the
// process (about a millisecond), so it flatters the walker on small trees.
void BM_FindProcess(benchmark::State& state) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opens /dev/null as descriptor 1 in the child only; the benchmark's own output is untouched.
  // The actions are prepared once, outside the timed loop.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string root = tree().root;
  // argv takes pointers to non-const char, so the words are local arrays rather than literals.
  char find[] = "find";
  char type[] = "-type";
  char f[] = "f";
  char* argv[] = {find, root.data(), type, f, nullptr};
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot run find");
      // Leaves the loop rather than the function, so the file actions are still destroyed.
      break;
    }
    // Waiting inside the loop makes each iteration last until find has finished, and it reaps the
    // child before the next one starts.
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  set_rate(state, tree().files, "files/s");
}
// Real time matters most here: the walk runs in the child, whose CPU time is not part of this
// process's own.
BENCHMARK(BM_FindProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the checker does with each file the intake hands over.
class ScanSink : public FileSink {
 public:
  // Keeps references to the list and the counter, so both must outlive the sink.
  ScanSink(const ScanRules& rules, std::vector<FileFindings>& violations, uint64_t& scanned)
      : violations_(violations), scanned_(scanned), scanner_(rules) {}
  void on_file(std::string_view path_text, std::string_view text) override {
    scanner_.scan(path_text, text, violations_, scanned_);
  }

 private:
  std::vector<FileFindings>& violations_;
  uint64_t& scanned_;
  FileScanner scanner_;
};

// The whole intake of one root with the built-in globs: walk, select, read.
void BM_ScanRoot(benchmark::State& state) {
  // Compiling the rules stays outside the timed loop.
  auto rules = build_scan_rules(builtin_config());
  if (!rules) {
    state.SkipWithError("built-in globs do not compile");
    return;
  }
  uint64_t scanned = 0;
  for (auto _ : state) {
    // Fresh in each iteration, so findings do not pile up from one pass to the next. Building the
    // sink and its scanner is part of the measured time.
    std::vector<FileFindings> violations;
    std::vector<std::string> errors;
    scanned = 0;
    ScanSink sink(*rules, violations, scanned);
    scan_root(tree().root, rules->presentation_set, rules->exempt_set, sink, errors);
    benchmark::DoNotOptimize(scanned);
  }
  state.counters["scanned"] = static_cast<double>(scanned);
  // The rate is over all files of the tree, while the plain counter above gives the scanned count
  // of the last pass.
  set_rate(state, tree().files, "files/s");
}
BENCHMARK(BM_ScanRoot)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading every candidate file: the intake's reader against std::ifstream.
void BM_ReadListedFile(benchmark::State& state) {
  // Lives across files and iterations, so its memory can be reused; BM_IfstreamRead builds a new
  // string for each file.
  std::string buffer;
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& path : tree().candidates) {
      auto text = read_listed_file({platform::kNoDir, path.c_str(), path.c_str()}, buffer);
      if (text) bytes += text->size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  // Per candidate file, so this rate compares with BM_IfstreamRead and not with the walks, which
  // count every file.
  set_rate(state, tree().candidates.size(), "files/s");
}
BENCHMARK(BM_ReadListedFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IfstreamRead(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& path : tree().candidates) {
      std::ifstream in(path, std::ios::binary);
      // The extra parentheses around the first iterator keep this from being parsed as a function
      // declaration.
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      bytes += text.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  set_rate(state, tree().candidates.size(), "files/s");
}
BENCHMARK(BM_IfstreamRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessaron

int main(int argc, char** argv) {
  size_t files = 20000;
  std::vector<char*> rest;
  // Starts at 0 to keep the program name in front, where Initialize expects it. Only --files= is
  // taken out; everything else goes on to the library.
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--files=", 8) == 0) {
      files = std::strtoul(argv[i] + 8, nullptr, 10);
    } else {
      rest.push_back(argv[i]);
    }
  }
  // Has to come before the context line below, which reads the counts, and before the benchmarks,
  // which read the tree.
  tessaron::build_tree(files);
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  benchmark::AddCustomContext("tree", std::to_string(tessaron::tree().files) + " files in " +
                                          std::to_string(tessaron::tree().dirs) + " leaf dirs");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // With an error code a failed removal does not throw, and the exit status stays 0.
  std::filesystem::remove_all(tessaron::tree().root, ec);
  return 0;
}
