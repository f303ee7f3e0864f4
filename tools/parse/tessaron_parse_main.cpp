// tessaron-parse: a dev tool that parses files and prints their trees,
// their facts or just their status (see --help). Exit status: 0, 1 when a
// file was given up on, 2 for a usage error, 3 when standard output could
// not be written (a script must not take a cut-off dump for a whole one).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/os_error.h"
#include "common/read_file.h"
#include "detect/syntax/dump.h"
#include "detect/syntax/facts.h"
#include "detect/syntax/line_index.h"
#include "detect/syntax/parser.h"
#include "platform/file.h"
#include "platform/process.h"

namespace {

using namespace tessaron;

constexpr std::string_view kUsage =
    "usage: tessaron-parse [--kind=unambiguous|module|script|commonjs] [--jsx=on|off] "
    "[--facts|--check] FILE...\n"
    "       tessaron-parse --source-facts FILE...\n";

struct Options {
  bool kind_set = false;
  ModuleKind module_kind = ModuleKind::kModule;
  int jsx = -1;  // -1: as the path says
  bool facts = false;
  bool check = false;
  // The status of the full parse and the facts of the checker's parse path
  // (diagnostics off), with a `paths-differ` line when the two trees differ.
  bool source_facts = false;
  std::vector<std::string> files;
};

bool parse_args(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--kind=unambiguous") {
      o.kind_set = true;
      o.module_kind = ModuleKind::kUnambiguous;
    } else if (a == "--kind=module") {
      o.kind_set = true;
      o.module_kind = ModuleKind::kModule;
    } else if (a == "--kind=script") {
      o.kind_set = true;
      o.module_kind = ModuleKind::kScript;
    } else if (a == "--kind=commonjs") {
      o.kind_set = true;
      o.module_kind = ModuleKind::kCommonJs;
    } else if (a == "--jsx=on") {
      o.jsx = 1;
    } else if (a == "--jsx=off") {
      o.jsx = 0;
    } else if (a == "--facts") {
      o.facts = true;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--source-facts") {
      o.source_facts = true;
    } else if (a.size() > 2 && a.substr(0, 2) == "--") {
      return false;
    } else {
      o.files.emplace_back(a);
    }
  }
  // The checker's path takes the kind from the file name alone.
  return !o.source_facts || (!o.kind_set && o.jsx < 0 && !o.facts && !o.check);
}

void line_col(const LineIndex& index, uint32_t offset, uint32_t& line, uint32_t& col) {
  auto it = std::upper_bound(index.line_starts.begin(), index.line_starts.end(), offset);
  size_t i = static_cast<size_t>(it - index.line_starts.begin()) - 1;
  line = static_cast<uint32_t>(i + 1);
  col = offset - index.line_starts[i] + 1;
}

constexpr int kStatusNotWritten = 3;

// Writes all of `text` to standard output; 0, or the errno of the failure.
int write_stdout(std::string_view text) {
  while (!text.empty()) {
    long long n = tessaron::platform::write_some(tessaron::platform::kStdout, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe must show as a failed write, not as a death by signal.
  tessaron::platform::prepare_standard_streams();
  Options options;
  if (!parse_args(argc, argv, options)) {
    std::fputs(std::string(kUsage).c_str(), stderr);
    return 2;
  }
  // The nesting bound from this thread's stack, measured once from the top
  // of main for every file.
  ParseOptions parse_options;
  parse_options.max_depth = max_parse_depth_for_stack(&options);
  Arena arena;
  Arena source_arena;
  std::string buffer;
  std::string out;
  bool any_gave_up = false;
  for (const std::string& path : options.files) {
    out.clear();
    out += "@@ ";
    out += path;
    out += '\n';
    Result<std::string_view> text = read_text_file(path.c_str(), buffer);
    if (!text.ok()) {
      out += "gave-up 0:0 read error: " + text.error() + "\n";
      std::fprintf(stderr, "%s:0:0: read error: %s\n", path.c_str(), text.error().c_str());
      any_gave_up = true;
      if (int error = write_stdout(out); error != 0) {
        std::fprintf(stderr, "tessaron-parse: cannot write to standard output: %s\n", os_error_text(error).c_str());
        return kStatusNotWritten;
      }
      continue;
    }
    // --source-facts parses as the checker does; otherwise --kind and --jsx
    // override what the path calls for (a given --jsx: no retry).
    ParseOptions file_options = parse_options_for_path(path);
    file_options.max_depth = parse_options.max_depth;
    if (!options.source_facts) {
      if (options.kind_set) file_options.kind.module_kind = options.module_kind;
      if (options.jsx >= 0) {
        file_options.kind.jsx = options.jsx == 1;
        file_options.jsx_retry = false;
      }
    }
    arena.reset();
    ParseResult result = parse(arena, *text, file_options);
    LineIndex index = build_line_index(*text);
    if (result.gave_up || !result.diagnostics.empty()) {
      const Diagnostic& d = result.diagnostics.front();
      uint32_t line = 0;
      uint32_t col = 0;
      line_col(index, d.offset, line, col);
      std::string where = std::to_string(line) + ":" + std::to_string(col);
      if (result.gave_up) {
        any_gave_up = true;
        out += "gave-up " + where + " " + std::string(d.message) + "\n";
        std::fprintf(stderr, "%s:%s: %.*s\n", path.c_str(), where.c_str(), static_cast<int>(d.message.size()),
                     d.message.data());
      } else {
        out += "diagnostics " + std::to_string(result.diagnostics.size()) + " " + where + " " + std::string(d.message) +
               "\n";
      }
    } else {
      out += "ok\n";
    }
    if (options.source_facts) {
      source_arena.reset();
      const Program* program = parse(source_arena, *text, parse_options_for_path(path, /*early_errors=*/false)).program;
      if (dump_tree(program, *text) != dump_tree(result.program, *text)) {
        any_gave_up = true;
        out += "paths-differ\n";
        std::fprintf(stderr, "%s: parse_source builds another tree than the full parse\n", path.c_str());
      }
      out += tree_facts(program);
    } else if (!options.check) {
      if (options.facts) {
        out += tree_facts(result.program);
      } else {
        out += dump_tree(result.program, *text);
        out += '\n';
      }
    }
    if (int error = write_stdout(out); error != 0) {
      std::fprintf(stderr, "tessaron-parse: cannot write to standard output: %s\n", os_error_text(error).c_str());
      return kStatusNotWritten;
    }
  }
  return any_gave_up ? 1 : 0;
}
