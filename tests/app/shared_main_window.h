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
