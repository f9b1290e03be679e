// Map view geometry: pixel conversions and the view fit, on the paint box of
// the main window (553 x 278) and the EGM2008 map (8640 x 4321).
#include <gtest/gtest.h>

#include <limits>

#include "mapview/mapview.h"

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

}  // namespace
