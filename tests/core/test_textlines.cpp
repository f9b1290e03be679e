// The line rule of every text file the program reads.
#include "core/textlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(TTextLines, EndsLinesAtCrLfLfOrCrAndSkipsALeadingByteOrderMark) {
  const struct {
    std::string Text;
    std::vector<std::string> Lines;
    bool LastEnded;  // whether a line end follows the last line
  } Cases[] = {
      {"", {}, false},
      {"a", {"a"}, false},
      {"a\r\nb\r\n", {"a", "b"}, true},
      {"a\nb", {"a", "b"}, false},
      {"a\rb\r", {"a", "b"}, true},
      {"a\r\rb", {"a", "", "b"}, false},
      {"a\n\rb", {"a", "", "b"}, false},  // LF then CR: two line ends
      {"a\r\r\nb\n\nc", {"a", "", "b", "", "c"}, false},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}, false},  // the three mixed
      {"\r\n", {""}, true},
      {"\xEF\xBB\xBF" "1 2\r3 4", {"1 2", "3 4"}, false},
      {"\xEF\xBB\xBF", {}, false},
      {"x\xEF\xBB\xBF", {"x\xEF\xBB\xBF"}, false},  // only at the very start
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Text));
    TTextLines Reader(C.Text);
    std::vector<std::string> Lines;
    std::vector<bool> Ended;
    std::string_view Line;
    while (Reader.Next(Line)) {
      Lines.emplace_back(Line);
      Ended.push_back(Reader.LineEnded());
    }
    EXPECT_EQ(Lines, C.Lines);
    EXPECT_EQ(CountTextLines(C.Text), C.Lines.size());
    EXPECT_EQ(Reader.Position(), C.Text.size());
    // Every line but the last has a line end.
    if (!Ended.empty()) {
      EXPECT_EQ(Ended.back(), C.LastEnded);
      EXPECT_EQ(std::count(Ended.begin(), Ended.end() - 1, false), 0);
    }
  }
}

}  // namespace
