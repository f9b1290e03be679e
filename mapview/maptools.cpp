// The map tools of the main window: the five tool buttons, the mouse on the
// map (zoom band, pan drag, popup menu), the map rebuild after a zoom and the
// mouse read-out. The arithmetic is in viewtools, the rubber shapes in
// rubber.
#include <optional>

#include "app/main.h"
#include "core/egm2008_full_grid.h"
#include "mapview/rubber.h"
#include "mapview/viewtools.h"

namespace {

TIntRect Band(TIntPoint Corner1, TIntPoint Corner2) {
  return {Corner1.X, Corner1.Y, Corner2.X, Corner2.Y};
}

// Draws on the paint box with the rubber pen: Colour, 1 pixel, not-xor,
// clear brush.
template <typename TDraw>
void WithRubberPen(TfrmMain& W, uint32_t Colour, TDraw Draw) {
  TCanvasState Rubber;
  Rubber.Pen = {Qt::SolidLine, pmNotXor, 1, Colour};
  Rubber.Brush.Style = Qt::NoBrush;
  Draw(TBoxCanvas{*W.imggeoid, Rubber});
}

void DrawRubberRect(TfrmMain& W, uint32_t Colour, TIntPoint A, TIntPoint B) {
  WithRubberPen(W, Colour, [&](const TBoxCanvas& Canvas) {
    BoxRectangle(Canvas, A, B);
    Canvas.Box.ShowScreen();
  });
}

void DrawRubberLine(TfrmMain& W, uint32_t Colour, TIntPoint A, TIntPoint B) {
  WithRubberPen(W, Colour, [&](const TBoxCanvas& Canvas) {
    BoxLine(Canvas, A, B);
    Canvas.Box.ShowScreen();
  });
}

// The zoom band is over: the zoom-window tool stays, with its cross.
void EndZoomBand(TfrmMain& W) {
  W.FZoomDragging = false;
  W.imggeoid->setCursor(Qt::CrossCursor);
}

// The pan drag is over: the pan line has been taken off the map by the
// caller, and the hand stays for the pan tool's next drag.
void EndPanDrag(TfrmMain& W) {
  W.FZoomDragging = false;
  W.FPanning = false;
  W.FRubberLine = true;
  W.imggeoid->setCursor(Qt::PointingHandCursor);
}

// Zoom in or out: no drag and no pan tool any more, the view fitted to
// Window, the map rebuilt under the hourglass (which ends with the default
// cursor everywhere, the pan tool's hand too), and the view shown.
void ZoomTo(TfrmMain& W, const TWorldWindow& Window) {
  W.FZoomDragging = W.FPanning = W.FPanTool = W.FRubberLine = false;
  W.ZoomToWindow(Window.West, Window.East, Window.South, Window.North);
  {
    THourglass Busy;
    W.RebuildMap();
  }
  W.SetSrcRectFromView();
  W.imggeoid->repaint();
}

}  // namespace

// ---- Tool buttons -----------------------------------------------------------

void TfrmMain::tbtZoominClick(QObject*) {
  if (CanZoomIn(FView)) ZoomTo(*this, ZoomInWindow(FView));
}

void TfrmMain::tbtZoomoutClick(QObject*) {
  if (CanZoomOut(FView)) ZoomTo(*this, ZoomOutWindow(FView));
}

void TfrmMain::tbtPanClick(QObject*) {
  FZoomDragging = false;
  FPanning = true;
  FPanTool = true;
  FRubberLine = false;
  // Over the whole program until a zoom rebuild or Compute sets the default.
  SetScreenCursor(Qt::PointingHandCursor);
}

void TfrmMain::tbtZoomextentClick(QObject*) {
  FPanTool = FPanning = false;
  SetView(FWorldMinX, FWorldMaxX, FWorldMinY, FWorldMaxY, 0, 0);
  FSrcRect = {0, 0, FMapWidth, FMapHeight};
  {
    THourglass Busy;
    RebuildMap();
  }
  imggeoid->setCursor(Qt::ArrowCursor);
  imggeoid->repaint();
}

void TfrmMain::tbtZoomwindowClick(QObject*) {
  FPanning = FPanTool = FRubberLine = false;
  imggeoid->setCursor(Qt::CrossCursor);
}

// ---- The mouse on the map ---------------------------------------------------

void TfrmMain::imgGeoidMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X,
                                 int Y) {
  if (Button == Qt::RightButton) {
    // The popup takes the mouse, and with it the release that would end a
    // zoom band or a pan drag: the drag ends here and its band or line leaves
    // the map, or it would follow the pointer with no button held.
    if (FZoomDragging) {
      EndZoomBand(*this);
      imggeoid->ClearOverlay();
    } else if (FPanning && FRubberLine) {
      EndPanDrag(*this);
      imggeoid->ClearOverlay();
    }
    PopupMenu1->popup(imggeoid->mapToGlobal(QPoint(X, Y)));
    return;
  }
  if (Button != Qt::LeftButton && Button != Qt::MiddleButton) return;
  // Without the map there is nothing to zoom or pan.
  if (!FMapBuilt) return;
  if (Button == Qt::MiddleButton || FPanTool) {
    FZoomDragging = false;
    FPanning = true;
    FRubberLine = true;
    if (Button == Qt::MiddleButton) FPanTool = false;
    imggeoid->setCursor(Qt::PointingHandCursor);
  } else {
    FZoomDragging = true;
    imggeoid->setCursor(Qt::CrossCursor);
  }
  FDownPt = FLastPt = {X, Y};
  if (Button == Qt::LeftButton)
    DrawRubberRect(*this, clRed, FDownPt, FDownPt);
  else
    DrawRubberLine(*this, clRed, FDownPt, FDownPt);
}

void TfrmMain::imgGeoidMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
  if (!FViewReady) return;
  if (FZoomDragging) {
    FCurPt = ZoomBandCorner(FDownPt, X, Y, FAspect);
    WithRubberPen(*this, clBlack, [&](const TBoxCanvas& Canvas) {
      DrawRubberRects(Canvas, Band(FDownPt, FLastPt), Band(FDownPt, FCurPt));
    });
    FLastPt = FCurPt;
  } else if (FPanning && FRubberLine) {
    FCurPt = {X, Y};
    WithRubberPen(*this, clRed, [&](const TBoxCanvas& Canvas) {
      DrawRubberLines(Canvas, FDownPt, FLastPt, FDownPt, FCurPt);
    });
    FLastPt = FCurPt;
  }
  ShowReadOut(X, Y);
  if (FZoomDragging) imggeoid->repaint();
}

void TfrmMain::imgGeoidMouseUp(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X,
                               int Y) {
  if (Button == Qt::LeftButton && FZoomDragging) {
    EndZoomBand(*this);
    DrawRubberRect(*this, clRed, FDownPt, FLastPt);
    // The band leaves the map with the drag: drawn red over black, its
    // outline would not cancel and would stay on the map.
    imggeoid->ClearOverlay();
    if (!DraggedFarEnough(FDownPt, FLastPt)) return;
    // The band's corners through the view as it was before the zoom.
    const TPoint2D A = ScreenToWorld(BandTopLeft(FDownPt, FLastPt));
    const TPoint2D B = ScreenToWorld(BandBottomRight(FDownPt, FLastPt));
    ZoomToWindow(A.X, B.X, B.Y, A.Y);
    imggeoid->setCursor(Qt::WaitCursor);
    RebuildMap();
    FHasResult = true;
    imggeoid->setCursor(Qt::ArrowCursor);
    const TIntPoint NorthWest = LatLonToPixel(A.X, A.Y);
    const TIntPoint SouthEast = LatLonToPixel(B.X, B.Y);
    FSrcRect = {NorthWest.X, NorthWest.Y, SouthEast.X, SouthEast.Y};
    imggeoid->repaint();
  } else if (FPanning) {
    EndPanDrag(*this);
    DrawRubberLine(*this, clRed, FDownPt, FLastPt);
    if (!DraggedFarEnough(FDownPt, FLastPt)) return;
    imggeoid->setCursor(Qt::ArrowCursor);
    PanView(FDownPt.X, FDownPt.Y, X, Y);
    imggeoid->repaint();
  }
}

// ---- View, rebuild and read-out -------------------------------------------

void TfrmMain::PanView(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  FView = PannedView(FView, ScreenToWorld({X1, Y1}), ScreenToWorld({X2, Y2}));
  SetSrcRectFromView();
}

void TfrmMain::SetSrcRectFromView() { FSrcRect = SourceRectOf(FView, FMapWidth, FMapHeight); }

void TfrmMain::RebuildMap() {
  if (!FMapBuilt) return;
  CopyMapFromGeoidImage();
  DrawCoastlines(*FMapBitmap, FView.ScaleX, FCoastlines);
  CopyBackgroundFromMap();
}

void TfrmMain::ShowReadOut(int32_t X, int32_t Y) {
  const TPoint2D P = ScreenToWorld({X, Y});
  // Always the bilinear interpolation, whatever model the combo box shows;
  // the typed point's Compute sets the spline again.
  FEGM2008->UseBilinear = true;
  // Beyond a pole the grid has no N: the panel shows none.
  const bool HasN = RunEGM2008At(P.Y, P.X) == 0;
  stbMain->SetPanelText(2, ReadOutText(P, HasN ? std::optional(FEGM2008->Undulation) : std::nullopt));
}
