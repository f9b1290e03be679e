#pragma once
// One main window for every window test of the suite: making one loads both
// models and three map-sized bitmaps, too much to repeat for each file. It is
// shown once (so its show handler builds the map) and lives until the end.
#include <QTest>

#include "app/main.h"

inline TfrmMain& SharedMainWindow() {
  static TfrmMain* Window = [] {
    auto* Made = new TfrmMain();
    Made->show();
    (void)QTest::qWaitForWindowExposed(Made);
    return Made;
  }();
  return *Window;
}

// Whether the marker's purple cross is drawn on the map at (Lon, Lat), a
// longitude within 0..360: its centre and its eastern arm, 100 pixels out
// (the arm is 258 pixels long in the whole-world view).
inline bool CrossDrawnAt(TfrmMain& W, float Lon, float Lat) {
  const QRgb Purple = qRgb(128, 0, 128);
  const TIntPoint P = W.LatLonToPixel(Lon, Lat);
  return W.FMapBitmap->pixel(P.X, P.Y) == Purple && W.FMapBitmap->pixel(P.X + 100, P.Y) == Purple;
}
