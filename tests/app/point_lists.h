#pragma once
// Point lists for the window tests: made from point lines as the import
// takes them, and read back as lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pointlist.h"

// The list of the given lines, each of which the import must take.
inline TPointList PointListOf(int32_t DataOrder, const std::vector<std::string>& Lines) {
  TPointList List(DataOrder);
  for (const std::string& Line : Lines) EXPECT_TRUE(List.TakeLine(Line)) << Line;
  return List;
}

// Every point's line as it is saved, without line ends.
inline std::vector<std::string> LinesOf(const TPointList& List) {
  std::vector<std::string> Lines;
  for (std::size_t i = 0; i < List.size(); ++i) Lines.push_back(List.Line(i));
  return Lines;
}
