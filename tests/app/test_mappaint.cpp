// Painting the map without a window: the graticule's spacing, pen and place,
// the marker's erase and redraw at any scale, and the stretched copy of the
// shown part of the map, which never reads outside the map image.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <limits>

#include "mapview/mappaint.h"

namespace {

// A 360 x 180 map: one pixel per degree, pixel (x, y) at longitude x and
// latitude 90 - y.
constexpr int32_t MapW = 360, MapH = 180;
const QRgb Blue = qRgb(0, 0, 255), Purple = qRgb(128, 0, 128);

QImage Plain(QRgb Colour, int W = MapW, int H = MapH) {
  QImage Map(W, H, QImage::Format_RGB32);
  Map.fill(Colour);
  return Map;
}

QImage WithGraticule(double Scale) {
  QImage Map = Plain(qRgb(255, 255, 255));
  QPainter Canvas(&Map);
  DrawGraticuleOn(Canvas, Scale, MapW, MapH);
  return Map;
}

TEST(GraticuleSpacing, FollowsTheScale) {
  const struct {
    double Scale;
    float Spacing;
  } Cases[] = {{278.0 / 180, 45}, {2, 45}, {2.0001, 30}, {3, 30}, {3.5, 25}, {4, 25},
               {4.5, 20},         {5, 20}, {5.0001, 15}, {10, 15}, {1, 0},   {0.2, 0}};
  for (const auto& C : Cases) EXPECT_EQ(GraticuleSpacing(C.Scale), C.Spacing) << C.Scale;
}

// Width of the blue line through pixel (At, Around) (Rows: a parallel, its
// rows in column At) or (Around, At) (a meridian, its columns in row At).
int BlueRun(const QImage& Map, bool Rows, int At, int Around) {
  const auto IsBlue = [&](int i) {
    if (i < 0 || i >= (Rows ? MapH : MapW)) return false;
    return (Rows ? Map.pixel(At, i) : Map.pixel(i, At)) == Blue;
  };
  if (!IsBlue(Around)) return 0;
  int First = Around, Last = Around;
  while (IsBlue(First - 1)) --First;
  while (IsBlue(Last + 1)) ++Last;
  return Last - First + 1;
}

TEST(DrawGraticuleOn, TheWorldViewHasLinesEvery45DegreesSixteenPixelsWide) {
  const QImage Map = WithGraticule(278.0 / 180);
  // Parallels at 45, 0 and -45 (rows 45, 90, 135), away from the meridians.
  for (int Row : {45, 90, 135}) {
    EXPECT_EQ(Map.pixel(20, Row), Blue) << Row;
    EXPECT_EQ(BlueRun(Map, true, 20, Row), 16) << Row;
  }
  // Meridians from 0 to 360 inclusive: the outer ones show half their pen.
  for (int Column : {45, 90, 180, 315}) {
    EXPECT_EQ(Map.pixel(Column, 20), Blue) << Column;
    EXPECT_EQ(BlueRun(Map, false, 20, Column), 16) << Column;
  }
  EXPECT_EQ(Map.pixel(0, 20), Blue);
  EXPECT_EQ(Map.pixel(MapW - 1, 20), Blue);
  EXPECT_EQ(Map.pixel(20, 0), Blue);
  EXPECT_EQ(Map.pixel(20, MapH - 1), Blue);
  EXPECT_NE(Map.pixel(20, 20), Blue);
  EXPECT_NE(Map.pixel(60, 60), Blue);
}

TEST(DrawGraticuleOn, SpacingTwentyFiveStopsShortOfTheFarEdges) {
  // Scale 3.5: spacing 25, pen 7. Parallels -90, -65, ..., 85; meridians 0..350.
  const QImage Map = WithGraticule(3.5);
  EXPECT_EQ(Map.pixel(12, 5), Blue);    // latitude 85
  EXPECT_NE(Map.pixel(12, 0), Blue);    // no parallel at 90
  EXPECT_EQ(Map.pixel(12, 155), Blue);  // latitude -65
  EXPECT_EQ(Map.pixel(350, 12), Blue);
  EXPECT_NE(Map.pixel(MapW - 1, 12), Blue);  // no meridian at 360
  EXPECT_EQ(Map.pixel(0, 12), Blue);
}

TEST(DrawGraticuleOn, PenWidthFallsToTheThinnestLine) {
  // Scale 25: one pixel; above 25 the thinnest line (also one pixel); the
  // export's scale 10: two pixels.
  for (double Scale : {25.0, 30.0, 1000.0}) EXPECT_EQ(BlueRun(WithGraticule(Scale), true, 7, 90), 1) << Scale;
  EXPECT_EQ(BlueRun(WithGraticule(10), true, 7, 90), 2);
}

TEST(DrawGraticuleOn, NoSpacingDrawsNothingAndEnds) {
  for (double Scale : {1.0, 0.5, 0.0, -3.0}) EXPECT_EQ(WithGraticule(Scale), Plain(qRgb(255, 255, 255))) << Scale;
}

TEST(MarkerShape, ArmsAndPenFollowTheScale) {
  const TMarkerShape World = MarkerShape(278.0 / 180);
  EXPECT_EQ(World.Size, 258);
  EXPECT_EQ(World.PenWidth, 38);
  EXPECT_EQ(World.Margin, 20);
  // Coarser than the world view the pen outgrows the 20-pixel margin.
  const TMarkerShape Coarse = MarkerShape(0.5);
  EXPECT_EQ(Coarse.Size, 800);
  EXPECT_EQ(Coarse.PenWidth, 120);
  EXPECT_GT(Coarse.Margin * 2, Coarse.PenWidth);
  EXPECT_LE(MarkerShape(1e-30).Size, 1000000);
}

TEST(DrawMarkerOn, ErasesTheOldCrossAndDrawsTheNew) {
  const QImage Back = Plain(qRgb(10, 200, 10), 1200, 600);
  // Scale 4: arms of 100 pixels, pen 15; at 0.3 the arms outreach the map.
  for (double Scale : {4.0, 278.0 / 180, 0.3}) {
    QImage Map = Back;
    {
      QPainter Canvas(&Map);
      DrawMarkerOn(Canvas, Back, {300, 300}, {300, 300}, Scale);
    }
    EXPECT_EQ(Map.pixel(300, 300), Purple) << Scale;
    {
      QPainter Canvas(&Map);
      DrawMarkerOn(Canvas, Back, {300, 300}, {900, 200}, Scale);
    }
    // Only the new cross is left: the whole old cross is gone at any scale.
    QImage Expected = Back;
    {
      QPainter Canvas(&Expected);
      DrawMarkerOn(Canvas, Back, {900, 200}, {900, 200}, Scale);
    }
    EXPECT_EQ(Map, Expected) << Scale;
    EXPECT_EQ(Map.pixel(900, 200), Purple) << Scale;
  }
}

TEST(DrawMarkerOn, CrossOfTheWorldViewCoversItsArmsAndPen) {
  QImage Map = Plain(qRgb(255, 255, 255), 1000, 1000);
  const QImage Back = Map;
  QPainter Canvas(&Map);
  DrawMarkerOn(Canvas, Back, {500, 500}, {500, 500}, 278.0 / 180);
  Canvas.end();
  EXPECT_EQ(Map.pixel(500 - 257, 500), Purple);
  EXPECT_EQ(Map.pixel(500 + 257, 500), Purple);
  EXPECT_EQ(Map.pixel(500, 500 - 257), Purple);
  EXPECT_EQ(Map.pixel(500, 500 + 18), Purple);  // half of the 38-pixel pen
  EXPECT_NE(Map.pixel(500 - 270, 500), Purple);
  EXPECT_NE(Map.pixel(600, 600), Purple);
}

TEST(DrawMarkerOn, AtACornerOrFarOffOnlyTheInsideIsTouched) {
  const QImage Back = Plain(qRgb(10, 200, 10), 600, 300);
  QImage Map = Back;
  QPainter Canvas(&Map);
  DrawMarkerOn(Canvas, Back, {0, 0}, {0, 0}, 278.0 / 180);
  EXPECT_EQ(Map.pixel(0, 0), Purple);
  EXPECT_EQ(Map.pixel(250, 0), Purple);
  EXPECT_NE(Map.pixel(300, 150), Purple);
  // A position far off the world: the old cross goes, nothing else happens.
  constexpr int32_t Min = std::numeric_limits<int32_t>::min(), Max = std::numeric_limits<int32_t>::max();
  DrawMarkerOn(Canvas, Back, {0, 0}, {Min, Max}, 278.0 / 180);
  DrawMarkerOn(Canvas, Back, {Min, Max}, {Max, Min}, 1e-30);
  Canvas.end();
  EXPECT_EQ(Map, Back);
}

TEST(StretchMapOnto, ShowsTheSourceStretchedAndNothingBeyondTheMap) {
  // A 40 x 20 map whose pixels tell their own position.
  QImage Map(40, 20, QImage::Format_RGB32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) Map.setPixel(x, y, qRgb(x, y, 200));
  const QRgb Outside = qRgb(1, 2, 3);
  const auto Painted = [&](TIntRect Src) {
    QImage Box = Plain(qRgb(0, 0, 0), 80, 40);
    QPainter Canvas(&Box);
    StretchMapOnto(Canvas, Map, Src, Box.rect(), Outside);
    return Box;
  };
  // The whole map, twice the size: box pixel (x, y) shows map pixel (x/2, y/2).
  const QImage Whole = Painted({0, 0, 40, 20});
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 80; x += 3) ASSERT_EQ(Whole.pixel(x, y), Map.pixel(x / 2, y / 2)) << x << "," << y;
  // A source reaching 20 pixels past the left and 10 past the top edge:
  // the box's left and top quarters show the outside, the rest the map.
  const QImage Past = Painted({-20, -10, 60, 30});
  EXPECT_EQ(Past.pixel(5, 20), Outside);
  EXPECT_EQ(Past.pixel(40, 5), Outside);
  EXPECT_EQ(Past.pixel(79, 39), Outside);
  EXPECT_EQ(Past.pixel(20, 10), Map.pixel(0, 0));
  EXPECT_EQ(Past.pixel(59, 29), Map.pixel(39, 19));
  // Wholly outside, or empty: only the outside colour.
  for (TIntRect Src : {TIntRect{100, 0, 140, 20}, TIntRect{0, 0, 0, 20}, TIntRect{5, 5, 5, 5},
                       TIntRect{std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 20}}) {
    const QImage Box = Painted(Src);
    if (Src.Right - int64_t{Src.Left} > 1000) continue;  // the huge source: only that it ends
    EXPECT_EQ(Box, Plain(Outside, 80, 40)) << Src.Left << " " << Src.Right;
  }
}

TEST(StretchMapOnto, AShrinkingCopyKeepsTheGraticuleLinesItWouldStepOver) {
  // A 240 x 120 map with a 2-pixel line every 15 pixels each way, shown in a
  // box of 100 x 50: one row and column in 2.4 is taken, and a plain nearest
  // copy drops some of the lines.
  QImage Map = Plain(qRgb(255, 255, 255), 240, 120);
  TMapLines Lines;
  {
    QPainter Canvas(&Map);
    Canvas.setPen(QPen(QColor(Blue), 2, Qt::SolidLine, Qt::FlatCap));
    for (int y = 15; y < 120; y += 15) {
      Canvas.drawLine(0, y, 240, y);
      Lines.Rows.push_back(y);
    }
    for (int x = 15; x < 240; x += 15) {
      Canvas.drawLine(x, 0, x, 120);
      Lines.Cols.push_back(x);
    }
  }
  const auto BlueRows = [](const QImage& Box) {
    int Count = 0;
    for (int y = 0; y < Box.height(); ++y) Count += Box.pixel(3, y) == Blue;
    return Count;
  };
  const auto BlueCols = [](const QImage& Box) {
    int Count = 0;
    for (int x = 0; x < Box.width(); ++x) Count += Box.pixel(x, 3) == Blue;
    return Count;
  };
  const auto Painted = [&](const TMapLines& Kept) {
    QImage Box = Plain(qRgb(0, 0, 0), 100, 50);
    QPainter Canvas(&Box);
    StretchMapOnto(Canvas, Map, {0, 0, 240, 120}, Box.rect(), qRgb(1, 2, 3), Kept);
    return Box;
  };
  const QImage Plainly = Painted({});
  EXPECT_LT(BlueRows(Plainly), 7);
  EXPECT_LT(BlueCols(Plainly), 15);
  // Kept: every line shows, one pixel wide, in the box row its source row
  // falls into.
  const QImage Kept = Painted(Lines);
  EXPECT_EQ(BlueRows(Kept), 7);
  EXPECT_EQ(BlueCols(Kept), 15);
  for (const int y : Lines.Rows) EXPECT_EQ(Kept.pixel(3, static_cast<int>((y + 0.5) * 50 / 120)), Blue) << y;
  for (const int x : Lines.Cols) EXPECT_EQ(Kept.pixel(static_cast<int>((x + 0.5) * 100 / 240), 3), Blue) << x;
}

TEST(GraticuleLines, RowsAndColumnsOfTheParallelsAndMeridians) {
  const TMapLines World = GraticuleLines(278.0 / 180, MapW, MapH);
  EXPECT_EQ(World.Rows, (std::vector<int32_t>{180, 135, 90, 45, 0}));
  EXPECT_EQ(World.Cols, (std::vector<int32_t>{0, 45, 90, 135, 180, 225, 270, 315, 360}));
  EXPECT_TRUE(GraticuleLines(1.0, MapW, MapH).Rows.empty());
}

}  // namespace

namespace {

TEST(CopyImageRect, CopiesOneToOneClippedToBothImages) {
  QImage Source(30, 20, QImage::Format_RGB32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) Source.setPixel(x, y, qRgb(x, y, 7));
  const QRgb Untouched = qRgb(1, 1, 1);
  // The border cut: the inner block of the source onto the whole target.
  QImage Target = Plain(Untouched, 26, 16);
  CopyImageRect(Target, Source, QRect(2, 2, 26, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 26; ++x) ASSERT_EQ(Target.pixel(x, y), Source.pixel(x + 2, y + 2)) << x << "," << y;
  // A rectangle reaching past the source: only what both images hold moves.
  QImage Small = Plain(Untouched, 10, 10);
  CopyImageRect(Small, Source, QRect(25, -3, 10, 10));
  EXPECT_EQ(Small.pixel(0, 3), Source.pixel(25, 0));
  EXPECT_EQ(Small.pixel(4, 9), Source.pixel(29, 6));
  EXPECT_EQ(Small.pixel(0, 2), Untouched);
  EXPECT_EQ(Small.pixel(5, 5), Untouched);
  CopyImageRect(Small, Source, QRect(100, 100, 10, 10));
  EXPECT_EQ(Small.pixel(5, 5), Untouched);
}

}  // namespace

namespace {

TEST(NewMapImage, AWritableImageOfItsOwnOrAnError) {
  QImage Image = NewMapImage(5000, 3);
  ASSERT_EQ(Image.size(), QSize(5000, 3));
  ASSERT_EQ(Image.format(), QImage::Format_RGB32);
  Image.fill(qRgb(1, 2, 3));
  Image.setPixel(4999, 2, qRgb(9, 9, 9));
  // A copy is a copy: drawing on it leaves the original alone.
  QImage Copy = Image;
  Copy.setPixel(4999, 2, qRgb(7, 7, 7));
  EXPECT_EQ(Image.pixel(4999, 2), qRgb(9, 9, 9));
  EXPECT_EQ(Image.pixel(0, 0), qRgb(1, 2, 3));
  EXPECT_THROW(NewMapImage(0, 10), Exception);
  EXPECT_THROW(NewMapImage(10, -1), Exception);
  EXPECT_THROW(NewMapImage(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()), Exception);
}

}  // namespace
