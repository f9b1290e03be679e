#pragma once
// Drawing on the map images, with no window needed: the graticule and the
// marker of the current point (drawn into the displayed map image on every
// paint), the stretched copy of the shown part of the map onto the paint box,
// the colour legend, and the making and copying of the large map images.
// All sizes are map-image pixels unless said otherwise; Scale is the view's
// scale in paint-box pixels per degree.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <vector>

#include "mapview/mapview.h"

// Degrees between graticule lines at Scale: 45 up to 2, 30 up to 3, 25 up
// to 4, 20 up to 5, 15 above (each bound inclusive); 0 at Scale 1 or less,
// where no graticule is drawn.
float GraticuleSpacing(double Scale);

// Where the graticule's lines lie on a MapWidth x MapHeight map: the rows of
// the parallels from -90 and the columns of the meridians from 0, every
// GraticuleSpacing(Scale) degrees (none at Scale 1 or less). A line of any
// width covers its own row or column.
struct TMapLines {
  std::vector<int32_t> Rows;
  std::vector<int32_t> Cols;
};
TMapLines GraticuleLines(double Scale, int32_t MapWidth, int32_t MapHeight);

// Blue parallels and meridians at GraticuleLines, across the whole map,
// 25 / Scale pixels wide truncated toward zero (0 draws the thinnest line),
// onto a canvas of map-image pixels of a MapWidth x MapHeight map.
void DrawGraticuleOn(QPainter& Canvas, double Scale, int32_t MapWidth, int32_t MapHeight);

// Size and pen of the marker's purple cross at Scale: arms of 400 / Scale
// pixels from the centre, pen 60 / Scale pixels wide (both truncated toward
// zero), and the margin beyond the arms that its erase covers (20, more where
// half the pen is wider than that).
struct TMarkerShape {
  int64_t Size = 0;
  int64_t PenWidth = 0;
  int64_t Margin = 0;
};
TMarkerShape MarkerShape(double Scale);

// Restores the square around OldPt (arm length plus margin each way) from
// Back, which has the canvas's size, then draws the cross at NewPt; both
// clipped to the image.
void DrawMarkerOn(QPainter& Canvas, const QImage& Back, TIntPoint OldPt, TIntPoint NewPt,
                  double Scale);

// Copies the rectangle Src of Map (map-image pixels, Right and Bottom
// exclusive) onto Dest of the canvas, stretched in X and Y independently,
// nearest pixel. Only the part of Src inside Map is read; the part of Dest
// that Src shows beyond the map is filled with Outside. A shrinking copy
// takes one row and column in several and would drop a line thinner than
// that step: the row of Dest into which each row of Kept falls, and the
// column for each column of Kept, show that row or column of the map.
void StretchMapOnto(QPainter& Canvas, const QImage& Map, TIntRect Src, const QRect& Dest,
                    const QColor& Outside, const TMapLines& Kept = {});

// The colour legend: every pixel column x of a Width x Height bar has the
// ramp's colour of x / (Width - 1), from the bottom of the scale on the left
// to its top on the right, and nine grey ticks stand a tenth of the width
// apart (rounded), from the top row to the row above the last.
QImage ScaleBarImage(int32_t Width, int32_t Height);

// A Width x Height Format_RGB32 image for the map's large bitmaps, its
// memory handed out in large pages where the system offers them: the map
// images are written whole at start-up, and page by page the first writes
// cost more than the drawing. Raises Exception "Out of memory" when the
// memory is not there.
QImage NewMapImage(int32_t Width, int32_t Height);

// Copies the rectangle SourceRect of Source one to one onto Target with its
// top-left corner at (0, 0), clipped to both images (Format_RGB32 both).
// The rows are copied in parallel parts: at start-up the copies write
// hundreds of megabytes of fresh memory.
void CopyImageRect(QImage& Target, const QImage& Source, const QRect& SourceRect);
