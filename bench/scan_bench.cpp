// What detection adds to parsing, on a corpus of real JavaScript and JSX
// held in memory, single-threaded:
//
//   scan_bench [CORPUS_DIR | --list FILE] [--rounds N]
//
// CORPUS_DIR defaults to the conformance runner's packages
// (tools/conformance/node_modules, after `npm ci` there). Every regular
// .js/.mjs/.cjs/.jsx file below it counts, except the test262 syntax cases.
// With --list, the files named in FILE (one path a line) count instead, of
// any kind: the files a run selects, say (bench/run writes such lists).
// Each round times, over all files:
//   parse     parse as the checker does, then Arena::reset (the floor);
//   passes    the same parse, then the rule pass as the scan runs it
//             (near the screen's candidate places; it also collects the
//             declared names and finds the lines of findings) with the
//             built-in lists, timed on their own;
//   scan      FileScanner::scan, the whole per-file scan as the run does it;
//   screen    FindingScreen::may_have_findings alone, the test that passes
//             over texts without findings, in GB/s beside a plain count of
//             one byte value over the same texts (the floor for reading
//             every byte once), and as a ratio of that; then once with
//             each block search this processor can run, as a ratio of
//             the widest one's time.
// The fastest round of each is reported (other work on a shared machine only
// ever adds time), in MB/s (10^6 bytes per second). The scan also pays for
// Arena::reset and the memory it gives back, which the timed phases leave
// out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/read_file.h"
#include "config/config.h"
#include "config/scan_rules.h"
#include "detect/finding_screen.h"
#include "detect/rule_pass.h"
#include "detect/scan_file.h"
#include "detect/syntax/line_cursor.h"
#include "detect/syntax/parser.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct CorpusFile {
  std::string path;
  std::string text;
};

std::vector<CorpusFile> load_corpus(const fs::path& root) {
  std::vector<std::string> paths;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code sec;
    if (it->is_directory(sec) && it->path().filename() == "test262-parser-tests") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink(sec) || !it->is_regular_file(sec)) continue;
    std::string ext = it->path().extension().string();
    if (ext == ".js" || ext == ".mjs" || ext == ".cjs" || ext == ".jsx") paths.push_back(it->path().string());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<CorpusFile> files;
  std::string buffer;
  for (const std::string& p : paths) {
    auto text = tessaron::read_text_file(p.c_str(), buffer);
    if (text) files.push_back({p, std::string(*text)});
  }
  return files;
}

std::vector<CorpusFile> load_list(const char* list_path) {
  std::vector<CorpusFile> files;
  std::string buffer;
  auto list = tessaron::read_text_file(list_path, buffer);
  if (!list) return files;
  std::string paths(*list);
  std::string_view rest = paths;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string path(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (path.empty()) continue;
    auto text = tessaron::read_text_file(path.c_str(), buffer);
    if (text) files.push_back({path, std::string(*text)});
  }
  return files;
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Round {
  double parse = 0, rules = 0, scan = 0, screen = 0, count = 0;
  size_t findings = 0;
  std::vector<double> searches;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace tessaron;
  fs::path root = "tools/conformance/node_modules";
  const char* list = nullptr;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--list") == 0 && i + 1 < argc) {
      list = argv[++i];
    } else {
      root = argv[i];
    }
  }
  std::vector<CorpusFile> files = list ? load_list(list) : load_corpus(root);
  if (files.empty()) {
    std::printf("no corpus at %s: nothing measured\n", list ? list : root.string().c_str());
    return 0;
  }
  size_t bytes = 0;
  for (const CorpusFile& f : files) bytes += f.text.size();
  auto rules = build_scan_rules(builtin_config());
  if (!rules) return 1;

  Round best{1e9, 1e9, 1e9, 1e9, 1e9, 0, {}};
  FindingScreen screen(*rules);
  const std::vector<FindingScreen::Search> searches = FindingScreen::available_searches();
  std::vector<FindingScreen> screens;
  for (FindingScreen::Search search : searches) screens.emplace_back(*rules, search);
  best.searches.assign(searches.size(), 1e9);
  size_t passed_over = 0;
  Arena arena;
  WalkStack stack;
  LocalNames names;
  LineCursor finding_lines;
  CandidateBlocks blocks;
  std::vector<Finding> findings;
  RulePass::Candidates candidates;
  FileScanner scanner(*rules);
  for (int r = 0; r < rounds; ++r) {
    Round round;
    std::vector<FileFindings> violations;
    uint64_t scanned = 0;
    auto s0 = Clock::now();
    for (const CorpusFile& f : files) scanner.scan(f.path, f.text, violations, scanned);
    round.scan = since(s0);
    benchmark::DoNotOptimize(violations);
    size_t maybe = 0;
    auto c0 = Clock::now();
    for (const CorpusFile& f : files) maybe += screen.may_have_findings(f.text) ? 1 : 0;
    round.screen = since(c0);
    benchmark::DoNotOptimize(maybe);
    passed_over = files.size() - maybe;
    for (size_t s = 0; s < screens.size(); ++s) {
      size_t maybe_here = 0;
      auto s1 = Clock::now();
      for (const CorpusFile& f : files) maybe_here += screens[s].may_have_findings(f.text) ? 1 : 0;
      best.searches[s] = std::min(best.searches[s], since(s1));
      benchmark::DoNotOptimize(maybe_here);
      if (maybe_here != maybe) {
        std::printf("the %s search lets %zu files through, the screen %zu\n", FindingScreen::search_name(searches[s]),
                    maybe_here, maybe);
        return 1;
      }
    }
    size_t lines = 0;
    auto l0 = Clock::now();
    for (const CorpusFile& f : files) lines += static_cast<size_t>(std::count(f.text.begin(), f.text.end(), '\n'));
    round.count = since(l0);
    benchmark::DoNotOptimize(lines);
    for (const CorpusFile& f : files) {
      auto t0 = Clock::now();
      const Program* program = parse(arena, f.text, parse_options_for_path(f.path, false)).program;
      auto t1 = Clock::now();
      screen.mark_candidates(f.text, blocks);
      run_rule_pass(program, *rules, names, f.text, finding_lines, stack, findings, candidates, &blocks);
      auto t2 = Clock::now();
      round.parse += std::chrono::duration<double>(t1 - t0).count();
      round.rules += std::chrono::duration<double>(t2 - t1).count();
      round.findings += findings.size();
      findings.clear();
      names.clear();
      arena.reset();
    }
    best.parse = std::min(best.parse, round.parse);
    best.rules = std::min(best.rules, round.rules);
    best.scan = std::min(best.scan, round.scan);
    best.screen = std::min(best.screen, round.screen);
    best.count = std::min(best.count, round.count);
    best.findings = round.findings;
  }
  double mb = static_cast<double>(bytes) / 1e6;
  std::printf("corpus: %zu files, %.1f MB, %zu findings with the built-in lists\n", files.size(), mb, best.findings);
  std::printf("parse          %8.2f ms  %7.1f MB/s\n", best.parse * 1e3, mb / best.parse);
  std::printf("lines + rules  %8.2f ms  %7.1f MB/s  (%.1f%% of parse)\n", best.rules * 1e3, mb / best.rules,
              100 * best.rules / best.parse);
  std::printf("whole scan     %8.2f ms  %7.1f MB/s  (%.1f%% over parse)\n", best.scan * 1e3, mb / best.scan,
              100 * (best.scan / best.parse - 1));
  std::printf("screen         %8.2f ms  %7.2f GB/s  (%zu of %zu files passed over)\n", best.screen * 1e3,
              mb / 1e3 / best.screen, passed_over, files.size());
  std::printf("byte count     %8.1f ms  %7.2f GB/s  (screen takes %.2fx its time)\n", best.count * 1e3,
              mb / 1e3 / best.count, best.screen / best.count);
  for (size_t s = 0; s < searches.size(); ++s) {
    std::printf("  %-12s %8.1f ms  %7.2f GB/s  (%.2fx the %s search's time)\n", FindingScreen::search_name(searches[s]),
                best.searches[s] * 1e3, mb / 1e3 / best.searches[s], best.searches[s] / best.searches[0],
                FindingScreen::search_name(searches[0]));
  }
  return 0;
}
