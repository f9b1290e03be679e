// The coastline file (its line table, errors and the real file) and the
// drawing of coastlines onto a map image: pen widths, registration with the
// map's pixels and the break at the map's edge.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <iterator>
#include <string>

#include "core/errors.h"
#include "mapview/coastlines.h"
#include "mapview/mapview.h"
#include "tests/core/temp_folder.h"

namespace {

struct TVertex {
  float X, Y;
  friend bool operator==(const TVertex&, const TVertex&) = default;
};

std::vector<TVertex> VerticesOf(const TPolygonArray& Polyline) {
  std::vector<TVertex> Vertices;
  for (const TPoint2D& P : Polyline.Points) Vertices.push_back({P.X, P.Y});
  return Vertices;
}

TEST(AddCoastline, ReadsOnePolylinePerLine) {
  const struct {
    const char* Line;
    std::vector<TVertex> Vertices;  // empty: no polyline
  } Cases[] = {
      {"", {}},
      {"10 20 0", {}},  // one vertex
      {"10 20 0,11 21 0", {{10, 20}, {11, 21}}},
      {"10 20 0, 11 21 0", {{10, 20}, {11, 21}}},
      {"10 20 0,11 21", {{10, 20}, {0, 0}}},          // two values: stays (0, 0)
      {"10 20 0,11 21 0,", {{10, 20}, {11, 21}, {0, 0}}},  // the trailing empty vertex
      {"10 20 abc,11 21 0", {{10, 20}, {11, 21}}},    // the height is never read
      {"10 20 0 5,11 21 0", {{0, 0}, {11, 21}}},      // four values
      {"1 2,3 4", {{0, 0}, {0, 0}}},
      {"-179.5 -16.25 0,\"180 16.5 0\",0.1 89.9 7", {{-179.5f, -16.25f}, {180, 16.5f}, {0.1f, 89.9f}}},
  };
  for (const auto& C : Cases) {
    std::vector<TPolygonArray> List;
    AddCoastline(C.Line, List);
    if (C.Vertices.empty()) {
      EXPECT_TRUE(List.empty()) << C.Line;
      continue;
    }
    ASSERT_EQ(List.size(), 1u) << C.Line;
    EXPECT_EQ(List[0].Count, static_cast<int32_t>(C.Vertices.size())) << C.Line;
    EXPECT_EQ(VerticesOf(List[0]), C.Vertices) << C.Line;
  }
}

TEST(AddCoastline, ABadNumberRaisesNamingTheLatitudeFirst) {
  const struct {
    const char* Line;
    const char* Message;
  } Cases[] = {{"10 x 0,1 2 3", "\"x\" is an invalid float"},
               {"y x 0,1 2 3", "\"x\" is an invalid float"},
               {"1 2 3,y 5 0", "\"y\" is an invalid float"}};
  for (const auto& C : Cases) {
    std::vector<TPolygonArray> List;
    try {
      AddCoastline(C.Line, List);
      ADD_FAILURE() << C.Line << " was read";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
    EXPECT_TRUE(List.empty());
  }
}

TEST(LoadCoastlineFile, KeepsTheLinesBeforeABadNumberAndReportsAMissingFile) {
  TTempFolder Folder("coastlines");
  const std::string Name = (Folder.Path() / "wm.csv").string();
  std::ofstream(Name, std::ios::binary) << "1 2 0,3 4 0\r\n5 6 0,7 8 0\n\n9 x 0,1 1 1\n11 12 0,13 14 0";
  std::vector<TPolygonArray> List;
  EXPECT_THROW(LoadCoastlineFile(Name, List), EConvertError);
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(VerticesOf(List[0]), (std::vector<TVertex>{{1, 2}, {3, 4}}));  // CR LF ends the line
  EXPECT_EQ(VerticesOf(List[1]), (std::vector<TVertex>{{5, 6}, {7, 8}}));

  std::vector<TPolygonArray> None;
  try {
    LoadCoastlineFile((Folder.Path() / "missing.csv").string(), None);
    ADD_FAILURE() << "a missing file was read";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.Message(), "File not found: file \"" + (Folder.Path() / "missing.csv").string() + "\"");
  }
  EXPECT_TRUE(None.empty());
}

// A file that ends inside a vertex of its last line (or just after a comma)
// is cut short: that line would draw a line to (0, 0). It is reported with
// the file and the line, and never added; a last line that is whole needs no
// line break.
TEST(LoadCoastlineFile, AFileEndingInsideItsLastLineIsCutShort) {
  TTempFolder Folder("coastlines");
  const std::string Name = (Folder.Path() / "wm.csv").string();
  const std::string Cut = "File \"" + Name + "\" ends inside line 2: the line is cut short.";
  const struct {
    const char* Text;
    std::size_t Polylines;  // read before the end or the error
    std::string Error;      // empty: none
  } Cases[] = {
      {"1 2 0,3 4 0\n5 6 0,7 8", 1, Cut},
      {"1 2 0,3 4 0\r\n5 6 0,7 ", 1, Cut},
      {"1 2 0,3 4 0\n5 6 0,7 8 0,", 1, Cut},
      {"1 2 0,3 4 0\n5", 1, Cut},
      {"1 2 0,3 4 0\n5 6 0,7 8 0", 2, ""},
      {"1 2 0,3 4 0\n5 6 0,7 8 0\n", 2, ""},
      {"1 2 0,3 4 0\n \t", 1, ""},
      {"1 2 0,3 4 0\n5 6 0,7 8\n", 2, ""},  // a whole line: its two-value vertex stays (0, 0)
      {"1 2 0,3 4 0\r5 6 0,7 8", 1, Cut},   // CR alone ends a line as well
      {"1 2 0,3 4 0\r5 6 0,7 8 0\r", 2, ""},
  };
  for (const auto& C : Cases) {
    std::ofstream(Name, std::ios::binary | std::ios::trunc) << C.Text;
    std::vector<TPolygonArray> List;
    std::string Error;
    try {
      LoadCoastlineFile(Name, List);
    } catch (const EInOutError& E) {
      Error = E.Message();
    }
    EXPECT_EQ(Error, C.Error) << testing::PrintToString(C.Text);
    EXPECT_EQ(List.size(), C.Polylines) << testing::PrintToString(C.Text);
  }

  // The real world map cut inside the latitude of its last vertex.
  std::ifstream Real(ONDAVIS_DATA_DIR "resources/wm.csv", std::ios::binary);
  std::string Text((std::istreambuf_iterator<char>(Real)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(Text.ends_with(" 37.9809 0\n"));
  std::ofstream(Name, std::ios::binary | std::ios::trunc) << Text.substr(0, Text.size() - 5);
  std::vector<TPolygonArray> List;
  try {
    LoadCoastlineFile(Name, List);
    ADD_FAILURE() << "the cut file was read";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.Message(), "File \"" + Name + "\" ends inside line 1432: the line is cut short.");
  }
  EXPECT_EQ(List.size(), 1431u);
}

TEST(LoadCoastlineFile, ReadsTheRealWorldMap) {
  std::vector<TPolygonArray> List;
  LoadCoastlineFile(ONDAVIS_DATA_DIR "resources/wm.csv", List);
  ASSERT_EQ(List.size(), 1432u);
  std::size_t Vertices = 0;
  for (const TPolygonArray& Polyline : List) {
    Vertices += static_cast<std::size_t>(Polyline.Count);
    for (const TPoint2D& P : Polyline.Points) {
      ASSERT_TRUE(P.X >= -180 && P.X <= 180 && P.Y >= -90 && P.Y <= 90) << P.X << " " << P.Y;
    }
  }
  EXPECT_EQ(Vertices, 60388u);
  EXPECT_EQ(List[0].Points[0].X, 179.999999f);
  EXPECT_EQ(List[0].Points[0].Y, -16.1685f);
}

TEST(CoastlinePenWidth, NarrowsAsTheViewZoomsIn) {
  const struct {
    double Scale;
    int32_t Width;
  } Cases[] = {{278.0 / 180, 19}, {10, 3}, {15, 2}, {15.5, 1}, {20, 1},
               {20.01, 3},        {25, 3}, {25.01, 2}, {1000, 2}, {1e-12, 1000000}};
  for (const auto& C : Cases) EXPECT_EQ(CoastlinePenWidth(C.Scale), C.Width) << C.Scale;
}

// A 360 x 180 map: one pixel per degree, pixel (x, y) at longitude x and
// latitude 90 - y.
constexpr int32_t MapW = 360, MapH = 180;

QImage DrawnMap(const std::vector<TPolygonArray>& Lines, double Scale) {
  QImage Map(MapW, MapH, QImage::Format_RGB32);
  Map.fill(Qt::white);
  DrawCoastlinesOn(Map, Scale, Lines, MapW, MapH);
  return Map;
}

TPolygonArray Polyline(std::initializer_list<TPoint2D> Points) {
  TPolygonArray P;
  P.Points = Points;
  P.Count = static_cast<int32_t>(P.Points.size());
  return P;
}

bool Black(const QImage& Map, int X, int Y) { return Map.pixel(X, Y) == qRgb(0, 0, 0); }

TEST(DrawCoastlinesOn, DrawsWhereTheMapPixelsAre) {
  // Scale 20: a one-pixel pen.
  const QImage Map = DrawnMap({Polyline({{10, 20}, {30, 20}, {30, 40}})}, 20);
  for (int x = 10; x <= 30; ++x) EXPECT_TRUE(Black(Map, x, 70)) << x;
  for (int y = 50; y <= 70; ++y) EXPECT_TRUE(Black(Map, 30, y)) << y;
  EXPECT_FALSE(Black(Map, 20, 69));
  EXPECT_FALSE(Black(Map, 20, 71));
  EXPECT_FALSE(Black(Map, 9, 70));
}

TEST(DrawCoastlinesOn, TheWorldViewPenIsNineteenPixelsWide) {
  const QImage Map = DrawnMap({Polyline({{100, 0}, {180, 0}})}, 278.0 / 180);
  int Rows = 0;
  for (int y = 0; y < MapH; ++y) Rows += Black(Map, 150, y);
  EXPECT_GE(Rows, 19);
  EXPECT_LE(Rows, 20);
  EXPECT_TRUE(Black(Map, 150, 90 - 9) && Black(Map, 150, 90 + 9));
}

TEST(DrawCoastlinesOn, BreaksOnlyWhereAStepSpansAQuarterOfTheMap) {
  // 359.5 -> 0.5 and -0.5 -> 0.5 cross the map's edge: no line across the map.
  for (const TPolygonArray& Edge : {Polyline({{359.5f, 0}, {0.5f, 0}}), Polyline({{-0.5f, 0}, {0.5f, 0}})}) {
    const QImage Map = DrawnMap({Edge}, 20);
    for (int x = 5; x < 355; ++x) ASSERT_FALSE(Black(Map, x, 90)) << x;
  }
  // -170 -> 170 is 190 -> 170 on the map: a short line, not broken.
  const QImage Short = DrawnMap({Polyline({{-170, 0}, {170, 0}})}, 20);
  for (int x = 170; x <= 190; ++x) EXPECT_TRUE(Black(Short, x, 90)) << x;
  EXPECT_FALSE(Black(Short, 100, 90));
  // A vertical step is never broken, however long.
  const QImage Tall = DrawnMap({Polyline({{50, 80}, {50, -80}})}, 20);
  for (int y = 10; y <= 170; ++y) ASSERT_TRUE(Black(Tall, 50, y)) << y;
}

TEST(DrawCoastlinesOn, LongitudesAreBroughtIntoTheMapByWholeTurns) {
  const QImage Map = DrawnMap({Polyline({{-350, 10}, {-350, 30}}), Polyline({{730, -10}, {730, -30}})}, 20);
  EXPECT_TRUE(Black(Map, 10, 70));
  EXPECT_TRUE(Black(Map, 10, 110));
  // No turn count ends for a longitude where adding 360 changes nothing;
  // such a line still draws and the drawing ends.
  DrawnMap({Polyline({{1e10f, 10}, {-1e10f, 30}, {2e38f, -1e30f}})}, 278.0 / 180);
}

}  // namespace
