#pragma once
// Geometry of the geoid map view. Three coordinate systems meet here:
//   - geographic: X longitude 0..360 degrees east, Y latitude -90..90;
//   - map-image pixels: the map bitmaps cover the world exactly, x = 0 at
//     longitude 0 and x = MapWidth at 360, y = 0 at latitude +90 (north up)
//     and y = MapHeight at -90;
//   - paint-box pixels: (0, 0) top left of the paint box, Y downwards.
// The view says which window of the world the paint box shows. The window
// methods that use these (LatLonToPixel, ScreenToWorld, SetView, ...) belong
// to TfrmMain (app/main.h); the arithmetic is here so that it can be checked
// without a window.
#include <Qt>
#include <cstdint>

#include "core/utilities.h"

// A view of the map: scales in paint-box pixels per degree (always equal
// after a fit), the edges of the paint box and the centre of the fitted
// window, in degrees.
struct TView {
  double ScaleX = 0;
  double ScaleY = 0;
  double MinX = 0;  // longitude at the left edge
  double MaxX = 0;  // longitude at the right edge
  double MinY = 0;  // latitude at the bottom edge
  double MaxY = 0;  // latitude at the top edge
  double CenterX = 0;
  double CenterY = 0;
};

// A pixel position (map-image or paint-box pixels).
struct TIntPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TIntPoint&, const TIntPoint&) = default;
};

// A rectangle by its edges; Right and Bottom lie one past the last pixel
// column and row, so (0, 0, w, h) is a whole image of w x h pixels.
struct TIntRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TIntRect&, const TIntRect&) = default;
};

// How a pen combines with the pixels under it: plain copy, or not-xor (each
// pixel becomes NOT (pen colour XOR pixel), so drawing twice restores it).
enum TPenMode { pmCopy, pmNotXor };

// The drawing settings of a canvas that outlive one drawing: colours are
// 24-bit 0xBBGGRR values (red in the low byte).
struct TPen {
  Qt::PenStyle Style = Qt::SolidLine;
  TPenMode Mode = pmCopy;
  int32_t Width = 1;
  uint32_t Color = 0x000000;
};
struct TBrush {
  Qt::BrushStyle Style = Qt::SolidPattern;
  uint32_t Color = 0xFFFFFF;
};
struct TCanvasState {
  TPen Pen;
  TBrush Brush;
};

// Map-image pixel of (Lon, Lat) on a MapWidth x MapHeight map, in 32-bit
// float arithmetic, rounded half to even; nothing is wrapped, and a pixel
// off the image stays off it: beyond the 32-bit range at the range's end,
// and at its lower end for a position that is no number.
TIntPoint MapPixelOf(float Lon, float Lat, int32_t MapWidth, int32_t MapHeight);

// Geographic position that View shows at paint-box pixel P.
TPoint2D WorldPointOf(const TView& View, TIntPoint P);

// The view that fits the window MinX..MaxX by MinY..MaxY into a paint box of
// BoxWidth x BoxHeight pixels: the shorter side of the box less twice the
// margin spans the window's shorter extent, the longer extent is cropped
// (never letterboxed), and the edges describe the whole box around the
// window's centre.
TView FitView(double MinX, double MaxX, double MinY, double MaxY, int32_t MarginX,
              int32_t MarginY, int32_t BoxWidth, int32_t BoxHeight);
