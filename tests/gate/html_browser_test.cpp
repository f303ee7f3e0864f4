// The HTML report in a real browser: headless Chromium loads the page the
// gate writes with no console message (the page runs no script and loads
// nothing, so any message is a fault: a blocked request, a policy
// violation), takes a screenshot at 1280 and 390 pixels wide into the
// build's test output, and a probe copy of the page shows its text and no
// horizontal overflow at either width. Skipped where Chromium is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gate/gate_harness.h"

namespace tessaron::testing {
namespace {

const std::string kFixtures = std::string(TESSARON_SOURCE_DIR) + "/tests/gate/fixtures";

void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

std::string find_chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (std::filesystem::exists(path)) return path;
  }
  return "";
}

// Chromium, headless, on its own fresh profile, bounded in time.
RunOutput chromium(const std::string& binary, const std::string& profile, int width,
                   const std::vector<std::string>& extra, const std::string& url) {
  std::vector<std::string> args = {"90",
                                   binary,
                                   "--headless",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile,
                                   "--window-size=" + std::to_string(width) + ",900"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(url);
  return run_binary("/usr/bin/timeout", args, "/");
}

// The width and height of a PNG file, from its header.
std::pair<uint32_t, uint32_t> png_size(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// The page as the gate writes it, with a script appended that measures the
// layout and logs one console line, "probe overflow=N wide=N text=...": N
// the pixels the page is wider than the window and the elements that reach
// past its right edge. The policy is opened for that script alone.
std::string probe_copy(const std::string& page) {
  std::string copy = page;
  const std::string policy = "default-src 'none'; style-src 'unsafe-inline'";
  size_t at = copy.find(policy);
  if (at != std::string::npos) copy.replace(at, policy.size(), policy + "; script-src 'unsafe-inline'");
  const std::string script =
      "<script>(function(){var d=document.documentElement,wide=0;"
      "document.querySelectorAll('body *').forEach(function(e){"
      "if(e.getBoundingClientRect().right>d.clientWidth+0.5)wide++;});"
      "console.log('probe overflow='+(d.scrollWidth-d.clientWidth)+' wide='+wide+"
      "' text='+document.body.innerText.replace(/\\s+/g,' '));})();</script>";
  at = copy.rfind("</body>");
  copy.insert(at, script);
  return copy;
}

TEST(GateHtmlInBrowser, LoadsCleanAndFitsBothWidths) {
  const std::string binary = find_chromium();
  if (!posix_system()) GTEST_SKIP() << "drives chromium through a POSIX shell";
  if (binary.empty()) GTEST_SKIP() << "chromium is not installed";

  const std::filesystem::path out_dir =
      std::filesystem::path(TESSARON_GATE_BIN).parent_path() / "test-output" / "gate-html";
  std::filesystem::create_directories(out_dir);
  FixtureTree tree;

  // The fixture tree's report plus a violation with a long unbroken path
  // and a minified line: the hardest layout.
  std::string report = read_file(kFixtures + "/four-rules.report.json");
  const std::string long_path = "web/src/components/" + std::string(120, 'n') + "/Minified.tsx";
  const std::string minified = "var a=" + std::string(3000, 'q') + ";fetch(x)";
  report.insert(report.rfind("],\"scanned\""),
                ",{\"file\":\"" + long_path +
                    "\",\"line\":1,\"col\":3008,\"rule\":\"raw-global-io-in-component\",\"severity\":"
                    "\"high\",\"message\":\"direct `fetch(...)` in presentation file \u2014 wrap "
                    "transport in a service/API client\",\"snippet\":\"" +
                    minified + "\"}");
  tree.write("report.json", report);
  // The baseline covers the fixture's own violations: the page shows new,
  // baselined and suppressed ones.
  ASSERT_EQ(run_gate({"--update-baseline", tree.path("baseline.json")}, kFixtures,
                     read_file(kFixtures + "/four-rules.report.json"))
                .status,
            0);
  RunOutput gate = run_gate({"--format", "html", "--output", (out_dir / "report.html").string(), "--baseline",
                             tree.path("baseline.json"), tree.path("report.json")},
                            kFixtures);
  ASSERT_EQ(gate.status, 1) << gate.err;
  const std::string page = read_file((out_dir / "report.html").string());
  ASSERT_FALSE(page.empty());
  write_file((out_dir / "probe.html").string(), probe_copy(page));

  for (int width : {1280, 390}) {
    SCOPED_TRACE(width);
    const std::string shot = (out_dir / ("report-" + std::to_string(width) + ".png")).string();
    std::filesystem::remove(shot);
    RunOutput load = chromium(binary, tree.path("profile-" + std::to_string(width)), width,
                              {"--enable-logging=stderr", "--v=0", "--run-all-compositor-stages-before-draw",
                               "--virtual-time-budget=1000", "--screenshot=" + shot},
                              "file://" + (out_dir / "probe.html").string());
    EXPECT_EQ(load.status, 0) << load.err;
    EXPECT_EQ(png_size(read_file(shot)), std::make_pair(static_cast<uint32_t>(width), 900u));
    // Every console line is the probe's: nothing blocked, nothing failed.
    std::string probe;
    for (size_t at = load.err.find(":CONSOLE"); at != std::string::npos; at = load.err.find(":CONSOLE", at + 1)) {
      size_t line_end = load.err.find('\n', at);
      std::string line = load.err.substr(at, line_end - at);
      if (line.find("\"probe overflow=") != std::string::npos && probe.empty()) {
        probe = line;
      } else {
        ADD_FAILURE() << "console: " << line;
      }
    }
    EXPECT_NE(probe.find("\"probe overflow=0 wide=0 text="), std::string::npos) << probe;
    for (const char* text :
         {"tessaron report", "gate failed: 1 new violation", "By rule", "By folder",
          "Where presentation code talks to data most", "web/src/components/UserList.tsx",
          "const rows = db.query('select * from users');", "baselined", "suppressed", "[\u2026 2855 bytes]"}) {
      EXPECT_NE(probe.find(text), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace tessaron::testing
