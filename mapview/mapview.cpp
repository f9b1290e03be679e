#include "mapview/mapview.h"

#include <cmath>
#include <limits>

#include "app/main.h"

namespace {

// Value rounded to the nearest integer, halves to the even neighbour (the
// default rounding mode). A typed position can lie far beyond the 32-bit
// range ("99999999999") or be no number at all ("1 nan"), and converting
// such a value is undefined: it stays at the range's end instead, which is
// still outside the map image.
int32_t RoundToPixel(float Value) {
  const float Rounded = std::nearbyint(Value);
  if (Rounded >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (!(Rounded >= -2147483648.0f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(Rounded);
}

}  // namespace

TIntPoint MapPixelOf(float Lon, float Lat, int32_t MapWidth, int32_t MapHeight) {
  const float W = static_cast<float>(MapWidth);
  const float H = static_cast<float>(MapHeight);
  const float X = (Lon * W) / 360.0f;
  const float Y = H - ((Lat + 90.0f) * H) / 180.0f;
  return {RoundToPixel(X), RoundToPixel(Y)};
}

TPoint2D WorldPointOf(const TView& View, TIntPoint P) {
  const double X = P.X / View.ScaleX + View.MinX;
  const double Y = View.MaxY - P.Y / View.ScaleY;
  return Point2D(static_cast<float>(X), static_cast<float>(Y));
}

TView FitView(double MinX, double MaxX, double MinY, double MaxY, int32_t MarginX,
              int32_t MarginY, int32_t BoxWidth, int32_t BoxHeight) {
  const int32_t FitWidth = BoxWidth - 2 * MarginX;
  const int32_t FitHeight = BoxHeight - 2 * MarginY;
  const int32_t Side = FitWidth < FitHeight ? FitWidth : FitHeight;
  TView V;
  V.ScaleX = MaxX - MinX == 0 ? 1.0 : Side / (MaxX - MinX);
  V.ScaleY = MaxY - MinY == 0 ? 1.0 : Side / (MaxY - MinY);
  if (V.ScaleX > V.ScaleY)
    V.ScaleY = V.ScaleX;
  else
    V.ScaleX = V.ScaleY;
  V.CenterX = (MaxX + MinX) * 0.5;
  V.CenterY = (MaxY + MinY) * 0.5;
  V.MinX = V.CenterX - (BoxWidth * 0.5) / V.ScaleX;
  V.MaxX = (BoxWidth * 0.5) / V.ScaleX + V.CenterX;
  V.MinY = V.CenterY - (BoxHeight * 0.5) / V.ScaleY;
  V.MaxY = (BoxHeight * 0.5) / V.ScaleY + V.CenterY;
  return V;
}

// ---- The main window's map view -------------------------------------------

TIntPoint TfrmMain::LatLonToPixel(float Lon, float Lat) {
  return MapPixelOf(Lon, Lat, FMapWidth, FMapHeight);
}

TPoint2D TfrmMain::ScreenToWorld(TIntPoint P) { return WorldPointOf(FView, P); }

void TfrmMain::SetView(double MinX, double MaxX, double MinY, double MaxY, int32_t MarginX,
                       int32_t MarginY) {
  FView = FitView(MinX, MaxX, MinY, MaxY, MarginX, MarginY, imggeoid->width(), imggeoid->height());
  FViewReady = true;
}

void TfrmMain::ZoomToWindow(double MinX, double MaxX, double MinY, double MaxY) {
  FView = FitView(MinX, MaxX, MinY, MaxY, 0, 0, imggeoid->width(), imggeoid->height());
}

void TfrmMain::InitView() {
  FWorldMinX = 0;
  FWorldMinY = -90;
  FWorldMaxX = 360;
  FWorldMaxY = 90;
  SetView(FWorldMinX, FWorldMaxX, FWorldMinY, FWorldMaxY, 0, 0);
  FSrcRect = {0, 0, FMapWidth, FMapHeight};
}

void TfrmMain::PlaceMarker(double Lon, double Lat) {
  // The map runs from 0 to 360 degrees: a west longitude typed with a minus
  // would land left of it. Folded in double precision, where a huge
  // longitude still has its place on the circle, then narrowed.
  FMarkerNew = LatLonToPixel(static_cast<float>(FoldLongitude(Lon, 360.0)), static_cast<float>(Lat));
  // The paint handler must still see the previous FMarkerOld, to erase the
  // cross there, so the repaint runs before FMarkerOld moves on.
  imggeoid->repaint();
  FMarkerOld = FMarkerNew;
}
