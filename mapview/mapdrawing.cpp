// The main window's map: the colour legend, the coastlines, the colour image
// of the grid and its start-up build, and the painting of the map with its
// graticule and marker. The drawing itself is in the free functions of
// colourscale, coastlines, geoidimage and mappaint.
#include <QPalette>

#include "app/main.h"
#include "core/appsettings.h"
#include "core/egm2008_full_grid.h"
#include "mapview/coastlines.h"
#include "mapview/geoidimage.h"
#include "mapview/mappaint.h"

void TfrmMain::DrawScaleBar() {
  imgScale->Picture = ScaleBarImage(imgScale->width(), imgScale->height());
  imgScale->update();
}

void TfrmMain::LoadWorldMap(std::vector<TPolygonArray>& List) {
  LoadCoastlineFile(Configurations->ResourcesPath + "/resources/wm.csv", List);
}

void TfrmMain::DrawCoastlines(QImage& Bitmap, double Scale, const std::vector<TPolygonArray>& Lines) {
  DrawCoastlinesOn(Bitmap, Scale, Lines, FMapWidth, FMapHeight);
}

void TfrmMain::DrawGeoidImage(QImage& Bitmap, double MinN, double MaxN, const TFloatArray& Values,
                              int32_t FirstRow, int32_t RowCount, int32_t FirstCol, int32_t ColCount) {
  PaintGeoidImage(Bitmap, MinN, MaxN, Values.Data(), Values.Length(), FCols, FirstRow, RowCount,
                  FirstCol, ColCount);
}

void TfrmMain::CopyMapFromGeoidImage() { CopyGeoidImageOnto(*FMapBitmap); }

void TfrmMain::CopyGeoidImageOnto(QImage& Target) {
  const int32_t Border = FEGM2008->NBuffer;
  CopyImageRect(Target, *FGeoidBitmap, QRect(Border, Border, FEGM2008->NLon, FEGM2008->NLat));
}

void TfrmMain::CopyBackgroundFromMap() { CopyImageRect(*FBackBitmap, *FMapBitmap, FMapBitmap->rect()); }

// The start-up build of the map, behind the splash window's progress texts.
// The colour image comes first; a coastline file that is missing or holds a
// bad number is reported and the map goes on without coastlines.
void TfrmMain::BuildMap() {
  ShowProgress(QStringLiteral("Drawing Earth Gravitation Model..."));
  DrawGeoidImage(*FGeoidBitmap, FMinN, FMaxN, FValues, 0, FEGM2008->NRows, 0, FEGM2008->NCols);
  CopyMapFromGeoidImage();
  ShowProgress(QStringLiteral("Drawing World map..."));
  RunHandler([this] {
    try {
      LoadWorldMap(FCoastlines);
    } catch (...) {
      // Not half a world either: every later rebuild draws this list.
      FCoastlines.clear();
      throw;
    }
    DrawCoastlines(*FMapBitmap, FView.ScaleX, FCoastlines);
  });
  CopyBackgroundFromMap();
  FMapBuilt = true;
  DrawScaleBar();
}

void TfrmMain::imgGeoidPaint(QObject*, QPainter& Canvas) {
  const QColor Outside = palette().color(QPalette::Window);
  if (!FMapBuilt) {
    Canvas.fillRect(imggeoid->rect(), Outside);
    return;
  }
  const TIntRect Src = FSrcRect;
  {
    QPainter MapCanvas(FMapBitmap.get());
    DrawMarker(MapCanvas, FMarkerOld, FMarkerNew);
    DrawGraticule(MapCanvas, FView.ScaleX);
  }
  StretchMapOnto(Canvas, *FMapBitmap, Src, imggeoid->rect(), Outside,
                 GraticuleLines(FView.ScaleX, FMapWidth, FMapHeight));
}

void TfrmMain::DrawGraticule(QPainter& Canvas, double Scale) {
  DrawGraticuleOn(Canvas, Scale, FMapWidth, FMapHeight);
}

void TfrmMain::DrawMarker(QPainter& Canvas, TIntPoint OldPt, TIntPoint NewPt) {
  if (!FHasResult || !FBackBitmap) return;
  DrawMarkerOn(Canvas, *FBackBitmap, OldPt, NewPt, FView.ScaleX);
}
