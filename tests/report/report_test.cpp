/*
 * Pins the exact bytes of the JSON report. Strings are checked first on their own through
 * append_json_string, then whole reports through render_report. Because the output is compared as
 * text and not parsed, a change in key order, spacing or the final newline fails here.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include "common/json_escape.h"

namespace tessaron {
namespace {

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

TEST(ReportWriter, EscapesExactlyTheListedBytes) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\x00", 1), "\"\\u0000\""},
      {"\x01\x0b\x0e\x1b\x1f", "\"\\u0001\\u000b\\u000e\\u001b\\u001f\""},
      {"a/b\x7f", "\"a/b\x7f\""},                                    // "/" and DEL unchanged
      {"caf\xc3\xa9 \xef\xbf\xbd", "\"caf\xc3\xa9 \xef\xbf\xbd\""},  // non-ASCII unchanged
      {"\xe2\x80\x94", "\"\xe2\x80\x94\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(json_string(c.in), c.out);
  }
}

TEST(ReportWriter, EmptyReport) {
  // Empty lists are still written as [], so the keys are present even when nothing was scanned.
  EXPECT_EQ(render_report(Report{}), "{\"violations\":[],\"scanned\":0,\"errors\":[]}\n");
}

TEST(ReportWriter, KeyOrdersAndFullWidthNumbers) {
  Report r;
  r.violations.push_back({"./src/components/A.tsx", 3, 1, "banned-import-in-component", "high",
                          "presentation file imports data/transport module `pg` \xe2\x80\x94 "
                          "route through a service layer",
                          "import { Pool } from 'pg';"});
  // 4294967295 is 2^32-1 and the scanned count below is 2^64-1; passing either through a signed
  // type of the same width would print -1.
  r.violations.push_back({"b\tc", 4294967295u, 4294967295u, "r", "medium", "m", "s\"q"});
  r.scanned = 18446744073709551615ull;
  r.errors = {"read x: Permission denied (os error 13)", "e\x01"};
  EXPECT_EQ(render_report(r),
            "{\"violations\":[{\"file\":\"./src/components/A.tsx\",\"line\":3,\"col\":1,"
            "\"rule\":\"banned-import-in-component\",\"severity\":\"high\",\"message\":"
            "\"presentation file imports data/transport module `pg` \xe2\x80\x94 route through "
            "a service layer\",\"snippet\":\"import { Pool } from 'pg';\"},"
            "{\"file\":\"b\\tc\",\"line\":4294967295,\"col\":4294967295,\"rule\":\"r\","
            "\"severity\":\"medium\",\"message\":\"m\",\"snippet\":\"s\\\"q\"}],"
            "\"scanned\":18446744073709551615,"
            "\"errors\":[\"read x: Permission denied (os error 13)\",\"e\\u0001\"]}\n");
}

}  // namespace
}  // namespace tessaron
