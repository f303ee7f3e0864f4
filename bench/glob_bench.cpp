// matches_any on the built-in glob sets over monorepo-like path texts, with a
// plain memchr/ends_with scan over the same texts as the baseline. At the
// end the run prints each set's paths per second and its cost relative to
// the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "config/config.h"
#include "select/glob_set.h"

namespace {

using tessaron::GlobSet;

// A few thousand path texts as the walk forms them below "." in a monorepo:
// apps and packages with components, pages, services and tests, plus a
// share of node_modules.
std::vector<std::string> make_paths() {
  const std::vector<std::string> roots = {
      "./apps/web", "./apps/admin", "./apps/api", "./packages/ui", "./packages/data-access", "./packages/utils", "."};
  const std::vector<std::string> dirs = {"src/components/Button",
                                         "src/components/forms/inputs",
                                         "src/pages/settings",
                                         "src/app/dashboard",
                                         "src/views/reports",
                                         "src/services",
                                         "src/lib/api",
                                         "src/hooks",
                                         "src/utils/format",
                                         "src/store/slices",
                                         "src/repositories",
                                         "src/features/billing/ui",
                                         "test/e2e",
                                         "src",
                                         "scripts"};
  const std::vector<std::string> names = {"index",  "Button", "UserList", "useAuth", "client",
                                          "format", "schema", "routes",   "Modal",   "theme"};
  const std::vector<std::string> kinds = {".tsx",     ".ts",          ".jsx", ".js",  ".test.tsx",
                                          ".spec.ts", ".stories.tsx", ".mjs", ".d.ts"};
  const std::vector<std::string> packages = {"react",      "react-dom", "@babel/core", "lodash",
                                             "typescript", "next",      "@types/node"};
  const std::vector<std::string> package_dirs = {"cjs",       "dist",       "lib", "dist/esm/components",
                                                 "src/utils", "build/types"};
  std::mt19937 rng(42);
  const auto pick = [&rng](const std::vector<std::string>& list) -> const std::string& {
    return list[rng() % list.size()];
  };
  std::vector<std::string> paths;
  while (paths.size() < 4000) {
    if (rng() % 4 == 0) {
      paths.push_back(pick(roots) + "/node_modules/" + pick(packages) + "/" + pick(package_dirs) + "/" + pick(names) +
                      (rng() % 2 ? ".js" : ".d.ts"));
    } else {
      paths.push_back(pick(roots) + "/" + pick(dirs) + "/" + pick(names) + pick(kinds));
    }
  }
  return paths;
}

const std::vector<std::string>& paths() {
  static const std::vector<std::string> kPaths = make_paths();
  return kPaths;
}

// Fast paths first, as the program runs; the general engine's table alone;
// the simulation of its automaton alone.
enum class Engine { kFastPaths, kTable, kSimulation };

GlobSet compile(const std::vector<std::string>& patterns, Engine engine) {
  tessaron::GlobSetOptions options;
  options.fast_paths = engine == Engine::kFastPaths;
  options.dfa = engine != Engine::kSimulation;
  auto set = tessaron::compile_glob_set(patterns, options);
  if (!set) {
    std::fprintf(stderr, "%s\n", set.error().c_str());
    std::abort();
  }
  return std::move(set).value();
}

void run_set(benchmark::State& state, const std::vector<std::string>& patterns, Engine engine) {
  const GlobSet set = compile(patterns, engine);
  std::size_t hits = 0;
  for (auto _ : state) {
    for (const std::string& path : paths()) hits += tessaron::matches_any(set, path);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * paths().size()));
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * paths().size());
}

const std::vector<std::string> kPresentation = tessaron::builtin_config().presentation_globs;
const std::vector<std::string> kExempt = tessaron::builtin_config().exempt_globs;
// What a project might write instead: shapes without a fast path.
const std::vector<std::string> kCustom = {"./apps/*/src/{components,pages,app}/**", "./packages/ui/**/*.{tsx,jsx}",
                                          "**/*.vue"};

void BM_PresentationSet(benchmark::State& state) { run_set(state, kPresentation, Engine::kFastPaths); }
void BM_ExemptSet(benchmark::State& state) { run_set(state, kExempt, Engine::kFastPaths); }
void BM_CustomSet(benchmark::State& state) { run_set(state, kCustom, Engine::kFastPaths); }
void BM_PresentationSetTable(benchmark::State& state) { run_set(state, kPresentation, Engine::kTable); }
void BM_ExemptSetTable(benchmark::State& state) { run_set(state, kExempt, Engine::kTable); }
void BM_PresentationSetSimulation(benchmark::State& state) { run_set(state, kPresentation, Engine::kSimulation); }
void BM_ExemptSetSimulation(benchmark::State& state) { run_set(state, kExempt, Engine::kSimulation); }
void BM_CustomSetSimulation(benchmark::State& state) { run_set(state, kCustom, Engine::kSimulation); }

// The least any matcher has to do: look at the text once for a "/" and
// compare its end.
void BM_BaselineMemchrEndsWith(benchmark::State& state) {
  std::size_t hits = 0;
  for (auto _ : state) {
    for (const std::string& path : paths()) {
      hits += std::memchr(path.data(), '/', path.size()) != nullptr;
      hits += path.ends_with(".tsx");
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * paths().size()));
}

// A pattern that makes backtracking matchers exponential, on a 4 KiB text.
void BM_ManyStarsNoMatch(benchmark::State& state) {
  const GlobSet set = compile({"*a*a*a*a*a*a*a*a*a*a*b"}, Engine::kFastPaths);
  const std::string text(4096, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(tessaron::matches_any(set, text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_BaselineMemchrEndsWith);
BENCHMARK(BM_PresentationSet);
BENCHMARK(BM_ExemptSet);
BENCHMARK(BM_CustomSet);
BENCHMARK(BM_PresentationSetTable);
BENCHMARK(BM_ExemptSetTable);  // too large for a table: simulated
BENCHMARK(BM_PresentationSetSimulation);
BENCHMARK(BM_ExemptSetSimulation);
BENCHMARK(BM_CustomSetSimulation);
BENCHMARK(BM_ManyStarsNoMatch);

void BM_ManyStarsNoMatchSimulation(benchmark::State& state) {
  const GlobSet set = compile({"*a*a*a*a*a*a*a*a*a*a*b"}, Engine::kSimulation);
  const std::string text(4096, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(tessaron::matches_any(set, text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ManyStarsNoMatchSimulation);

// One pattern whose brace group holds 4,000 alternatives, against the same
// alternatives written as 4,000 patterns, over 10,000 path texts of which
// about half name one of them. Literal names, and names with a class (which
// no fast path takes).
constexpr int kAlternatives = 4000;

std::string alternative(int i, bool with_class) {
  char name[32];
  std::snprintf(name, sizeof name, with_class ? "mod%04d[a-c]" : "mod%04da", i);
  return name;
}

std::vector<std::string> brace_group(bool with_class) {
  std::string pattern = "**/{";
  for (int i = 0; i < kAlternatives; ++i) {
    if (i) pattern += ',';
    pattern += alternative(i, with_class);
  }
  return {pattern + "}/**"};
}

std::vector<std::string> separate(bool with_class) {
  std::vector<std::string> patterns;
  for (int i = 0; i < kAlternatives; ++i) patterns.push_back("**/" + alternative(i, with_class) + "/**");
  return patterns;
}

const std::vector<std::string>& brace_paths() {
  static const std::vector<std::string> kBracePaths = [] {
    std::mt19937 rng(7);
    std::vector<std::string> out;
    for (int i = 0; i < 10000; ++i) {
      char dir[32];
      std::snprintf(dir, sizeof dir, "mod%04da", static_cast<int>(rng() % (2 * kAlternatives)));
      out.push_back(std::string("./apps/web/src/") + dir + "/components/Item" + std::to_string(rng() % 100) + ".tsx");
    }
    return out;
  }();
  return kBracePaths;
}

void run_brace(benchmark::State& state, const std::vector<std::string>& patterns) {
  const GlobSet set = compile(patterns, Engine::kFastPaths);
  std::size_t hits = 0;
  for (auto _ : state) {
    for (const std::string& path : brace_paths()) hits += tessaron::matches_any(set, path);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * brace_paths().size()));
  state.counters["hit_share"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations() * brace_paths().size());
}

// Compiling and the first pass over the paths, as one run of the program
// does it: a table built while matching learns its states here.
void run_brace_first_pass(benchmark::State& state, const std::vector<std::string>& patterns) {
  std::size_t hits = 0;
  for (auto _ : state) {
    const GlobSet set = compile(patterns, Engine::kFastPaths);
    for (const std::string& path : brace_paths()) hits += tessaron::matches_any(set, path);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * brace_paths().size()));
}

// Sets of N patterns like "*a????????????????????b*" (each with its own
// pair of letters), compiled and matched once against 20,000 path texts, as
// one run does: the cost per path must not grow with N.
std::vector<std::string> star_question_set(int count) {
  std::vector<std::string> patterns;
  for (int i = 0; i < count; ++i) {
    std::string pattern = "*";
    pattern += static_cast<char>('a' + i % 26);
    pattern += std::string(20, '?');
    pattern += static_cast<char>('a' + (i / 26) % 26);
    pattern += std::to_string(i / 676) + "*";
    patterns.push_back(pattern);
  }
  return patterns;
}

const std::vector<std::string>& twenty_thousand_paths() {
  static const std::vector<std::string> kMany = [] {
    std::vector<std::string> out;
    while (out.size() < 20000) {
      for (const std::string& path : paths()) out.push_back(path + std::to_string(out.size()));
    }
    out.resize(20000);
    return out;
  }();
  return kMany;
}

void BM_StarQuestionSetFirstPass(benchmark::State& state) {
  const std::vector<std::string> patterns = star_question_set(static_cast<int>(state.range(0)));
  std::size_t hits = 0;
  for (auto _ : state) {
    const GlobSet set = compile(patterns, Engine::kFastPaths);
    for (const std::string& path : twenty_thousand_paths()) hits += tessaron::matches_any(set, path);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * twenty_thousand_paths().size()));
}
BENCHMARK(BM_StarQuestionSetFirstPass)->Arg(1)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_BraceGroup4000(benchmark::State& state) { run_brace(state, brace_group(false)); }
void BM_BraceGroup4000FirstPass(benchmark::State& state) { run_brace_first_pass(state, brace_group(false)); }
void BM_Separate4000FirstPass(benchmark::State& state) { run_brace_first_pass(state, separate(false)); }
void BM_Separate4000(benchmark::State& state) { run_brace(state, separate(false)); }
void BM_BraceGroup4000Class(benchmark::State& state) { run_brace(state, brace_group(true)); }
void BM_Separate4000Class(benchmark::State& state) { run_brace(state, separate(true)); }
BENCHMARK(BM_BraceGroup4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Separate4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BraceGroup4000FirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Separate4000FirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BraceGroup4000Class)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Separate4000Class)->Unit(benchmark::kMillisecond);

// Sets of 1 to 4,000 patterns of one shape, matched against the same 4,000
// path texts (a quarter of them under a "modNNNNa" folder): the cost per path
// must stay about the same however many patterns the set holds. The set is
// compiled once, as in a run; a table built while matching learns its states
// in the first pass.
enum Shape { kStarQuestion, kModuleClass, kModule, kExtension, kBraces, kRootedModule, kShapeCount };
const char* const kShapeNames[] = {
    "*a????????????????????b*",    "**/modNNNN[a-c]/**",       "**/modNNNNa/**", "**/*.xNNNN",
    "**/{aNNNN,bNNNN}/*.{ts,tsx}", "./apps/**/modNNNN[a-c]/**"};

std::vector<std::string> shape_set(Shape shape, int count) {
  std::vector<std::string> patterns;
  char text[64];
  if (shape == kStarQuestion) return star_question_set(count);
  for (int i = 0; i < count; ++i) {
    switch (shape) {
      case kStarQuestion: break;
      case kModuleClass: std::snprintf(text, sizeof text, "**/mod%04d[a-c]/**", i); break;
      case kModule: std::snprintf(text, sizeof text, "**/mod%04da/**", i); break;
      case kExtension: std::snprintf(text, sizeof text, "**/*.x%04d", i); break;
      case kBraces: std::snprintf(text, sizeof text, "**/{a%04d,b%04d}/*.{ts,tsx}", i, i); break;
      case kRootedModule: std::snprintf(text, sizeof text, "./apps/**/mod%04d[a-c]/**", i); break;
      case kShapeCount: break;
    }
    patterns.emplace_back(text);
  }
  return patterns;
}

const std::vector<std::string>& scaling_paths() {
  static const std::vector<std::string> kScaling = [] {
    std::mt19937 rng(11);
    std::vector<std::string> out = paths();
    for (std::size_t i = 0; i < out.size(); i += 4) {
      char dir[32];
      std::snprintf(dir, sizeof dir, "/mod%04da/", static_cast<int>(rng() % 8000));
      out[i].insert(out[i].rfind('/'), dir, std::strlen(dir) - 1);
    }
    return out;
  }();
  return kScaling;
}

void BM_Scaling(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const GlobSet set = compile(shape_set(shape, static_cast<int>(state.range(1))), Engine::kFastPaths);
  std::size_t hits = 0;
  for (auto _ : state) {
    for (const std::string& path : scaling_paths()) hits += tessaron::matches_any(set, path);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * scaling_paths().size()));
  state.SetLabel(kShapeNames[shape]);
}
BENCHMARK(BM_Scaling)
    ->ArgsProduct({{kStarQuestion, kModuleClass, kModule, kExtension, kBraces, kRootedModule}, {1, 10, 100, 400, 4000}})
    ->Unit(benchmark::kMicrosecond);

// The scaling table: microseconds per path for each shape and size, and the
// ratio to the same shape with one pattern.
void print_scaling(const std::map<std::string, double>& ns_per_path) {
  bool header = false;
  for (int shape = 0; shape < kShapeCount; ++shape) {
    const auto one = ns_per_path.find("BM_Scaling/" + std::to_string(shape) + "/1");
    if (one == ns_per_path.end()) continue;
    if (!header) std::printf("\n%-30s %8s %14s\n", "shape", "patterns", "us/path (x 1)");
    header = true;
    for (const int count : {1, 10, 100, 400, 4000}) {
      const auto at = ns_per_path.find("BM_Scaling/" + std::to_string(shape) + "/" + std::to_string(count));
      if (at == ns_per_path.end()) continue;
      std::printf("%-30s %8d %8.3f (%5.1fx)\n", kShapeNames[shape], count, at->second / 1e3, at->second / one->second);
    }
  }
}

// Prints as usual and keeps the nanoseconds per path of every benchmark
// over the path list, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      const std::string name = run.benchmark_name();
      const std::size_t count = name.starts_with("BM_StarQuestion") ? twenty_thousand_paths().size()
                                : name.starts_with("BM_Scaling")    ? scaling_paths().size()
                                                                    : paths().size();
      ns_per_path_[name] = seconds * 1e9 / static_cast<double>(count);
    }
  }

  void print_ratios() const {
    print_scaling(ns_per_path_);
    const auto baseline = ns_per_path_.find("BM_BaselineMemchrEndsWith");
    if (baseline == ns_per_path_.end()) return;
    std::printf("\n%zu path texts; baseline %.2f ns/path (%.1f M paths/s)\n", paths().size(), baseline->second,
                1e3 / baseline->second);
    for (const auto& [name, ns] : ns_per_path_) {
      if (name == baseline->first || name.starts_with("BM_ManyStars") || name.starts_with("BM_Scaling") ||
          name.find("4000") != std::string::npos) {
        continue;
      }
      std::printf("%-36s %8.2f ns/path %8.2f M paths/s %6.1fx baseline\n", name.c_str(), ns, 1e3 / ns,
                  ns / baseline->second);
    }
  }

 private:
  std::map<std::string, double> ns_per_path_;
};


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
