// The sources a report names, as the built tessaron-gate reads them for
// their suppressions: only below the working directory, never another
// file's for a path text that more than one file has, and each real file
// once, its text dropped once read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gate/gate_harness.h"
#include "gate/input_file.h"
#include "gate/source_files.h"
#include "gate/verdict.h"

#if defined(__SANITIZE_ADDRESS__)
#define TESSARON_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARON_TEST_UNDER_ASAN 1
#endif
#endif
#ifndef TESSARON_TEST_UNDER_ASAN
#define TESSARON_TEST_UNDER_ASAN 0
#endif

namespace tessaron::testing {
namespace {

// `prefix` then `n`, built so that g++ 12 sees no overlap in it.
std::string numbered(std::string prefix, int n) {
  prefix += std::to_string(n);
  return prefix;
}

std::string violation_json(const std::string& file, int line) {
  return "{\"file\":\"" + file + numbered("\",\"line\":", line) +
         ",\"col\":1,\"rule\":\"raw-global-io-in-component\",\"severity\":\"high\",\"message\":\"m\",\"snippet\":"
         "\"fetch(1);\"}";
}

std::string report_of(const std::vector<std::string>& violations) {
  std::string out = "{\"violations\":[";
  for (size_t i = 0; i < violations.size(); ++i) out += (i ? "," : "") + violations[i];
  return out + "],\"scanned\":1,\"errors\":[]}\n";
}

const std::string kSuppressed = "// tessaron-ignore-next-line raw-global-io-in-component: known\nfetch(1);\n";

TEST(GateSources, ReadsOnlyBelowTheWorkingDirectoryWithOneWarningForAllElse) {
  FixtureTree tree;
  tree.write("work/web/a.tsx", kSuppressed);
  tree.write("outside.tsx", kSuppressed);
  tree.symlink("../..", "work/up");
  const std::string outside = "outside the working directory";
  struct Case {
    std::string file;
    std::string warning;  // empty: read, and the suppression covers
  };
  const Case cases[] = {
      {"/etc/passwd", outside},
      {"/etc/nonexistent-file", outside},
      {"/proc/self/environ", outside},
      {"../../../../etc/passwd", outside},
      {"../outside.tsx", outside},
      {"web/../../outside.tsx", outside},
      {"up/etc/passwd", outside},  // a link that leads out
      {tree.path("outside.tsx"), outside},
      {"web/a.tsx", ""},
      {"web/../web/a.tsx", ""},
      {tree.path("work/web/a.tsx"), ""},  // absolute, below
      {"web/missing.tsx", "No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RunOutput r = run_gate({}, tree.path("work"), report_of({violation_json(c.file, 2)}));
    if (c.warning.empty()) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find("warning: cannot read " + c.file + " for its suppressions: " + c.warning + "\n"),
                std::string::npos)
          << r.out;
    }
  }
}

TEST(GateSources, APathTextTwoFilesShareLendsNeitherItsSuppressions) {
  // The checker reports "a\b.tsx" as "a/b.tsx", and a name with a byte
  // that is not UTF-8 with U+FFFD in its place.
  FixtureTree tree;
  tree.write("src/components/a\\b.tsx", "const x = 1;\nfetch('/steal');\n");
  tree.write("src/components/a/b.tsx", kSuppressed);
  tree.write("src/components/c\xFF.tsx", "const x = 1;\nfetch('/steal');\n");
  tree.write("src/components/c\xEF\xBF\xBD.tsx", kSuppressed);
  // Alone, a name with a backslash is read for its own suppressions.
  tree.write("src/components/d\\e.tsx", kSuppressed);
  RunOutput report = run_tessaron({"src"}, tree.root());
  ASSERT_EQ(report.status, 0) << report.err;
  RunOutput r = run_gate({}, tree.root(), report.out);
  EXPECT_EQ(r.status, 1);
  const std::string shared =
      " for its suppressions: more than one file has this path text (a name with a backslash or bytes that are not "
      "UTF-8), so none is read\n";
  EXPECT_NE(r.out.find("warning: cannot read src/components/a/b.tsx" + shared), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("warning: cannot read src/components/c\xEF\xBF\xBD.tsx" + shared), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("5 violations: 4 new, 1 suppressed\n"), std::string::npos) << r.out;
}

TEST(GateSources, AFileNamedManyWaysIsReadOnceAndNoTextIsKept) {
  FixtureTree tree;
  std::string big = kSuppressed + std::string(64 << 10, ' ') + "\n";
  tree.write("big.tsx", big);
  std::vector<std::string> violations;
  for (int i = 0; i < 50; ++i) {
    std::string dir = numbered("d", i);
    tree.mkdir(dir);
    violations.push_back(violation_json(dir + "/../big.tsx", 2));
  }
  // Run from the tree, as the gate is.
  int here = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(here, 0);
  ASSERT_EQ(::chdir(tree.root().c_str()), 0);
  Report report;
  for (int i = 0; i < 50; ++i) {
    report.violations.push_back(
        {numbered("d", i) + "/../big.tsx", 2, 1, "raw-global-io-in-component", "high", "m", "fetch(1);"});
  }
  // And 2,000 more files of 64 KiB, one finding each.
  for (int i = 0; i < 2000; ++i) {
    std::string name = numbered("f", i) + ".tsx";
    tree.write(name, big);
    report.violations.push_back({name, 2, 1, "raw-global-io-in-component", "high", "m", "fetch(1);"});
  }
  report.scanned = 1;
  gate::SourceFiles sources;
  size_t reads = 0;
  gate::Judgement judgement;
  judgement.identify = [&](const std::string& path) { return sources.identify(path); };
  [[maybe_unused]] struct mallinfo2 before = ::mallinfo2();
  gate::ReadSource read = [&](const std::string& path) {
    ++reads;
    return sources.read(path, gate::kMaxSourceBytes);
  };
  gate::Verdict v = gate::decide(std::move(report), nullptr, judgement, read);
  [[maybe_unused]] struct mallinfo2 after = ::mallinfo2();
  ASSERT_EQ(::fchdir(here), 0);
  ::close(here);
  EXPECT_EQ(reads, 2001u);
  EXPECT_EQ(v.count(gate::Coverage::kSuppressed), 2050u);
  EXPECT_EQ(v.unread.size(), 0u);
#if !TESSARON_TEST_UNDER_ASAN
  // 2,001 texts of 64 KiB would hold 128 MiB; what is kept is a few bytes
  // a violation.
  EXPECT_LT(after.uordblks - std::min(after.uordblks, before.uordblks), size_t{8} << 20);
#endif
}

}  // namespace
}  // namespace tessaron::testing
