#include "mapview/mappaint.h"

#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/errors.h"
#include "core/hugepages.h"
#include "core/workers.h"
#include "mapview/colourscale.h"

namespace {

// Numerator / Scale truncated toward zero, kept far below the 64-bit range:
// a zoom window dragged far outside the paint box gives a scale close to 0,
// and a pen or an arm a million pixels wide covers the map as well as a
// longer one.
int64_t TruncatedQuotient(double Numerator, double Scale) {
  const double Quotient = Numerator / Scale;
  if (!(Quotient < 1e6)) return 1000000;
  return static_cast<int64_t>(Quotient);
}

// A coordinate brought within Reach pixels of an image side of Length
// pixels; an axis-parallel line so clamped covers the same pixels of the
// image as the line itself when Reach exceeds half its pen.
int32_t ClampNear(int64_t Coordinate, int64_t Length, int64_t Reach) {
  return static_cast<int32_t>(std::clamp<int64_t>(Coordinate, -Reach, Length + Reach));
}

QPen MapPen(const QColor& Colour, int64_t Width, Qt::PenCapStyle Cap) {
  QPen Pen(Colour);
  Pen.setWidth(static_cast<int>(Width));
  Pen.setStyle(Qt::SolidLine);
  Pen.setCapStyle(Cap);
  Pen.setJoinStyle(Qt::MiterJoin);
  return Pen;
}

}  // namespace

float GraticuleSpacing(double Scale) {
  if (Scale > 1 && Scale <= 2) return 45;
  if (Scale > 2 && Scale <= 3) return 30;
  if (Scale > 3 && Scale <= 4) return 25;
  if (Scale > 4 && Scale <= 5) return 20;
  if (Scale > 5) return 15;
  return 0;
}

TMapLines GraticuleLines(double Scale, int32_t MapWidth, int32_t MapHeight) {
  TMapLines Lines;
  const float Spacing = GraticuleSpacing(Scale);
  if (Spacing == 0) return Lines;
  for (float Lat = -90; Lat <= 90; Lat += Spacing) Lines.Rows.push_back(MapPixelOf(0, Lat, MapWidth, MapHeight).Y);
  for (float Lon = 0; Lon <= 360; Lon += Spacing) Lines.Cols.push_back(MapPixelOf(Lon, 90, MapWidth, MapHeight).X);
  return Lines;
}

void DrawGraticuleOn(QPainter& Canvas, double Scale, int32_t MapWidth, int32_t MapHeight) {
  const TMapLines Lines = GraticuleLines(Scale, MapWidth, MapHeight);
  if (Lines.Rows.empty()) return;
  Canvas.setCompositionMode(QPainter::CompositionMode_Source);
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setPen(MapPen(QColor(0, 0, 255), TruncatedQuotient(25, Scale), Qt::FlatCap));
  // From longitude 0 to 360 and from latitude 90 to -90.
  const TIntPoint TopLeft = MapPixelOf(0, 90, MapWidth, MapHeight);
  const TIntPoint BottomRight = MapPixelOf(360, -90, MapWidth, MapHeight);
  for (const int32_t y : Lines.Rows) Canvas.drawLine(QPoint(TopLeft.X, y), QPoint(BottomRight.X, y));
  for (const int32_t x : Lines.Cols) Canvas.drawLine(QPoint(x, TopLeft.Y), QPoint(x, BottomRight.Y));
}

TMarkerShape MarkerShape(double Scale) {
  TMarkerShape Shape;
  Shape.Size = TruncatedQuotient(400, Scale);
  Shape.PenWidth = TruncatedQuotient(60, Scale);
  // 20 pixels cover half the pen down to the whole-world scale; coarser
  // views have wider pens, and the erase must still take the whole cross.
  Shape.Margin = std::max<int64_t>(20, Shape.PenWidth / 2 + 1);
  return Shape;
}

void DrawMarkerOn(QPainter& Canvas, const QImage& Back, TIntPoint OldPt, TIntPoint NewPt,
                  double Scale) {
  const TMarkerShape Shape = MarkerShape(Scale);
  const int64_t Reach = Shape.Size + Shape.Margin;
  const int64_t W = Back.width(), H = Back.height();
  const int64_t Left = std::max<int64_t>(0, int64_t{OldPt.X} - Reach);
  const int64_t Top = std::max<int64_t>(0, int64_t{OldPt.Y} - Reach);
  const int64_t Right = std::min(W, int64_t{OldPt.X} + Reach);
  const int64_t Bottom = std::min(H, int64_t{OldPt.Y} + Reach);
  Canvas.setCompositionMode(QPainter::CompositionMode_Source);
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  if (Left < Right && Top < Bottom) {
    const QRect Erase(static_cast<int>(Left), static_cast<int>(Top), static_cast<int>(Right - Left),
                      static_cast<int>(Bottom - Top));
    Canvas.drawImage(Erase.topLeft(), Back, Erase);
  }
  // The arms are axis-parallel: clamped into reach of the image they cover
  // the same pixels, and no coordinate leaves the painter's range.
  const int64_t Near = Shape.PenWidth + 2;
  const int32_t X = ClampNear(NewPt.X, W, Near), Y = ClampNear(NewPt.Y, H, Near);
  Canvas.setPen(MapPen(QColor(128, 0, 128), Shape.PenWidth, Qt::FlatCap));
  Canvas.drawLine(QPoint(ClampNear(int64_t{NewPt.X} - Shape.Size, W, Near), Y),
                  QPoint(ClampNear(int64_t{NewPt.X} + Shape.Size, W, Near), Y));
  Canvas.drawLine(QPoint(X, ClampNear(int64_t{NewPt.Y} - Shape.Size, H, Near)),
                  QPoint(X, ClampNear(int64_t{NewPt.Y} + Shape.Size, H, Near)));
}

void StretchMapOnto(QPainter& Canvas, const QImage& Map, TIntRect Src, const QRect& Dest,
                    const QColor& Outside, const TMapLines& Kept) {
  Canvas.fillRect(Dest, Outside);
  const int64_t SrcW = int64_t{Src.Right} - Src.Left, SrcH = int64_t{Src.Bottom} - Src.Top;
  if (SrcW <= 0 || SrcH <= 0 || Dest.isEmpty()) return;
  const int64_t Left = std::max<int64_t>(Src.Left, 0), Top = std::max<int64_t>(Src.Top, 0);
  const int64_t Right = std::min<int64_t>(Src.Right, Map.width());
  const int64_t Bottom = std::min<int64_t>(Src.Bottom, Map.height());
  if (Left >= Right || Top >= Bottom) return;
  // The part of Src inside the map, and where it lands in Dest.
  const double ScaleX = Dest.width() / static_cast<double>(SrcW);
  const double ScaleY = Dest.height() / static_cast<double>(SrcH);
  const QRectF Target(Dest.left() + (Left - Src.Left) * ScaleX, Dest.top() + (Top - Src.Top) * ScaleY,
                      (Right - Left) * ScaleX, (Bottom - Top) * ScaleY);
  const QRectF Source(static_cast<double>(Left), static_cast<double>(Top),
                      static_cast<double>(Right - Left), static_cast<double>(Bottom - Top));
  Canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Canvas.drawImage(Target, Map, Source);
  // Each kept line copied again into the one row or column of Dest whose
  // span of the source holds it.
  for (const int32_t y : Kept.Rows) {
    if (y < Top || y >= Bottom) continue;
    const double Row = std::floor(Dest.top() + (y + 0.5 - Src.Top) * ScaleY);
    Canvas.drawImage(QRectF(Target.left(), Row, Target.width(), 1), Map, QRectF(Source.left(), y, Source.width(), 1));
  }
  for (const int32_t x : Kept.Cols) {
    if (x < Left || x >= Right) continue;
    const double Col = std::floor(Dest.left() + (x + 0.5 - Src.Left) * ScaleX);
    Canvas.drawImage(QRectF(Col, Target.top(), 1, Target.height()), Map, QRectF(x, Source.top(), 1, Source.height()));
  }
}

QImage ScaleBarImage(int32_t Width, int32_t Height) {
  QImage Bar(Width, Height, QImage::Format_RGB32);
  if (Bar.isNull()) return Bar;
  for (int32_t y = 0; y < Height; ++y) {
    auto* Pixels = reinterpret_cast<uint32_t*>(Bar.scanLine(y));
    for (int32_t x = 0; x < Width; ++x) {
      uint8_t R, G, B;
      ValueToRGB(x / static_cast<double>(Width - 1), R, G, B);
      Pixels[x] = 0xFF000000u | (uint32_t{R} << 16) | (uint32_t{G} << 8) | B;
    }
  }
  QPainter Canvas(&Bar);
  Canvas.setPen(QPen(QColor(128, 128, 128), 1));
  const int32_t Step = static_cast<int32_t>(std::nearbyint(Width / 10.0));
  // A tick leaves its end point, the bottom row, unpainted.
  for (int32_t i = 1; i <= 9; ++i) Canvas.drawLine(i * Step, 0, i * Step, Height - 2);
  return Bar;
}

QImage NewMapImage(int32_t Width, int32_t Height) {
  if (Width <= 0 || Height <= 0) throw Exception("Out of memory");
  const std::size_t Stride = static_cast<std::size_t>(Width) * 4;
  if (static_cast<std::size_t>(Height) > SIZE_MAX / Stride) throw Exception("Out of memory");
  void* Memory = AllocateOnHugePages(Stride * static_cast<std::size_t>(Height));
  if (!Memory) throw Exception("Out of memory");
  QImage Image(static_cast<uchar*>(Memory), Width, Height, static_cast<qsizetype>(Stride),
               QImage::Format_RGB32, [](void* Data) { FreeHugePages(Data); }, Memory);
  if (Image.isNull()) {
    FreeHugePages(Memory);
    throw Exception("Out of memory");
  }
  return Image;
}

void CopyImageRect(QImage& Target, const QImage& Source, const QRect& SourceRect) {
  const QRect Rect = SourceRect.intersected(Source.rect()).intersected(Target.rect().translated(SourceRect.topLeft()));
  if (Rect.isEmpty()) return;
  // The target is detached here, once, not by every thread.
  uchar* const To = Target.bits();
  const uchar* const From = Source.constBits();
  const auto ToStride = static_cast<std::size_t>(Target.bytesPerLine());
  const auto FromStride = static_cast<std::size_t>(Source.bytesPerLine());
  const QPoint Offset = Rect.topLeft() - SourceRect.topLeft();
  const auto RowBytes = static_cast<std::size_t>(Rect.width()) * 4;
  RunInParts(static_cast<std::size_t>(Rect.height()), 64, [&](std::size_t First, std::size_t End) {
    for (std::size_t Row = First; Row < End; ++Row)
      std::memcpy(To + (Offset.y() + Row) * ToStride + static_cast<std::size_t>(Offset.x()) * 4,
                  From + (Rect.top() + Row) * FromStride + static_cast<std::size_t>(Rect.left()) * 4, RowBytes);
  });
}
