#include "mapview/mapview.h"

#include <cmath>

TIntPoint MapPixelOf(float Lon, float Lat, int32_t MapWidth, int32_t MapHeight) {
  const float W = static_cast<float>(MapWidth);
  const float H = static_cast<float>(MapHeight);
  const float X = (Lon * W) / 360.0f;
  const float Y = H - ((Lat + 90.0f) * H) / 180.0f;
  // The default rounding mode rounds halves to the even neighbour.
  return {static_cast<int32_t>(std::nearbyint(X)), static_cast<int32_t>(std::nearbyint(Y))};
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
