/*
 * Checks that order_violations sorts a list in place by file, line and column and keeps ties in
 * their given order, by comparing the strings keys() makes of the sorted records.
 */
#include "report/order.h"

#include <gtest/gtest.h>

namespace tessaron {
namespace {

Violation at(std::string file, uint32_t line, uint32_t col, std::string tag = "") {
  return Violation{std::move(file), line, col, std::move(tag), "", "", ""};
}

std::vector<std::string> keys(const std::vector<Violation>& vs) {
  std::vector<std::string> out;
  for (const auto& v : vs) {
    out.push_back(v.file + ":" + std::to_string(v.line) + ":" + std::to_string(v.col) +
                  (v.rule.empty() ? "" : "#" + v.rule));
  }
  return out;
}

TEST(OrderViolations, ByUnsignedBytesThenLineThenColumn) {
  // "." (0x2e) comes before "/" (0x2f) and both before letters, hence a.tsx, a/b.tsx, ab.tsx. Byte
  // 0xc3 is last only when unsigned; as a signed char it would be negative and come first.
  std::vector<Violation> vs = {
      at("src/a.tsx", 1, 1),   at("src/B.tsx", 1, 1),        at("src/ab.tsx", 1, 1),
      at("src/a/b.tsx", 1, 1), at("src/\xc3\xa9.tsx", 1, 1), at("src/a.tsx", 10, 1),
      at("src/a.tsx", 9, 12),  at("src/a.tsx", 9, 2),        at("src/a.ts", 5, 5),
  };
  order_violations(vs);
  EXPECT_EQ(keys(vs), (std::vector<std::string>{"src/B.tsx:1:1", "src/a.ts:5:5", "src/a.tsx:1:1", "src/a.tsx:9:2",
                                                "src/a.tsx:9:12", "src/a.tsx:10:1", "src/a/b.tsx:1:1", "src/ab.tsx:1:1",
                                                "src/\xc3\xa9.tsx:1:1"}));
}

TEST(OrderViolations, KeepsFoundOrderAtEqualPositions) {
  // The tag lands in rule, which keys() appends after "#", so the three entries at b:2:2 can be
  // told apart.
  std::vector<Violation> vs = {at("b", 2, 2, "first"), at("a", 1, 1, "x"), at("b", 2, 2, "second"),
                               at("b", 2, 2, "third")};
  order_violations(vs);
  EXPECT_EQ(keys(vs), (std::vector<std::string>{"a:1:1#x", "b:2:2#first", "b:2:2#second", "b:2:2#third"}));
}

}  // namespace
}  // namespace tessaron
