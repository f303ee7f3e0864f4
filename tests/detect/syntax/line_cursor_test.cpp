/*
 * Checks the line cursor against a slow but plain answer taken from the line index, on 200 random
 * texts of line feeds, carriage returns and filler. The fixed seed repeats the same texts in each
 * run. One cursor serves all the queries of a text, so what it remembers from one query is put to
 * the test by the next.
 */
#include "detect/syntax/line_cursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "detect/syntax/line_index.h"

namespace tessaron {
namespace {

// The cursor finds for every place the line the whole index gives, asked
// forwards (the walk's order, in steps of every size across the sixteen-byte
// blocks), backwards and at random.
TEST(LineCursorTest, AgreesWithTheLineIndexInAnyOrder) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 300, 'x');
    const unsigned density = random() % 40 + 1;
    for (char& c : text) {
      const unsigned r = random() % 64;
      // With a density of 1 only r == 0 passes, which writes '\r', so such a text stays a single
      // line.
      if (r < density) c = r % 5 == 0 ? '\r' : '\n';
    }
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << text.size() << " bytes");
    const LineIndex index = build_line_index(text);
    auto expected = [&](uint32_t offset) {
      size_t i = 0;
      while (i + 1 < index.line_starts.size() && index.line_starts[i + 1] <= offset) ++i;
      const uint32_t end =
          i + 1 < index.line_starts.size() ? index.line_starts[i + 1] : static_cast<uint32_t>(text.size());
      return LineCursor::Line{static_cast<uint32_t>(i + 1), index.line_starts[i], end};
    };
    LineCursor lines;
    lines.reset(text);
    auto check = [&](uint32_t offset) {
      const LineCursor::Line got = lines.line_of(offset), want = expected(offset);
      ASSERT_EQ(got.number, want.number) << "at " << offset;
      ASSERT_EQ(got.start, want.start) << "at " << offset;
      ASSERT_EQ(got.end, want.end) << "at " << offset;
    };
    const auto size = static_cast<uint32_t>(text.size());
    for (uint32_t at = 0; at <= size; at += 1 + random() % 40) check(at);
    // The test comes before the decrement, so this visits size down to 0 and ends there although
    // the counter is unsigned.
    for (uint32_t at = size + 1; at-- > 0;) check(at);
    for (int k = 0; k < 20; ++k) check(static_cast<uint32_t>(random() % (size + 1)));
  }
}

}  // namespace
}  // namespace tessaron
