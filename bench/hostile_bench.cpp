// The largest inputs the checker handles, run through the built program as
// a user would: wall time and peak memory (the child's maximum resident
// set) per case, at growing sizes so that time and memory can be seen to
// grow linearly with the input (or not at all). Usage:
//   build/hostile_bench [PATH/TO/tessaron]   (default build/tessaron)
// Needs some 200 MB of free space in the temporary directory; the sparse
// files take almost none.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Measure {
  double seconds = 0;
  long peak_kib = 0;
  int status = -1;
  std::string out;
};

// Runs `binary` with `args` in `cwd`, standard output into a file (or
// /dev/null when `discard`), standard input from `input` (or none). The
// first line of standard output, else of standard error, is kept.
Measure run(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
            const std::string& input = "/dev/null", bool discard = false) {
  const std::string out_path = discard ? "/dev/null" : cwd + "/.report";
  const std::string err_path = cwd + "/.stderr";
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    const int in = ::open(input.c_str(), O_RDONLY | O_NONBLOCK);
    if (in >= 0) {
      ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
      ::dup2(in, 0);
    }
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    // A program that blocks is stopped after a minute (status 142).
    ::alarm(60);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Measure m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peak_kib = usage.ru_maxrss;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (!discard) {
    std::ifstream in(out_path);
    std::getline(in, m.out);
  }
  if (m.out.empty()) {
    std::ifstream in(err_path);
    std::getline(in, m.out);
  }
  return m;
}

void write_file(const std::string& path, const std::string& head, std::size_t fill, char fill_byte,
                const std::string& tail) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary);
  f << head;
  const std::string chunk(1 << 20, fill_byte);
  for (std::size_t left = fill; left > 0;) {
    const std::size_t n = std::min(left, chunk.size());
    f.write(chunk.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  f << tail;
}

void make_sparse(const std::string& path, off_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::ftruncate(fd, size - 1) != 0 || ::pwrite(fd, "\n", 1, size - 1) != 1) {
    std::perror(path.c_str());
    std::exit(1);
  }
  ::close(fd);
}

void print(const std::string& name, double input_mb, const Measure& m) {
  std::string shown = m.out.size() > 90 ? m.out.substr(0, 87) + "..." : m.out;
  std::printf("%-34s %10.1f MB %8.3f s %9.1f MB peak  %7.1f bytes peak/byte  status %d  %s\n", name.c_str(), input_mb,
              m.seconds, m.peak_kib / 1024.0, input_mb > 0 ? m.peak_kib * 1024.0 / (input_mb * 1e6) : 0.0, m.status,
              shown.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string binary = std::filesystem::absolute(argc > 1 ? argv[1] : "build/tessaron").string();
  std::string dir = (std::filesystem::temp_directory_path() / "tessaron-hostile-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return 1;

  // One line of source, all of it a string literal: reading, the UTF-8
  // check, lexing and the line index, at three sizes.
  for (const std::size_t mb : {25, 50, 100}) {
    const std::string case_dir = dir + "/line" + std::to_string(mb);
    write_file(case_dir + "/components/long.js", "const s = '", mb * 1000000, 'a', "';");
    print("single line " + std::to_string(mb) + " MB", static_cast<double>(mb), run(binary, {"."}, case_dir));
    std::filesystem::remove_all(case_dir);
  }
  // The same size in many short statements: a syntax tree of millions of
  // nodes.
  for (const std::size_t mb : {10, 20, 40}) {
    const std::string case_dir = dir + "/stmts" + std::to_string(mb);
    write_file(case_dir + "/components/many.js", "", mb * 1000000, ';', "");
    print("empty statements " + std::to_string(mb) + " MB", static_cast<double>(mb), run(binary, {"."}, case_dir));
    std::filesystem::remove_all(case_dir);
  }
  // Sources too large for the per-file scan, sparse: checked for UTF-8
  // without being kept, holes skipped.
  for (const off_t gib : {4, 8, 16}) {
    const std::string case_dir = dir + "/sparse" + std::to_string(gib);
    make_sparse(case_dir + "/components/huge.js", (gib << 30) + 1);
    print("sparse source " + std::to_string(gib) + " GiB + 1", static_cast<double>(gib << 30) / 1e6,
          run(binary, {"."}, case_dir));
    std::filesystem::remove_all(case_dir);
  }
  // Configurations without end, and one just under the cap.
  std::filesystem::create_directories(dir + "/config");
  for (const char* config : {"/dev/zero", "/dev/urandom"}) {
    print(std::string("--config ") + config, 0, run(binary, {"--config", config, "."}, dir + "/config"));
  }
  write_file(dir + "/config/big.json", "{\"db_methods\":[\"", 16 * 1024 * 1024 - 40, 'q', "\"]}");
  print("--config 16 MiB file", 16.8, run(binary, {"--config", "big.json", "."}, dir + "/config"));

  // One minified line holding thousands of calls: every finding's snippet
  // is the whole line, so the report grows with the square of the line;
  // the run must keep the line once and write the report as it goes
  // (its output is discarded here: 1.6 GB at 160 KB).
  for (const std::size_t calls : {2500, 5000, 10000}) {
    const std::string case_dir = dir + "/calls" + std::to_string(calls);
    std::string line;
    for (std::size_t i = 0; i < calls; ++i) line += "fetch('/api/x');";
    write_file(case_dir + "/components/Min.jsx", line, 0, ' ', "\n");
    print("one line of " + std::to_string(calls) + " calls", line.size() / 1e6,
          run(binary, {"."}, case_dir, "/dev/null", true));
    std::filesystem::remove_all(case_dir);
  }

  // The gate (beside the checker) given what is not a report, a baseline
  // or a source: it must neither block, nor grow, nor replace what it does
  // not own. Times out after a minute rather than hang the bench.
  const std::string gate = (std::filesystem::path(binary).parent_path() / "tessaron-gate").string();
  const std::string gate_dir = dir + "/gate";
  std::filesystem::create_directories(gate_dir);
  write_file(gate_dir + "/report.json", "{\"violations\":[],\"scanned\":1,\"errors\":[]}", 0, ' ', "\n");
  ::mkfifo((gate_dir + "/fifo").c_str(), 0644);
  make_sparse(gate_dir + "/huge.json", off_t{1} << 30);
  print("gate: report is a FIFO", 0, run(gate, {"fifo"}, gate_dir));
  print("gate: report is /dev/zero", 0, run(gate, {"/dev/zero"}, gate_dir));
  print("gate: standard input is /dev/zero", 0, run(gate, {}, gate_dir, "/dev/zero"));
  print("gate: report sparse 1 GiB", 1073.7, run(gate, {"huge.json"}, gate_dir));
  print("gate: baseline is a FIFO", 0, run(gate, {"--baseline", "fifo", "report.json"}, gate_dir));
  print("gate: --update-baseline FIFO", 0, run(gate, {"--update-baseline", "fifo", "report.json"}, gate_dir));
  // A device node of the bench's own (root only), never the system's.
  if (::mknod((gate_dir + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    print("gate: --update-baseline device", 0, run(gate, {"--update-baseline", "null", "report.json"}, gate_dir));
  }
  // Suppressions times violations in one file: a comment above each of
  // n findings, each comment for another rule than its finding's.
  for (const std::size_t n : {25000, 50000, 100000}) {
    std::string source, report = "{\"violations\":[";
    for (std::size_t i = 0; i < n; ++i) {
      source += "// tessaron-ignore-next-line other-rule: reviewed\nfetch(x);\n";
      if (i) report += ',';
      report += "{\"file\":\"S.tsx\",\"line\":" + std::to_string(2 * i + 2) +
                ",\"col\":1,\"rule\":\"r\",\"severity\":\"high\",\"message\":\"m\",\"snippet\":\"fetch(x);\"}";
    }
    report += "],\"scanned\":1,\"errors\":[]}\n";
    write_file(gate_dir + "/S.tsx", source, 0, ' ', "");
    write_file(gate_dir + "/many.json", report, 0, ' ', "");
    print("gate: " + std::to_string(n) + " suppressions x violations", (source.size() + report.size()) / 1e6,
          run(gate, {"many.json"}, gate_dir, "/dev/null", true));
  }
  std::filesystem::remove_all(dir);
  return 0;
}
