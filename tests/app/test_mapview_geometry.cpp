// Map view geometry: pixel conversions and the view fit, on the paint box of
// the main window (553 x 278) and the EGM2008 map (8640 x 4321), alone and
// through the main window.
#include <gtest/gtest.h>

#include <limits>

#include "mapview/mapview.h"

#include "app/main.h"
#include "tests/app/shared_main_window.h"

namespace {

constexpr int32_t BoxW = 553, BoxH = 278;
constexpr int32_t MapW = 8640, MapH = 4321;

TEST(MapPixelOf, MapsTheWorldOntoTheImage) {
  const struct {
    float Lon, Lat;
    TIntPoint Pixel;
  } Cases[] = {
      {0, 90, {0, 0}},
      {360, -90, {MapW, MapH}},  // one past the last column and row
      {180, 0, {MapW / 2, 2160}},  // y = 2160.5, the half to even
      {-10, 0, {-240, 2160}},      // not wrapped
      {241, 37, {5784, 1272}},
  };
  for (const auto& C : Cases) {
    const TIntPoint P = MapPixelOf(C.Lon, C.Lat, MapW, MapH);
    EXPECT_EQ(P, C.Pixel) << C.Lon << ", " << C.Lat << " gave " << P.X << ", " << P.Y;
  }
}

TEST(MapPixelOf, RoundsHalvesToEven) {
  // On a 360-pixel-wide map, x = Lon exactly.
  const struct {
    float Lon;
    int32_t X;
  } Cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {0.75f, 1}};
  for (const auto& C : Cases) EXPECT_EQ(MapPixelOf(C.Lon, 90, 360, 180).X, C.X) << C.Lon;
  // y = 180 - (Lat + 90): latitude 89.5 lies at y = 0.5.
  EXPECT_EQ(MapPixelOf(0, 89.5f, 360, 180).Y, 0);
  EXPECT_EQ(MapPixelOf(0, 88.5f, 360, 180).Y, 2);
}

TEST(MapPixelOf, APositionFarOffTheWorldStaysOffTheImage) {
  // A latitude typed as 99999999999, or pasted as "1 nan", reaches the
  // marker as it was read.
  constexpr int32_t Max = std::numeric_limits<int32_t>::max();
  constexpr int32_t Min = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(MapPixelOf(20, 99999999999.0f, MapW, MapH), (TIntPoint{480, Min}));
  EXPECT_EQ(MapPixelOf(20, -99999999999.0f, MapW, MapH), (TIntPoint{480, Max}));
  EXPECT_EQ(MapPixelOf(1e30f, 0, MapW, MapH), (TIntPoint{Max, 2160}));
  const float Inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(MapPixelOf(-Inf, Inf, MapW, MapH), (TIntPoint{Min, Min}));
  EXPECT_EQ(MapPixelOf(std::numeric_limits<float>::quiet_NaN(), 0, MapW, MapH).X, Min);
}

TEST(FitView, FitsTheWorldIntoThePaintBox) {
  const TView V = FitView(0, 360, -90, 90, 0, 0, BoxW, BoxH);
  EXPECT_DOUBLE_EQ(V.ScaleX, 278.0 / 180);
  EXPECT_DOUBLE_EQ(V.ScaleY, 278.0 / 180);
  EXPECT_DOUBLE_EQ(V.CenterX, 180);
  EXPECT_DOUBLE_EQ(V.CenterY, 0);
  // Cropped at the sides rather than letterboxed.
  EXPECT_NEAR(V.MinX, 0.971223, 1e-6);
  EXPECT_NEAR(V.MaxX, 359.028777, 1e-6);
  EXPECT_DOUBLE_EQ(V.MinY, -90);
  EXPECT_DOUBLE_EQ(V.MaxY, 90);
}

TEST(FitView, AZeroExtentTakesScaleOneBeforeTheLargerIsChosen) {
  const TView V = FitView(10, 10, 0, 20, 0, 0, BoxW, BoxH);
  EXPECT_DOUBLE_EQ(V.ScaleX, 278.0 / 20);
  EXPECT_DOUBLE_EQ(V.ScaleY, 278.0 / 20);
  EXPECT_DOUBLE_EQ(V.CenterX, 10);
  const TView Point = FitView(5, 5, 7, 7, 0, 0, BoxW, BoxH);
  EXPECT_DOUBLE_EQ(Point.ScaleX, 1);
  EXPECT_DOUBLE_EQ(Point.MinX, 5 - 276.5);
}

TEST(FitView, MarginsNarrowOnlyTheFittingSide) {
  const TView V = FitView(0, 360, -90, 90, 10, 10, BoxW, BoxH);
  EXPECT_DOUBLE_EQ(V.ScaleX, 258.0 / 180);
  // The edges still describe the full 553 x 278 pixels.
  EXPECT_DOUBLE_EQ(V.MinX, 180 - 276.5 / (258.0 / 180));
  EXPECT_DOUBLE_EQ(V.MaxY, 139 / (258.0 / 180));
}

TEST(WorldPointOf, ReadsTheViewAtAPaintBoxPixel) {
  const TView V = FitView(0, 360, -90, 90, 0, 0, BoxW, BoxH);
  const TPoint2D TopLeft = WorldPointOf(V, {0, 0});
  EXPECT_EQ(TopLeft.X, static_cast<float>(180 - 276.5 / (278.0 / 180)));
  EXPECT_EQ(TopLeft.Y, 90.0f);
  const TPoint2D BottomRight = WorldPointOf(V, {BoxW, BoxH});
  EXPECT_EQ(BottomRight.X, static_cast<float>(553 / (278.0 / 180) + V.MinX));
  EXPECT_NEAR(BottomRight.X, 359.028777, 1e-4);
  EXPECT_EQ(BottomRight.Y, -90.0f);
}

// ---- Through the main window ----------------------------------------------

class MapViewWindow : public ::testing::Test {
protected:
  TfrmMain& W = SharedMainWindow();
  void TearDown() override { W.InitView(); }
};

TEST_F(MapViewWindow, TheShownWindowHoldsTheWorldView) {
  W.InitView();
  EXPECT_EQ(W.imggeoid->width(), BoxW);
  EXPECT_EQ(W.imggeoid->height(), BoxH);
  EXPECT_EQ(W.FMapWidth, MapW);
  EXPECT_EQ(W.FMapHeight, MapH);
  EXPECT_TRUE(W.FViewReady);
  EXPECT_EQ(W.FSrcRect, (TIntRect{0, 0, MapW, MapH}));
  EXPECT_EQ(W.FWorldMinX, 0.0f);
  EXPECT_EQ(W.FWorldMaxX, 360.0f);
  EXPECT_EQ(W.FWorldMinY, -90.0f);
  EXPECT_EQ(W.FWorldMaxY, 90.0f);
  EXPECT_DOUBLE_EQ(W.FView.ScaleX, 278.0 / 180);
  EXPECT_NEAR(W.FView.MinX, 0.971223, 1e-6);
  const TPoint2D TopLeft = W.ScreenToWorld({0, 0});
  EXPECT_NEAR(TopLeft.X, 0.971223f, 1e-5f);
  EXPECT_EQ(TopLeft.Y, 90.0f);
  EXPECT_EQ(W.LatLonToPixel(180, 0), (TIntPoint{MapW / 2, 2160}));
}

TEST_F(MapViewWindow, SetViewAndZoomToWindowFitThePaintBox) {
  W.SetView(10, 10, 0, 20, 0, 0);
  EXPECT_DOUBLE_EQ(W.FView.ScaleX, 13.9);
  EXPECT_DOUBLE_EQ(W.FView.ScaleY, 13.9);
  W.SetView(W.FWorldMinX, W.FWorldMaxX, W.FWorldMinY, W.FWorldMaxY, 10, 10);
  EXPECT_DOUBLE_EQ(W.FView.ScaleX, 258.0 / 180);
  W.FViewReady = false;
  W.ZoomToWindow(100, 120, -10, 10);  // leaves the flag as it is
  EXPECT_FALSE(W.FViewReady);
  EXPECT_DOUBLE_EQ(W.FView.ScaleX, 278.0 / 20);
  EXPECT_DOUBLE_EQ(W.FView.CenterX, 110);
  EXPECT_DOUBLE_EQ(W.FView.CenterY, 0);
}

TEST_F(MapViewWindow, PlaceMarkerMovesTheMarkerWithoutShowingIt) {
  const bool HadResult = W.FHasResult;
  W.FHasResult = false;
  W.PlaceMarker(241, 37);
  EXPECT_EQ(W.FMarkerNew, (TIntPoint{5784, 1272}));
  EXPECT_EQ(W.FMarkerOld, W.FMarkerNew);
  EXPECT_FALSE(W.FHasResult);
  W.FHasResult = HadResult;
}

}  // namespace
