// Wide polylines: the covered pixels against the distance rule evaluated
// pixel by pixel, the widths of straight lines, and the skipped vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "mapview/widelines.h"

namespace {

constexpr QRgb Black = 0xFF000000u;

QImage Drawn(int W, int H, int Pen, const std::vector<QPoint>& Points) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Qt::white);
  TWideLines Lines(W, H, Pen);
  Lines.AddPolyline(Points.data(), Points.size());
  Lines.Fill(Image, Black);
  return Image;
}

// Distance from (Px, Py) to segment A-B.
double Distance(double Px, double Py, double Ax, double Ay, double Bx, double By) {
  const double Dx = Bx - Ax, Dy = By - Ay, L2 = Dx * Dx + Dy * Dy;
  double T = L2 == 0 ? 0 : ((Px - Ax) * Dx + (Py - Ay) * Dy) / L2;
  T = std::clamp(T, 0.0, 1.0);
  return std::hypot(Px - (Ax + T * Dx), Py - (Ay + T * Dy));
}

TEST(TWideLines, CoversThePixelsNearerThanHalfThePenToALine) {
  std::mt19937 Random(7);
  std::uniform_int_distribution<int> Coord(-10, 70);
  for (int Pen : {1, 2, 3, 4, 7, 19}) {
    // Steps of at least Pen / 8, so that no vertex is passed over.
    std::vector<QPoint> Points;
    while (Points.size() < 8) {
      const QPoint P(Coord(Random), Coord(Random));
      if (!Points.empty() && std::hypot(P.x() - Points.back().x(), P.y() - Points.back().y()) < Pen / 8.0)
        continue;
      Points.push_back(P);
    }
    const QImage Image = Drawn(64, 60, Pen, Points);
    const double R = Pen / 2.0, Offset = Pen % 2 ? 0.5 : 0.0;
    int Checked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 64; ++x) {
        double D = HUGE_VAL;
        for (std::size_t i = 1; i < Points.size(); ++i)
          D = std::min(D, Distance(x + 0.5, y + 0.5, Points[i - 1].x() + Offset, Points[i - 1].y() + Offset,
                                   Points[i].x() + Offset, Points[i].y() + Offset));
        if (std::fabs(D - R) < 1e-9) continue;  // exactly on the edge: either
        ++Checked;
        ASSERT_EQ(Image.pixel(x, y) == Black, D < R) << "pen " << Pen << " at " << x << ", " << y;
      }
    EXPECT_GT(Checked, 3000);
  }
}

TEST(TWideLines, StraightLinesAreAsWideAsThePenWithRoundEnds) {
  for (int Pen : {0, 1, 2, 19, 20}) {
    const QImage Image = Drawn(100, 100, Pen, {{20, 50}, {80, 50}});
    int Rows = 0;
    for (int y = 0; y < 100; ++y) Rows += Image.pixel(50, y) == Black;
    EXPECT_EQ(Rows, std::max(Pen, 1)) << Pen;
    // The ends reach half a pen past the end points, on the line only.
    const int Reach = std::max(Pen, 1) / 2;
    EXPECT_EQ(Image.pixel(80 + Reach - (Pen % 2 == 0 && Pen > 0 ? 1 : 0), 50), Black) << Pen;
    EXPECT_NE(Image.pixel(81 + Reach, 50), Black) << Pen;
  }
  // A slanting 1-pixel line is unbroken: one or two pixels a column (two
  // where it passes between their centres).
  const QImage Diagonal = Drawn(40, 40, 1, {{5, 5}, {35, 20}});
  for (int x = 5; x <= 35; ++x) {
    int InColumn = 0;
    for (int y = 0; y < 40; ++y) InColumn += Diagonal.pixel(x, y) == Black;
    EXPECT_GE(InColumn, 1) << x;
    EXPECT_LE(InColumn, 2) << x;
  }
}

TEST(TWideLines, PassesOverVerticesCloserThanAnEighthOfThePen) {
  // A 40-pixel pen passes over the 2-pixel wiggle but keeps the end point.
  const QImage Image = Drawn(200, 100, 40, {{50, 50}, {52, 48}, {150, 50}});
  const QImage Straight = Drawn(200, 100, 40, {{50, 50}, {150, 50}});
  EXPECT_EQ(Image, Straight);
  // A 1-pixel pen keeps every vertex.
  EXPECT_NE(Drawn(200, 100, 1, {{50, 50}, {52, 40}, {150, 50}}), Drawn(200, 100, 1, {{50, 50}, {150, 50}}));
}

}  // namespace
