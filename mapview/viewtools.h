#pragma once
// The arithmetic of the map tools, apart from any window: the windows that
// zoom in and zoom out fit, the shift of a pan, the part of the map image a
// view shows, the zoom band's far corner and the mouse read-out's text.
// Views and windows are in degrees (longitude 0..360 east, latitude
// -90..90), scales in paint-box pixels per degree, points in paint-box
// pixels unless said otherwise.
#include <QString>
#include <cstdint>
#include <optional>

#include "core/utilities.h"
#include "mapview/mapview.h"

// A window of the world, by its west, east, south and north edges.
struct TWorldWindow {
  double West = 0;
  double East = 0;
  double South = 0;
  double North = 0;
};

// Zoom in acts up to this scale, included; zoom out down to the next one.
constexpr double MaxZoomInScale = 25;
constexpr double MinZoomOutScale = 1.5;
bool CanZoomIn(const TView& View);
bool CanZoomOut(const TView& View);

// Half the view's extent around its centre (W/4 and H/4 each way, formed in
// 32-bit floats from the view's width W and height H).
TWorldWindow ZoomInWindow(const TView& View);

// Twice the view's extent around its centre, pushed back inside the world
// where it passes an edge and cut to the world where it is larger.
TWorldWindow ZoomOutWindow(const TView& View);

// The view moved by the world distance from From to To (as the pointer went),
// so that the map follows the pointer; the scales stay. An edge moving
// outward stops at the world's edge, keeping the view's width or height.
TView PannedView(const TView& View, TPoint2D From, TPoint2D To);

// The map-image pixels (of a MapWidth x MapHeight map) between the view's
// edges: Left/Right from the west and east edges, Top from the north edge,
// Bottom from the south edge. It lies partly off the image where the view
// shows more than the world.
TIntRect SourceRectOf(const TView& View, int32_t MapWidth, int32_t MapHeight);

// The far corner of a zoom band pressed at Down with the pointer at (X, Y):
// as far across as the pointer, and |X - Down.X| x Aspect (truncated) up or
// down, on the pointer's side (up when level with Down).
TIntPoint ZoomBandCorner(TIntPoint Down, int32_t X, int32_t Y, float Aspect);

// A drag from Down to Last counts only when it went more than 2 pixels both
// across and up or down.
bool DraggedFarEnough(TIntPoint Down, TIntPoint Last);

// The band from Down to Last as its north-west and south-east corners.
TIntPoint BandTopLeft(TIntPoint Down, TIntPoint Last);
TIntPoint BandBottomRight(TIntPoint Down, TIntPoint Last);

// "X= <lon>°  Y= <lat>°  N= <n> m.", each number with three decimals; without
// an undulation "X= <lon>°  Y= <lat>°" alone.
QString ReadOutText(TPoint2D Position, std::optional<double> Undulation);
