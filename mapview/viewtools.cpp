#include "mapview/viewtools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool CanZoomIn(const TView& View) { return !(View.ScaleX > MaxZoomInScale); }
bool CanZoomOut(const TView& View) { return !(View.ScaleX < MinZoomOutScale); }

TWorldWindow ZoomInWindow(const TView& View) {
  const float QuarterW = static_cast<float>(View.MaxX - View.MinX) * 0.25f;
  const float QuarterH = static_cast<float>(View.MaxY - View.MinY) * 0.25f;
  return {View.CenterX - QuarterW, View.CenterX + QuarterW, View.CenterY - QuarterH,
          View.CenterY + QuarterH};
}

namespace {

// Centre +- Extent, within Low..High: pushed back inside where one side
// passes an edge, and cut to the edges where the whole is wider than they.
void Widen(double Center, double Extent, double Low, double High, double& From, double& To) {
  if (Center - Extent < Low) {
    From = Low;
    To = Low + Extent + Extent;
    if (To > High) To = High;
  } else if (Center + Extent > High) {
    To = High;
    From = High - Extent - Extent;
    if (From < Low) From = Low;
  } else {
    From = Center - Extent;
    To = Center + Extent;
  }
}

}  // namespace

TWorldWindow ZoomOutWindow(const TView& View) {
  const double W = static_cast<float>(View.MaxX - View.MinX);
  const double H = static_cast<float>(View.MaxY - View.MinY);
  TWorldWindow Window;
  Widen(View.CenterX, W, 0, 360, Window.West, Window.East);
  Widen(View.CenterY, H, -90, 90, Window.South, Window.North);
  return Window;
}

namespace {

// One axis of a pan: the window Min..Max and its centre move by -Shift, or,
// where that would carry its trailing edge past the world's edge Lo (Shift
// > 0) or Hi (Shift < 0), the window stops with that edge on the world's.
void PanAxis(double& Min, double& Center, double& Max, float Shift, double Lo, double Hi, float Extent,
             float Half) {
  if (Shift > 0 && Min - Shift < Lo) {
    Min = Lo;
    Center = Lo + Half;
    Max = Lo + Extent;
  } else if (Shift < 0 && Max - Shift > Hi) {
    Max = Hi;
    Center = Hi - Half;
    Min = Hi - Extent;
  } else if (Shift > 0 || Shift < 0) {
    Min -= Shift;
    Center -= Shift;
    Max -= Shift;
  }
}

}  // namespace

TView PannedView(const TView& View, TPoint2D From, TPoint2D To) {
  const float W = static_cast<float>(View.MaxX - View.MinX);
  const float H = static_cast<float>(View.MaxY - View.MinY);
  TView V = View;
  // > 0: the pointer went east, and north.
  PanAxis(V.MinX, V.CenterX, V.MaxX, To.X - From.X, 0, 360, W, W * 0.5f);
  PanAxis(V.MinY, V.CenterY, V.MaxY, To.Y - From.Y, -90, 90, H, H * 0.5f);
  return V;
}

TIntRect SourceRectOf(const TView& View, int32_t MapWidth, int32_t MapHeight) {
  const TIntPoint P1 = MapPixelOf(static_cast<float>(View.MinX), static_cast<float>(View.MinY),
                                  MapWidth, MapHeight);
  const TIntPoint P2 = MapPixelOf(static_cast<float>(View.MaxX), static_cast<float>(View.MaxY),
                                  MapWidth, MapHeight);
  return {std::min(P1.X, P2.X), std::min(P1.Y, P2.Y), std::max(P1.X, P2.X), std::max(P1.Y, P2.Y)};
}

TIntPoint ZoomBandCorner(TIntPoint Down, int32_t X, int32_t Y, float Aspect) {
  const float Across = static_cast<float>(std::abs(int64_t{X} - Down.X));
  const auto Height = static_cast<int32_t>(std::trunc(Across * Aspect));
  return {X, Y - Down.Y > 0 ? Down.Y + Height : Down.Y - Height};
}

bool DraggedFarEnough(TIntPoint Down, TIntPoint Last) {
  return std::abs(int64_t{Down.X} - Last.X) > 2 && std::abs(int64_t{Down.Y} - Last.Y) > 2;
}

TIntPoint BandTopLeft(TIntPoint Down, TIntPoint Last) {
  return {std::min(Down.X, Last.X), std::min(Down.Y, Last.Y)};
}

TIntPoint BandBottomRight(TIntPoint Down, TIntPoint Last) {
  return {std::max(Down.X, Last.X), std::max(Down.Y, Last.Y)};
}

QString ReadOutText(TPoint2D Position, std::optional<double> Undulation) {
  std::string Text =
      "X= " + FormatFixed(Position.X, 3, 0) + "\u00B0  Y= " + FormatFixed(Position.Y, 3, 0) + "\u00B0";
  if (Undulation) Text += "  N= " + FormatFixed(*Undulation, 3, 0) + " m.";
  return QString::fromStdString(Text);
}
