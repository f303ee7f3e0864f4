// Inputs a checker run unattended on trees it does not control will meet:
// each row builds its input, runs the built binary and states the exact
// report and status it gets. None of the sources calls anything, so the
// reports hold no violations whatever the rules find.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace tessaron::testing {
namespace {

const std::string kGood = "export const x = 1;\n";
const std::string kNotUtf8 = ": stream did not contain valid UTF-8";
const std::string kReplacement = "\xef\xbf\xbd";

// The report of a run with no violations. `errors` are JSON string bodies,
// already escaped.
std::string report(uint64_t scanned, const std::vector<std::string>& errors = {}) {
  std::string out = "{\"violations\":[],\"scanned\":" + std::to_string(scanned) + ",\"errors\":[";
  for (size_t i = 0; i < errors.size(); ++i) out += (i ? ",\"" : "\"") + errors[i] + '"';
  return out + "]}\n";
}

// A directory chain far longer than PATH_MAX below `dir`, built and removed
// one component at a time (no single path to it fits in a system call).
constexpr int kDeepLevels = 30;
const std::string kDeepName(200, 'd');

bool build_deep_chain(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; fd >= 0 && level < kDeepLevels; ++level) {
    ::mkdirat(fd, kDeepName.c_str(), 0755);
    const int sub = ::openat(fd, kDeepName.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = sub;
  }
  if (fd < 0) return false;
  bool ok = true;
  for (const auto& [name, text] : files) {
    const int file = ::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ok = ok && file >= 0 && ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0) ::close(file);
  }
  ::close(fd);
  return ok;
}

void remove_deep_chain(int fd, int level) {
  if (level < kDeepLevels) {
    const int sub = ::openat(fd, kDeepName.c_str(), O_RDONLY | O_DIRECTORY);
    if (sub >= 0) {
      remove_deep_chain(sub, level + 1);  // bounded by kDeepLevels
      ::close(sub);
    }
    ::unlinkat(fd, kDeepName.c_str(), AT_REMOVEDIR);
  }
  for (const char* name : {"deep.tsx", "bad.tsx"}) ::unlinkat(fd, name, 0);
}

std::string deep_path() {
  std::string path = "./components";
  for (int level = 0; level < kDeepLevels; ++level) path += "/" + kDeepName;
  return path;
}

bool make_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the socket file stays
  return bound;
}

// A sparse file of `size` bytes, all zero but `last` at its end. False when
// the file system does not take it.
bool make_sparse(const std::string& path, off_t size, char last) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, size - 1) == 0 && ::pwrite(fd, &last, 1, size - 1) == 1;
  ::close(fd);
  if (!ok) ::unlink(path.c_str());
  return ok;
}

struct Case {
  std::string name;
  // Builds the input in the tree; returns false when this machine cannot
  // (the case is then skipped).
  std::function<bool(const FixtureTree&)> setup;
  std::vector<std::string> args;  // run in the tree's root
  std::string expected;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> kCases = {
      {"binary file with a .ts name",
       [](const FixtureTree& t) {
         std::string bytes;
         for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
         t.write("components/blob.ts", bytes);
         return true;
       },
       {"."},
       report(0, {"read ./components/blob.ts" + kNotUtf8})},
      {"binary file that happens to be valid UTF-8",
       [](const FixtureTree& t) {
         std::string bytes;
         for (int b = 0; b < 128; ++b) bytes += static_cast<char>(b);
         t.write("components/blob.ts", bytes + bytes);
         return true;
       },
       {"."},
       report(1)},
      {"NUL bytes in a source",
       [](const FixtureTree& t) {
         t.write("components/a.tsx", std::string("const a = 1;\0\0const b = '\0';\n", 30));
         return true;
       },
       {"."},
       report(1)},
      {"invalid UTF-8 in a source",
       [](const FixtureTree& t) {
         t.write("components/a.tsx", "const a = '\xc0\xaf';\n");
         return true;
       },
       {"."},
       report(0, {"read ./components/a.tsx" + kNotUtf8})},
      // A file name cannot hold a NUL byte on this system; invalid UTF-8,
      // control characters and quotes it can.
      {"invalid UTF-8 and control characters in file names",
       [](const FixtureTree& t) {
         t.write("components/\xff\xfe.tsx", kGood);
         t.write("components/x\xe2\x80.tsx", "\xff");
         t.write("components/q\"\n\t.tsx", "\xff");
         return true;
       },
       {"components/\xff\xfe.tsx", "components/x\xe2\x80.tsx", "components/q\"\n\t.tsx"},
       report(1,
              {"read components/x" + kReplacement + ".tsx" + kNotUtf8, "read components/q\\\"\\n\\t.tsx" + kNotUtf8})},
      {"byte-order mark, also before #!",
       [](const FixtureTree& t) {
         t.write("components/a.tsx", "\xef\xbb\xbf" + kGood);
         t.write("components/b.js", "\xef\xbb\xbf#!/usr/bin/env node\n" + kGood);
         t.write("components/c.js", "\xef\xbb\xbf");
         return true;
       },
       {"."},
       report(3)},
      {"50 MB on a single line",
       [](const FixtureTree& t) {
         t.write("components/long.js", "const s = '" + std::string(50'000'000, 'a') + "';");
         return true;
       },
       {"."},
       report(1)},
      {"FIFO, socket and devices among the files, and as roots",
       [](const FixtureTree& t) {
         t.write("components/a.tsx", kGood);
         if (::mkfifo(t.path("components/fifo.tsx").c_str(), 0644) != 0) return false;
         if (!make_socket(t.path("components/socket.tsx"))) return false;
         // Device nodes need privileges; where there are none the system's
         // own devices still serve as roots.
         ::mknod(t.path("components/zero.tsx").c_str(), S_IFCHR | 0644, makedev(1, 5));
         return true;
       },
       {".", "components/fifo.tsx", "components/socket.tsx", "/dev/zero", "/dev/null", "/dev/stdin"},
       report(1)},
      {"link loops",
       [](const FixtureTree& t) {
         t.write("components/a.tsx", kGood);
         t.symlink("l2.tsx", "components/l1.tsx");
         t.symlink("l1.tsx", "components/l2.tsx");
         t.symlink("..", "components/up");
         t.symlink("self", "self");
         return true;
       },
       {".", "self", "components/l1.tsx"},
       report(1)},
      {"tree deeper than PATH_MAX",
       [](const FixtureTree& t) {
         t.mkdir("components");
         return build_deep_chain(t.path("components"), {{"deep.tsx", kGood}, {"bad.tsx", "\xff"}});
       },
       {"."},
       report(1, {"read " + deep_path() + "/bad.tsx" + kNotUtf8})},
      {"directory that cannot be listed",
       [](const FixtureTree& t) {
         // Permissions do not hold back the superuser.
         if (::geteuid() == 0) return false;
         t.write("components/a.tsx", kGood);
         t.write("components/locked/b.tsx", kGood);
         return ::chmod(t.path("components/locked").c_str(), 0) == 0;
       },
       {"."},
       report(1)},
      {"configuration nested 1,000,000 levels deep",
       [](const FixtureTree& t) {
         t.write("deep.json", std::string(1'000'000, '[') + std::string(1'000'000, ']'));
         t.write("components/a.tsx", kGood);
         return true;
       },
       {"--config", "deep.json", "."},
       report(0, {"config parse deep.json: invalid type: sequence, expected a string at line 1 column 3"})},
      {"configuration that never ends",
       [](const FixtureTree& t) {
         t.write("components/a.tsx", kGood);
         return true;
       },
       {"--config", "/dev/zero", "."},
       report(0, {"config read /dev/zero: file larger than 16 MiB"})},
      {"random configuration without end",
       [](const FixtureTree&) { return true; },
       {"--config", "/dev/urandom", "."},
       report(0, {"config read /dev/urandom: file larger than 16 MiB"})},
      {"source files of 4 GiB and one byte",
       [](const FixtureTree& t) {
         t.mkdir("components");
         const off_t size = (off_t{1} << 32) + 1;
         return make_sparse(t.path("components/huge.js"), size, '\n') &&
                make_sparse(t.path("components/bad.js"), size, '\xff');
       },
       {"components/huge.js", "components/bad.js"},
       report(1, {"read components/bad.js" + kNotUtf8})},
  };
  return kCases;
}

TEST(HostileE2E, EachInputGetsItsReport) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    FixtureTree tree;
    if (!c.setup(tree)) {
      std::printf("[ skipped  ] %s: not possible here\n", c.name.c_str());
      continue;
    }
    RunOutput r = run_tessaron(c.args, tree.root());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.err, "");
    // The deep chain is beyond what removing the tree by paths can reach.
    const int components = ::open(tree.path("components").c_str(), O_RDONLY | O_DIRECTORY);
    if (components >= 0) {
      remove_deep_chain(components, 0);
      ::close(components);
    }
  }
}

}  // namespace
}  // namespace tessaron::testing
