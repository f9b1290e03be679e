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

// The shared window's file dialogs remember their folder, name and filter
// from one showing to the next; a test that shows them puts back what they
// held, so that the next test meets them as start-up left them.
class TDialogChoicesKept {
public:
  explicit TDialogChoicesKept(TfrmMain& Window)
      : W(Window), Open(Window.dlgOpenFile), Save(Window.SaveDialog1), Export(Window.SaveDialog2) {}
  ~TDialogChoicesKept() {
    W.dlgOpenFile = Open;
    W.SaveDialog1 = Save;
    W.SaveDialog2 = Export;
  }
  TDialogChoicesKept(const TDialogChoicesKept&) = delete;
  TDialogChoicesKept& operator=(const TDialogChoicesKept&) = delete;

private:
  TfrmMain& W;
  const TFileDialogOptions Open, Save, Export;
};

// Whether the marker's purple cross is drawn on the map at (Lon, Lat), a
// longitude within 0..360: its centre and its eastern arm, 100 pixels out
// (the arm is 258 pixels long in the whole-world view).
inline bool CrossDrawnAt(TfrmMain& W, float Lon, float Lat) {
  const QRgb Purple = qRgb(128, 0, 128);
  const TIntPoint P = W.LatLonToPixel(Lon, Lat);
  return W.FMapBitmap->pixel(P.X, P.Y) == Purple && W.FMapBitmap->pixel(P.X + 100, P.Y) == Purple;
}
