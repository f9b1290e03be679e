// The map tools' arithmetic without a window (zoom windows, pan, source
// rectangle, zoom band, read-out text) and the rubber shapes on a paint box.
#include <gtest/gtest.h>

#include <QTest>

#include "app/platform.h"
#include "mapview/rubber.h"
#include "mapview/viewtools.h"

namespace {

constexpr int32_t BoxW = 553, BoxH = 278;
constexpr int32_t MapW = 8640, MapH = 4321;

const TView World = FitView(0, 360, -90, 90, 0, 0, BoxW, BoxH);

// A view of the paint box centred at (CenterX, CenterY), Width degrees wide.
TView ViewAround(double CenterX, double CenterY, double Width) {
  const double Scale = BoxW / Width;
  const double HalfH = BoxH * 0.5 / Scale;
  return {Scale, Scale, CenterX - Width / 2, CenterX + Width / 2,
          CenterY - HalfH, CenterY + HalfH, CenterX, CenterY};
}

TEST(ZoomLimits, ActAtTheLimitAndNotBeyond) {
  const struct {
    double Scale;
    bool In, Out;
  } Cases[] = {{25, true, true}, {25.000001, false, true}, {1.5, true, true}, {1.4999999, true, false}};
  for (const auto& C : Cases) {
    TView V = World;
    V.ScaleX = V.ScaleY = C.Scale;
    EXPECT_EQ(CanZoomIn(V), C.In) << C.Scale;
    EXPECT_EQ(CanZoomOut(V), C.Out) << C.Scale;
  }
}

TEST(ZoomInWindow, HalvesTheExtentAroundTheCentre) {
  const TWorldWindow W = ZoomInWindow(World);
  const float QuarterW = static_cast<float>(World.MaxX - World.MinX) * 0.25f;
  EXPECT_EQ(W.West, 180.0 - QuarterW);
  EXPECT_EQ(W.East, 180.0 + QuarterW);
  EXPECT_EQ(W.South, -45);
  EXPECT_EQ(W.North, 45);
}

TEST(ZoomOutWindow, DoublesTheExtentInsideTheWorld) {
  const struct {
    TView View;
    TWorldWindow Window;
  } Cases[] = {
      // Larger than the world: cut to it.
      {World, {0, 360, -90, 90}},
      // Past the east edge, past the west edge, inside.
      // A view 40 degrees wide is 20.1085 high.
      {ViewAround(350, 0, 40), {280, 360, -20.1085, 20.1085}},
      {ViewAround(10, 0, 40), {0, 80, -20.1085, 20.1085}},
      {ViewAround(180, 0, 40), {140, 220, -20.1085, 20.1085}},
      // Past the north and the south edge.
      {ViewAround(180, 80, 40), {140, 220, 49.783, 90}},
      {ViewAround(180, -80, 40), {140, 220, -90, -49.783}},
  };
  for (const auto& C : Cases) {
    const TWorldWindow W = ZoomOutWindow(C.View);
    EXPECT_NEAR(W.West, C.Window.West, 1e-3) << C.View.CenterX << ", " << C.View.CenterY;
    EXPECT_NEAR(W.East, C.Window.East, 1e-3) << C.View.CenterX << ", " << C.View.CenterY;
    EXPECT_NEAR(W.South, C.Window.South, 1e-3) << C.View.CenterX << ", " << C.View.CenterY;
    EXPECT_NEAR(W.North, C.Window.North, 1e-3) << C.View.CenterX << ", " << C.View.CenterY;
  }
}

TEST(PannedView, MovesAgainstThePointerAndStopsAtTheMovingEdge) {
  const TView Mid = ViewAround(180, 0, 40);
  const double HalfH = Mid.MaxY - Mid.CenterY;
  const struct {
    const char* Name;
    TView View;
    TPoint2D From, To;
    double MinX, MaxX, MinY, MaxY;
  } Cases[] = {
      // From the world view any drag to the right stops the west edge at 0.
      {"world, right", World, {100, 0}, {102, -1}, 0, 358.0576, -90, 90},
      {"free shift", Mid, {180, 0}, {175, 2}, 165, 205, -2 - HalfH, -2 + HalfH},
      {"west edge", ViewAround(25, 0, 40), {20, 0}, {30, 0}, 0, 40, -HalfH, HalfH},
      {"east edge", ViewAround(335, 0, 40), {30, 0}, {20, 0}, 320, 360, -HalfH, HalfH},
      {"south edge", ViewAround(180, -80, 40), {0, 0}, {0, 10}, 160, 200, -90, -90 + 2 * HalfH},
      {"north edge", ViewAround(180, 80, 40), {0, 10}, {0, 0}, 160, 200, 90 - 2 * HalfH, 90},
      // Only the edge moving outward stops: the view stays inside.
      {"west edge moving in", ViewAround(25, 0, 40), {30, 0}, {20, 0}, 15, 55, -HalfH, HalfH},
  };
  for (const auto& C : Cases) {
    const TView V = PannedView(C.View, C.From, C.To);
    EXPECT_NEAR(V.MinX, C.MinX, 1e-4) << C.Name;
    EXPECT_NEAR(V.MaxX, C.MaxX, 1e-4) << C.Name;
    EXPECT_NEAR(V.MinY, C.MinY, 1e-4) << C.Name;
    EXPECT_NEAR(V.MaxY, C.MaxY, 1e-4) << C.Name;
    EXPECT_NEAR(V.CenterX, (C.MinX + C.MaxX) / 2, 1e-4) << C.Name;
    EXPECT_EQ(V.ScaleX, C.View.ScaleX) << C.Name;
  }
}

TEST(SourceRectOf, TheMapPixelsBetweenTheViewsEdges) {
  // 0.971223 and 359.028777 degrees are 23.3 and 8616.7 pixels.
  EXPECT_EQ(SourceRectOf(World, MapW, MapH), (TIntRect{23, 0, 8617, MapH}));
  // A view past the world reaches off the image.
  EXPECT_EQ(SourceRectOf(ViewAround(0, 0, 40), MapW, MapH).Left, -480);
}

TEST(ZoomBandCorner, FollowsThePointerAcrossWithTheGridsAspect) {
  const TIntPoint Down{100, 100};
  const float Aspect = 4339.0f / 8659.0f;
  const struct {
    int32_t X, Y;
    TIntPoint Corner;
  } Cases[] = {
      {160, 150, {160, 130}},  // down and right: 60 x 0.5011 = 30 down
      {40, 300, {40, 130}},    // down and left
      {40, 0, {40, 70}},       // up and left
      {160, 100, {160, 70}},   // level counts as up
      {105, 120, {105, 102}},  // 5 across give 2 down
  };
  for (const auto& C : Cases) EXPECT_EQ(ZoomBandCorner(Down, C.X, C.Y, Aspect), C.Corner) << C.X << ", " << C.Y;
}

TEST(DraggedFarEnough, NeedsMoreThanTwoPixelsBothWays) {
  const struct {
    TIntPoint Last;
    bool Far;
  } Cases[] = {{{3, 3}, true}, {{2, 50}, false}, {{50, 2}, false}, {{-3, -3}, true}, {{0, 0}, false}, {{-2, 9}, false}};
  for (const auto& C : Cases) EXPECT_EQ(DraggedFarEnough({0, 0}, C.Last), C.Far) << C.Last.X << ", " << C.Last.Y;
}

TEST(ReadOutText, ThreeDecimalsWithDegreeSigns) {
  EXPECT_EQ(ReadOutText(Point2D(100.5f, -7.25f), 12.3456),
            QStringLiteral("X= 100.500\u00B0  Y= -7.250\u00B0  N= 12.346 m."));
  EXPECT_EQ(ReadOutText(Point2D(-0.5f, 45.0f), 0.0),
            QStringLiteral("X= -0.500\u00B0  Y= 45.000\u00B0  N= 0.000 m."));
  // Where the grid has no undulation, the position alone.
  EXPECT_EQ(ReadOutText(Point2D(-0.5f, 95.0f), std::nullopt), QStringLiteral("X= -0.500\u00B0  Y= 95.000\u00B0"));
}

// ---- Rubber shapes ----------------------------------------------------------

class RubberShapes : public ::testing::Test {
protected:
  void SetUp() override {
    Box.resize(40, 30);
    Box.OnPaint = [this](QPainter& Canvas) { Canvas.fillRect(Box.rect(), Background); };
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    Box.repaint();
    Pen.Pen.Mode = pmNotXor;
    Pen.Pen.Color = 0x000000;  // black: not-xor inverts
  }
  // Pixels that differ from the painted background.
  int Changed() const {
    int Count = 0;
    for (int y = 0; y < Box.height(); ++y)
      for (int x = 0; x < Box.width(); ++x) Count += Box.Screen().pixel(x, y) != Background.rgb();
    return Count;
  }
  QColor Background{10, 200, 30};
  TPaintBox Box{nullptr};
  TCanvasState Pen;
};

TEST_F(RubberShapes, OutlinesLeaveOutTheirLastColumnAndRowAndCancelWhenDrawnTwice) {
  const TBoxCanvas Canvas{Box, Pen};
  const struct {
    TIntPoint A, B;
    int Pixels;
  } Cases[] = {
      {{5, 5}, {15, 10}, 2 * 10 + 2 * 3},  // columns 5..14, rows 5..9
      {{15, 10}, {5, 5}, 2 * 10 + 2 * 3},  // corners in the other order
      {{5, 5}, {6, 10}, 5},                // one column: each pixel once
      {{5, 5}, {15, 6}, 10},               // one row
      {{5, 5}, {5, 5}, 0},                 // no size: nothing
      {{35, 25}, {60, 60}, 5 + 4},         // clipped to the box
  };
  for (const auto& C : Cases) {
    BoxRectangle(Canvas, C.A, C.B);
    EXPECT_EQ(Changed(), C.Pixels) << C.A.X << "," << C.A.Y << " " << C.B.X << "," << C.B.Y;
    const QColor Inverted(245, 55, 225);
    if (C.Pixels > 0) {
      EXPECT_EQ(QColor(Box.Screen().pixel(std::min(C.A.X, C.B.X), std::min(C.A.Y, C.B.Y))), Inverted);
    }
    BoxRectangle(Canvas, C.A, C.B);
    EXPECT_EQ(Changed(), 0);
  }
}

TEST_F(RubberShapes, LinesLeaveOutTheirEndPoint) {
  const TBoxCanvas Canvas{Box, Pen};
  BoxLine(Canvas, {2, 2}, {12, 7});
  EXPECT_EQ(Changed(), 10);
  EXPECT_NE(Box.Screen().pixel(2, 2), Background.rgb());
  EXPECT_EQ(Box.Screen().pixel(12, 7), Background.rgb());
  BoxLine(Canvas, {2, 2}, {12, 7});
  EXPECT_EQ(Changed(), 0);
  BoxLine(Canvas, {4, 4}, {4, 4});
  EXPECT_EQ(Changed(), 0);
}

TEST_F(RubberShapes, NotXorOfTheRedPenAndCopyModeNotDrawing) {
  Pen.Pen.Color = 0x0000FF;  // red, 0xBBGGRR
  BoxLine({Box, Pen}, {0, 0}, {1, 0});
  // NOT (red XOR (10, 200, 30)) = (10, 55, 225).
  EXPECT_EQ(QColor(Box.Screen().pixel(0, 0)), QColor(10, 55, 225));
  BoxLine({Box, Pen}, {0, 0}, {1, 0});
  Pen.Pen.Mode = pmCopy;
  BoxRectangle({Box, Pen}, {1, 1}, {9, 9});
  EXPECT_EQ(Changed(), 0);
}

TEST_F(RubberShapes, StayOverRepaintsUntilTheOverlayIsCleared) {
  DrawRubberRects({Box, Pen}, {5, 5, 5, 5}, {5, 5, 15, 10});
  Background = QColor(90, 90, 90);
  Box.repaint();
  EXPECT_EQ(Changed(), 26);
  EXPECT_EQ(QColor(Box.Screen().pixel(5, 5)), QColor(165, 165, 165));
  Box.ClearOverlay();
  EXPECT_EQ(Changed(), 0);
  // A repaint after the clear brings nothing back.
  Box.repaint();
  EXPECT_EQ(Changed(), 0);
}

}  // namespace
