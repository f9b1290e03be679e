#pragma once
// The main window as the display shows it, for the tests that run on a
// virtual X server: a control's area read back from the screen, and checks of
// what the map's paint box must show there (the graticule, the coastlines),
// each placed by the view that the window says it shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/utilities.h"
#include "mapview/mappaint.h"
#include "mapview/mapview.h"

// The area of Control as the screen shows it, in Control's own pixels, once
// the updates under way are painted.
inline QImage OnScreen(QWidget* Control) {
  QCoreApplication::processEvents();
  const QPoint TopLeft = Control->mapToGlobal(QPoint(0, 0));
  return Control->screen()
      ->grabWindow(0, TopLeft.x(), TopLeft.y(), Control->width(), Control->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Writes the window as the screen shows it next to the test program, to look
// at after a check failed.
inline void KeepPictureIfFailed(QWidget* Window, const char* Name) {
  if (!::testing::Test::HasFailure()) return;
  const QString File = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(Name);
  if (OnScreen(Window).save(File)) std::printf("wrote %s\n", qPrintable(File));
}

// Paint-box pixel at which View shows (Lon, Lat).
inline QPointF BoxPointOf(const TView& View, double Lon, double Lat) {
  return {(Lon - View.MinX) * View.ScaleX, (View.MaxY - Lat) * View.ScaleY};
}

// Lines of the graticule as the picture Box shows them: the rows (Across
// false: the columns) that are graticule blue over nine tenths of their
// length.
inline std::vector<int> BlueLines(const QImage& Box, bool Across) {
  const int Count = Across ? Box.height() : Box.width(), Length = Across ? Box.width() : Box.height();
  std::vector<int> Lines;
  for (int i = 0; i < Count; ++i) {
    int Blue = 0;
    for (int j = 0; j < Length; ++j) Blue += (Across ? Box.pixel(j, i) : Box.pixel(i, j)) == qRgb(0, 0, 255);
    if (Blue * 10 >= Length * 9) Lines.push_back(i);
  }
  return Lines;
}

// Whether the blue lines of Box are the parallels and meridians of View,
// every GraticuleSpacing degrees, each within Slack pixels of its place:
// none missing inside the box, none extra.
inline ::testing::AssertionResult GraticuleOf(const TView& View, const QImage& Box, double Slack = 3) {
  const double Spacing = GraticuleSpacing(View.ScaleX);
  if (Spacing <= 0) return ::testing::AssertionFailure() << "no graticule at scale " << View.ScaleX;
  for (const bool Across : {true, false}) {
    std::vector<double> Places;
    const double Size = Across ? Box.height() : Box.width();
    for (double Degree = Across ? -90 : 0; Degree <= (Across ? 90 : 360); Degree += Spacing) {
      const QPointF P = BoxPointOf(View, Degree, Degree);
      const double At = Across ? P.y() : P.x();
      if (At > -Slack && At < Size + Slack) Places.push_back(At);
    }
    const std::vector<int> Found = BlueLines(Box, Across);
    const auto Near = [Slack](double A, double B) { return std::fabs(A - B) <= Slack; };
    for (const double At : Places) {
      bool Shown = At < Slack || At > Size - 1 - Slack;  // at an edge it may fall just outside
      for (const int Line : Found) Shown = Shown || Near(Line, At);
      if (!Shown) return ::testing::AssertionFailure() << (Across ? "no parallel at row " : "no meridian at column ") << At;
    }
    for (const int Line : Found) {
      bool Placed = false;
      for (const double At : Places) Placed = Placed || Near(Line, At);
      if (!Placed) return ::testing::AssertionFailure() << "a blue line at " << (Across ? "row " : "column ") << Line;
    }
  }
  return ::testing::AssertionSuccess();
}

// Whether Box shows the coastlines of Lines where View puts them: a black
// pixel within 3 pixels of nine in ten of every 50th vertex inside the box.
inline ::testing::AssertionResult CoastlinesOf(const TView& View, const std::vector<TPolygonArray>& Lines,
                                               const QImage& Box) {
  int Vertices = 0, Black = 0;
  for (const TPolygonArray& Line : Lines)
    for (int32_t i = 0; i < Line.Count; i += 50) {
      const TPoint2D V = Line.Points[static_cast<std::size_t>(i)];
      const QPointF P = BoxPointOf(View, V.X < 0 ? V.X + 360 : V.X, V.Y);
      const int X = static_cast<int>(std::lround(P.x())), Y = static_cast<int>(std::lround(P.y()));
      if (X < 3 || Y < 3 || X > Box.width() - 4 || Y > Box.height() - 4) continue;
      ++Vertices;
      bool Found = false;
      for (int dy = -3; dy <= 3 && !Found; ++dy)
        for (int dx = -3; dx <= 3 && !Found; ++dx) Found = Box.pixel(X + dx, Y + dy) == qRgb(0, 0, 0);
      Black += Found;
    }
  if (Vertices >= 20 && Black * 10 >= Vertices * 9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Black << " of " << Vertices << " coastline vertices shown black";
}
