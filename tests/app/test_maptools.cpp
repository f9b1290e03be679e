// The map tools on the real main window with real mouse input: the five
// buttons, the zoom band, pan drags with either button, the popup menu on
// the right button, the read-out in status panel 2, and what the paint box
// shows during and after a drag and where the view passes the world, also as
// a display shows it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/main.h"
#include "core/egm2008_full_grid.h"
#include "mapview/viewtools.h"
#include "tests/app/screen_picture.h"
#include "tests/app/shared_main_window.h"

namespace {

const double WorldScale = 278.0 / 180;

void Click(QWidget* Button) { QTest::mouseClick(Button, Qt::LeftButton); }

// The shared window at the whole-world view with the zoom-window tool and
// no drag, the default cursor everywhere.
TfrmMain& WorldView() {
  TfrmMain& W = SharedMainWindow();
  // A popup left open by an earlier test (a menu, a combo box's list) would
  // take the mouse.
  while (QWidget* Popup = QApplication::activePopupWidget()) Popup->close();
  Click(W.tbtZoomextent);
  Click(W.tbtZoomwindow);
  W.FZoomDragging = W.FRubberLine = false;
  RestoreCursor();
  return W;
}

// A drag on the paint box: press at From, a move to each point, release at
// the last one.
void Drag(TfrmMain& W, Qt::MouseButton Button, QPoint From, std::initializer_list<QPoint> Moves) {
  QTest::mousePress(W.imggeoid, Button, {}, From);
  QPoint At = From;
  for (const QPoint& P : Moves) {
    QTest::mouseMove(W.imggeoid, P);
    At = P;
  }
  QTest::mouseRelease(W.imggeoid, Button, {}, At);
}

// A view of the paint box centred at (CenterX, CenterY), Width degrees wide,
// with its source rectangle.
void SetViewAround(TfrmMain& W, double CenterX, double CenterY, double Width) {
  const double Scale = 553 / Width, HalfH = 139 / Scale;
  W.FView = {Scale, Scale, CenterX - Width / 2, CenterX + Width / 2,
             CenterY - HalfH, CenterY + HalfH, CenterX, CenterY};
  W.SetSrcRectFromView();
}

bool SameView(const TView& A, const TView& B) {
  return A.ScaleX == B.ScaleX && A.MinX == B.MinX && A.MaxX == B.MaxX && A.MinY == B.MinY &&
         A.MaxY == B.MaxY && A.CenterX == B.CenterX && A.CenterY == B.CenterY;
}

Qt::CursorShape ScreenCursor() {
  const QCursor* C = QGuiApplication::overrideCursor();
  return C ? C->shape() : Qt::ArrowCursor;
}

// A mark that only a rebuild of the map images takes away.
void MarkBackground(TfrmMain& W) { W.FBackBitmap->setPixel(1, 1, qRgb(1, 2, 3)); }
bool BackgroundMarked(TfrmMain& W) { return W.FBackBitmap->pixel(1, 1) == qRgb(1, 2, 3); }

TEST(MapTools, FiveZoomInsFromTheWorldThenNoMore) {
  TfrmMain& W = WorldView();
  const double Scales[] = {3.089, 6.178, 12.356, 24.711, 49.422};
  for (double Expected : Scales) {
    MarkBackground(W);
    Click(W.tbtZoomin);
    EXPECT_NEAR(W.FView.ScaleX, Expected, 1e-3);
    EXPECT_DOUBLE_EQ(W.FView.CenterX, 180);
    EXPECT_DOUBLE_EQ(W.FView.CenterY, 0);
    EXPECT_EQ(W.FSrcRect, SourceRectOf(W.FView, W.FMapWidth, W.FMapHeight));
    EXPECT_FALSE(BackgroundMarked(W)) << "rebuilt at " << Expected;
  }
  // The Pan button's hand stays: the sixth zoom-in neither acts nor touches
  // a flag or the cursor.
  Click(W.tbtPan);
  const TView Before = W.FView;
  Click(W.tbtZoomin);
  EXPECT_TRUE(SameView(W.FView, Before));
  EXPECT_TRUE(W.FPanTool && W.FPanning);
  EXPECT_EQ(ScreenCursor(), Qt::PointingHandCursor);
  // A zoom that acts ends the hand.
  Click(W.tbtZoomout);
  EXPECT_FALSE(W.FPanTool || W.FPanning);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(MapTools, ZoomLimitsActAtExactlyTheirScale) {
  TfrmMain& W = WorldView();
  const struct {
    double Scale;
    QToolButton* TfrmMain::*Button;
    bool Acts;
  } Cases[] = {{25, &TfrmMain::tbtZoomin, true},
               {25.0001, &TfrmMain::tbtZoomin, false},
               {1.5, &TfrmMain::tbtZoomout, true},
               {1.4999, &TfrmMain::tbtZoomout, false}};
  for (const auto& C : Cases) {
    SetViewAround(W, 100, 0, 553 / C.Scale);
    const TView Before = W.FView;
    Click(W.*C.Button);
    EXPECT_EQ(!SameView(W.FView, Before), C.Acts) << C.Scale;
  }
}

TEST(MapTools, ZoomOutFromTheWorldRebuildsTheWorldView) {
  TfrmMain& W = WorldView();
  const TView World = W.FView;
  MarkBackground(W);
  Click(W.tbtZoomout);
  EXPECT_TRUE(SameView(W.FView, World));
  EXPECT_FALSE(BackgroundMarked(W));
  EXPECT_EQ(W.FSrcRect, SourceRectOf(World, W.FMapWidth, W.FMapHeight));
  // Views 40 degrees wide near the map's edges: the windows 280..360 and
  // 0..80, pushed back inside the world.
  const struct {
    double Center, West, East;
  } Cases[] = {{350, 280, 360}, {10, 0, 80}};
  for (const auto& C : Cases) {
    SetViewAround(W, C.Center, 0, 40);
    Click(W.tbtZoomout);
    EXPECT_NEAR(W.FView.CenterX, (C.West + C.East) / 2, 1e-4) << C.Center;
    EXPECT_NEAR(W.FView.ScaleX, 278 / (2 * 278 / (553 / 40.0)), 1e-4) << C.Center;
  }
}

TEST(MapTools, ZoomWindowFitsTheBandAndMakesTheMarkerAppear) {
  TfrmMain& W = WorldView();
  W.FHasResult = false;
  W.FMarkerNew = W.FMarkerOld = {0, 0};
  // 60 pixels across give 30 down at the grid's aspect.
  Drag(W, Qt::LeftButton, {100, 60}, {{130, 100}, {160, 200}});
  EXPECT_EQ(W.FLastPt, (TIntPoint{160, 90}));
  EXPECT_FALSE(W.FZoomDragging);
  // The band's 30 rows of the world view span the paint box's height.
  EXPECT_NEAR(W.FView.ScaleX, 278 / 30.0 * WorldScale, 1e-5);
  EXPECT_NEAR(W.FView.CenterX, 130 / WorldScale + 0.971223, 1e-5);
  EXPECT_NEAR(W.FView.CenterY, 90 - 75 / WorldScale, 1e-5);
  // The source rectangle is the band's own, not the fitted view's.
  const TIntPoint NW = W.LatLonToPixel(100 / WorldScale + 0.9712230f, 90 - 60 / WorldScale);
  EXPECT_NEAR(W.FSrcRect.Left, NW.X, 1);
  EXPECT_NEAR(W.FSrcRect.Top, NW.Y, 1);
  EXPECT_NEAR(W.FSrcRect.Right - W.FSrcRect.Left, 60 / WorldScale * 24, 2);
  EXPECT_TRUE(W.FHasResult);
  EXPECT_EQ(W.imggeoid->cursor().shape(), Qt::ArrowCursor);
  // The marker's cross at the top-left corner of the map.
  int Purple = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) Purple += W.FMapBitmap->pixel(x, y) == qRgb(128, 0, 128);
  EXPECT_GT(Purple, 20);
}

TEST(MapTools, BandsOfTwoPixelsOrLessChangeNothing) {
  TfrmMain& W = WorldView();
  const struct {
    std::initializer_list<QPoint> Moves;
  } Cases[] = {
      {{}},                       // a click
      {{{102, 150}}},             // 2 across
      {{{105, 120}}},             // 5 across give 2 down
      {{{160, 150}, {101, 99}}},  // back near the press point
  };
  for (const auto& C : Cases) {
    const TView View = W.FView;
    const TIntRect Src = W.FSrcRect;
    MarkBackground(W);
    Drag(W, Qt::LeftButton, {100, 100}, C.Moves);
    EXPECT_TRUE(SameView(W.FView, View));
    EXPECT_EQ(W.FSrcRect, Src);
    EXPECT_TRUE(BackgroundMarked(W));
    EXPECT_EQ(W.imggeoid->cursor().shape(), Qt::CrossCursor);
  }
}

TEST(MapTools, TheBandShowsDuringTheDragAndLeavesNothingBehind) {
  TfrmMain& W = WorldView();
  W.imggeoid->repaint();
  const QImage Before = W.imggeoid->Screen().copy();
  QTest::mousePress(W.imggeoid, Qt::LeftButton, {}, {100, 100});
  QTest::mouseMove(W.imggeoid, {40, 160});  // down and to the left
  EXPECT_EQ(W.FLastPt, (TIntPoint{40, 130}));
  // After the repaint of the move, the band's outline is inverted.
  const QImage During = W.imggeoid->Screen();
  EXPECT_EQ(During.pixel(70, 100), ~Before.pixel(70, 100) | 0xFF000000u);
  EXPECT_EQ(During.pixel(40, 115), ~Before.pixel(40, 115) | 0xFF000000u);
  EXPECT_EQ(During.pixel(70, 115), Before.pixel(70, 115));
  QTest::mouseMove(W.imggeoid, {40, 0});  // up and to the left
  EXPECT_EQ(W.FLastPt, (TIntPoint{40, 70}));
  QTest::mouseMove(W.imggeoid, {102, 0});  // back within 2 pixels across
  QTest::mouseRelease(W.imggeoid, Qt::LeftButton, {}, {102, 0});
  EXPECT_EQ(W.imggeoid->Screen(), Before);
}

TEST(MapTools, PanDragsStopAtEachEdgeOfTheWorld) {
  TfrmMain& W = WorldView();
  Click(W.tbtPan);
  EXPECT_EQ(ScreenCursor(), Qt::PointingHandCursor);
  EXPECT_TRUE(W.FPanTool && W.FPanning && !W.FRubberLine);
  // Before any press a move draws no line; only the read-out changes.
  W.imggeoid->repaint();
  const QImage Before = W.imggeoid->Screen().copy();
  W.stbMain->SetPanelText(2, QString());
  QTest::mouseMove(W.imggeoid, {300, 200});
  EXPECT_EQ(W.imggeoid->Screen(), Before);
  EXPECT_FALSE(W.stbMain->PanelText(2).isEmpty());

  // From the whole-world view any drag to the right stops the west edge.
  Drag(W, Qt::LeftButton, {200, 100}, {{250, 130}});
  EXPECT_DOUBLE_EQ(W.FView.MinX, 0);
  EXPECT_NEAR(W.FView.MaxX, 358.0576, 1e-4);
  EXPECT_DOUBLE_EQ(W.FView.MinY, -90);
  EXPECT_DOUBLE_EQ(W.FView.MaxY, 90);
  EXPECT_EQ(W.FSrcRect, SourceRectOf(W.FView, W.FMapWidth, W.FMapHeight));
  EXPECT_TRUE(W.FPanTool);
  EXPECT_FALSE(W.FPanning);
  EXPECT_EQ(W.imggeoid->cursor().shape(), Qt::ArrowCursor);

  // 100 pixels are 7.23 degrees of a view 40 degrees wide.
  const struct {
    double CenterX, CenterY;
    QPoint To;  // from (276, 139)
    double TView::*Edge;
    double At;
  } Cases[] = {{25, 0, {376, 150}, &TView::MinX, 0},
               {335, 0, {176, 150}, &TView::MaxX, 360},
               {180, -85, {286, 39}, &TView::MinY, -90},
               {180, 85, {266, 239}, &TView::MaxY, 90}};
  for (const auto& C : Cases) {
    SetViewAround(W, C.CenterX, C.CenterY, 40);
    const double Width = W.FView.MaxX - W.FView.MinX, Height = W.FView.MaxY - W.FView.MinY;
    Drag(W, Qt::LeftButton, {276, 139}, {C.To});
    EXPECT_DOUBLE_EQ(W.FView.*C.Edge, C.At) << C.CenterX << ", " << C.CenterY;
    EXPECT_NEAR(W.FView.MaxX - W.FView.MinX, Width, 1e-5);
    EXPECT_NEAR(W.FView.MaxY - W.FView.MinY, Height, 1e-5);
  }
}

TEST(MapTools, PanDragsOfTwoPixelsOrLessDoNothing) {
  TfrmMain& W = WorldView();
  SetViewAround(W, 180, 0, 40);
  Click(W.tbtPan);
  const TView View = W.FView;
  const QPoint Ends[] = {{376, 139}, {276, 20}, {278, 100}};  // across, up, 2 across
  for (const QPoint& End : Ends) {
    Drag(W, Qt::LeftButton, {276, 139}, {End});
    EXPECT_TRUE(SameView(W.FView, View)) << End.x() << ", " << End.y();
    EXPECT_EQ(W.imggeoid->cursor().shape(), Qt::PointingHandCursor);
  }
}

TEST(MapTools, TheMiddleButtonPansWithEitherToolAndDeselectsThePanTool) {
  TfrmMain& W = WorldView();
  for (QToolButton* Tool : {W.tbtZoomwindow, W.tbtPan}) {
    SetViewAround(W, 180, 0, 40);
    Click(Tool);
    QTest::mousePress(W.imggeoid, Qt::MiddleButton, {}, {276, 139});
    EXPECT_TRUE(W.FPanning && W.FRubberLine && !W.FPanTool && !W.FZoomDragging);
    EXPECT_EQ(W.imggeoid->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(W.imggeoid, {376, 239});
    QTest::mouseRelease(W.imggeoid, Qt::MiddleButton, {}, {376, 239});
    EXPECT_NEAR(W.FView.CenterX, 180 - 100 * 40 / 553.0, 1e-4);
    EXPECT_NEAR(W.FView.CenterY, 100 * 40 / 553.0, 1e-4);
  }
  // The left button draws a zoom band again.
  QTest::mousePress(W.imggeoid, Qt::LeftButton, {}, {100, 100});
  EXPECT_TRUE(W.FZoomDragging);
  QTest::mouseRelease(W.imggeoid, Qt::LeftButton, {}, {100, 100});
}

TEST(MapTools, TheRightButtonOnlyPopsUpTheMenu) {
  TfrmMain& W = WorldView();
  Click(W.tbtPan);
  Drag(W, Qt::LeftButton, {200, 100}, {{220, 150}});
  const TView View = W.FView;
  const TIntPoint Down = W.FDownPt, Last = W.FLastPt;
  QTest::mousePress(W.imggeoid, Qt::RightButton, {}, {300, 200});
  EXPECT_TRUE(W.PopupMenu1->isVisible());
  EXPECT_EQ(W.PopupMenu1->actions(), QList<QAction*>{W.mnuPopSaveAs});
  EXPECT_EQ(W.mnuPopSaveAs->text(), QStringLiteral("Save geoid spectral color as geo jpeg file..."));
  EXPECT_TRUE(W.FPanTool && !W.FPanning && W.FRubberLine && !W.FZoomDragging);
  EXPECT_EQ(W.FDownPt, Down);
  EXPECT_EQ(W.FLastPt, Last);
  EXPECT_TRUE(SameView(W.FView, View));
  // The button comes up again, as the user's does: no later test starts
  // with it held.
  QTest::mouseRelease(W.imggeoid, Qt::RightButton, {}, {300, 200});
  W.PopupMenu1->close();
}

// The popup takes the mouse: with it open, the release that would end a zoom
// band or a pan drag goes to the popup, not to the map. The input goes
// through the window, as the user's does, so that the open popup takes it as
// it would.
TEST(MapTools, ThePopupEndsADragAndItsRubberLeavesTheMap) {
  struct TCase {
    const char* Drag;
    Qt::MouseButton Button;
    Qt::CursorShape CursorAfter;
  };
  const TCase Cases[] = {
      {"zoom band", Qt::LeftButton, Qt::CrossCursor},
      {"pan drag", Qt::MiddleButton, Qt::PointingHandCursor},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Drag);
    TfrmMain& W = WorldView();
    QWindow* Window = W.windowHandle();
    const auto OnMap = [&](QPoint P) { return W.imggeoid->mapTo(&W, P); };
    const auto Dragging = [&] { return W.FZoomDragging || (W.FPanning && W.FRubberLine); };
    W.imggeoid->repaint();
    const QImage Before = W.imggeoid->Screen().copy();
    const TView View = W.FView;
    QTest::mousePress(Window, C.Button, {}, OnMap({100, 100}));
    QTest::mouseMove(Window, OnMap({200, 160}));
    ASSERT_TRUE(Dragging());
    ASSERT_NE(W.imggeoid->Screen(), Before);
    QTest::mousePress(Window, Qt::RightButton, {}, OnMap({200, 160}));
    ASSERT_TRUE(W.PopupMenu1->isVisible());
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(W.imggeoid->Screen(), Before);
    QTest::mouseRelease(Window, C.Button, {}, OnMap({200, 160}));
    QTest::mouseRelease(Window, Qt::RightButton, {}, OnMap({200, 160}));
    QTest::keyClick(W.PopupMenu1, Qt::Key_Escape);
    ASSERT_FALSE(W.PopupMenu1->isVisible());
    // With no button held the pointer draws nothing, and no release pans or
    // zooms.
    QTest::mouseMove(Window, OnMap({300, 220}));
    QTest::mouseMove(Window, OnMap({320, 240}));
    QTest::mouseRelease(W.imggeoid, C.Button, {}, {320, 240});
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(W.imggeoid->Screen(), Before);
    EXPECT_TRUE(SameView(W.FView, View));
    EXPECT_EQ(W.imggeoid->cursor().shape(), C.CursorAfter);
    // The next drag zooms or pans as ever.
    Drag(W, C.Button, {100, 60}, {{160, 200}});
    EXPECT_FALSE(SameView(W.FView, View));
  }
}

TEST(MapTools, TheButtonsShowTheirHintsInOrder) {
  TfrmMain& W = SharedMainWindow();
  const QList<QAction*> Items = W.ToolBar1->actions();
  ASSERT_EQ(Items.size(), 5);
  const QString Hints[] = {"Zoom In", "Zoom Out", "Pan", "Zoom Extent", "Zoom Window"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(W.ToolBar1->widgetForAction(Items[i])->toolTip(), Hints[i]);
}

TEST(MapTools, ReadOutShowsTheBilinearUndulationUnderThePointer) {
  TfrmMain& W = WorldView();
  TEGM2008FullGrid& Grid = *W.FEGM2008;
  // 4 pixels per degree from longitude 100 and latitude -7: pixel (2, 1)
  // is 100.5 E, 7.25 S, a node of the grid (24 nodes a degree).
  W.FView = {4, 4, 100, 100 + 553 / 4.0, -7 - 278 / 4.0, -7, 100 + 553 / 8.0, -7 - 278 / 8.0};
  const double Node = Grid.Node(Grid.NBuffer + (90 - 7.25) * 24, Grid.NBuffer + 100.5 * 24);
  Grid.UseBilinear = false;
  QTest::mouseMove(W.imggeoid, {2, 1});
  EXPECT_EQ(W.stbMain->PanelText(2),
            QString::fromStdString("X= 100.500\u00B0  Y= -7.250\u00B0  N= " + FormatFixed(Node, 3, 0) + " m."));
  EXPECT_TRUE(Grid.UseBilinear);
  // A longitude past 360 is shown as it is, with the undulation of the same
  // meridian, also where the view's longitudes are huge: 2^70 degrees, where
  // half a degree is lost, is 304 degrees east.
  W.FView.MinX += 360;
  QTest::mouseMove(W.imggeoid, {2, 2});
  QTest::mouseMove(W.imggeoid, {2, 1});
  EXPECT_EQ(W.stbMain->PanelText(2),
            QString::fromStdString("X= 460.500\u00B0  Y= -7.250\u00B0  N= " + FormatFixed(Node, 3, 0) + " m."));
  const TView Shown = W.FView;
  W.FView.MinX = 0x1p70;
  QTest::mouseMove(W.imggeoid, {2, 2});
  QTest::mouseMove(W.imggeoid, {2, 1});
  const double Far = Grid.UndulationAt(-7.25 * M_PI / 180, 304 * M_PI / 180, true);
  EXPECT_EQ(W.stbMain->PanelText(2).toStdString(),
            "X= " + FormatFixed(0x1p70f, 3, 0) + "\u00B0  Y= -7.250\u00B0  N= " + FormatFixed(Far, 3, 0) + " m.");
  // Beyond the pole the grid has no undulation, and the panel shows none.
  W.FView = Shown;
  W.FView.MaxY = 100;
  QTest::mouseMove(W.imggeoid, {2, 0});
  EXPECT_EQ(W.stbMain->PanelText(2), QStringLiteral("X= 460.500\u00B0  Y= 100.000\u00B0"));

  // The typed point's Compute goes back to the spline.
  W.cmbGeoidModel->setCurrentIndex(1);
  W.txtLat->setText(QStringLiteral("-7.25"));
  W.txtLong->setText(QStringLiteral("100.5"));
  Click(W.cmdCompute);
  EXPECT_FALSE(Grid.UseBilinear);
  WorldView();
}

TEST(MapTools, APaintBoxBeyondTheWorldShowsThePlainBackgroundThere) {
  TfrmMain& W = WorldView();
  // A band dragged far beyond the right of the paint box: a window larger
  // than the world.
  Drag(W, Qt::LeftButton, {270, 130}, {{1500, 400}});
  ASSERT_LT(W.FView.ScaleX, WorldScale / 2);
  // The band's own corners: from 175.8 E, 5.8 N to far beyond the map.
  ASSERT_GT(W.FSrcRect.Right, W.FMapWidth);
  ASSERT_GT(W.FSrcRect.Bottom, W.FMapHeight);
  const QImage& Screen = W.imggeoid->Screen();
  const QRgb Plain = W.palette().color(QPalette::Window).rgb();
  EXPECT_NE(Screen.pixel(0, 0), Plain);
  EXPECT_EQ(Screen.pixel(552, 277), Plain);
  EXPECT_EQ(Screen.pixel(552, 0), Plain);
  EXPECT_EQ(Screen.pixel(0, 277), Plain);
}

// On a display (a virtual X server, not offscreen): the map as the user sees
// it after a zoom window and a pan, and the rubber shapes of a pan and a zoom
// band, which go again with the button.
TEST(Screenshot, TheMapShowsWhereZoomAndPanTookItAndTheRubberShapesGoAgain) {
  if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
    GTEST_SKIP() << "needs a display";
  TfrmMain& W = WorldView();
  // A band from the North Atlantic to the Arabian Sea.
  Drag(W, Qt::LeftButton, {16, 60}, {{80, 80}, {100, 120}});
  const QImage Zoomed = OnScreen(W.imggeoid);
  ASSERT_GT(W.FView.ScaleX, 10);
  EXPECT_TRUE(GraticuleOf(W.FView, Zoomed));
  EXPECT_TRUE(CoastlinesOf(W.FView, W.FCoastlines, Zoomed));

  // The map follows the pointer, 200 pixels left and 90 up, and so do the
  // graticule's lines that stay in the box.
  Click(W.tbtPan);
  Drag(W, Qt::LeftButton, {300, 150}, {{200, 100}, {100, 60}});
  const QImage Panned = OnScreen(W.imggeoid);
  EXPECT_TRUE(GraticuleOf(W.FView, Panned));
  EXPECT_TRUE(CoastlinesOf(W.FView, W.FCoastlines, Panned));
  for (const bool Across : {true, false}) {
    const int Shift = Across ? 90 : 200;
    const std::vector<int> After = BlueLines(Panned, Across);
    for (const int Line : BlueLines(Zoomed, Across)) {
      if (Line - Shift < 2) continue;
      const auto Followed = [&](int Now) { return std::abs(Now - (Line - Shift)) <= 1; };
      EXPECT_TRUE(std::any_of(After.begin(), After.end(), Followed)) << (Across ? "row " : "column ") << Line;
    }
  }

  // A pan line from the pressed point to the pointer, one pixel wide over
  // the map (a third of a pixel up for each across). Released a pixel from
  // where it was pressed, too short a drag to pan, it leaves the map as it
  // was, with no pixel of the line.
  QTest::mousePress(W.imggeoid, Qt::MiddleButton, {}, {100, 200});
  QTest::mouseMove(W.imggeoid, {400, 100});
  const QImage Line = OnScreen(W.imggeoid);
  for (int X = 103; X < 400; X += 6) {
    const int Y = static_cast<int>(std::lround(200 - (X - 100) / 3.0));
    EXPECT_NE(Line.pixel(X, Y), Panned.pixel(X, Y)) << X << ", " << Y;
    EXPECT_EQ(Line.pixel(X, Y - 3), Panned.pixel(X, Y - 3)) << X << ", " << Y - 3;
    EXPECT_EQ(Line.pixel(X, Y + 3), Panned.pixel(X, Y + 3)) << X << ", " << Y + 3;
  }
  QTest::mouseMove(W.imggeoid, {101, 200});
  QTest::mouseRelease(W.imggeoid, Qt::MiddleButton, {}, {101, 200});
  EXPECT_EQ(OnScreen(W.imggeoid), Panned);

  // A zoom band 200 pixels across, and 100 down at the grid's aspect: its
  // outline only. Released two pixels across from where it was pressed, too
  // small a band to zoom (its outline is then two pixels), it leaves the map
  // as it was.
  Click(W.tbtZoomwindow);
  QTest::mousePress(W.imggeoid, Qt::LeftButton, {}, {150, 60});
  QTest::mouseMove(W.imggeoid, {350, 200});
  const QImage Band = OnScreen(W.imggeoid);
  for (const QPoint Edge : {QPoint(250, 60), QPoint(250, 159), QPoint(150, 110), QPoint(349, 110)})
    EXPECT_NE(Band.pixel(Edge), Panned.pixel(Edge)) << Edge.x() << ", " << Edge.y();
  for (const QPoint Off : {QPoint(250, 110), QPoint(250, 163), QPoint(353, 110), QPoint(250, 56)})
    EXPECT_EQ(Band.pixel(Off), Panned.pixel(Off)) << Off.x() << ", " << Off.y();
  QTest::mouseMove(W.imggeoid, {152, 60});
  QTest::mouseRelease(W.imggeoid, Qt::LeftButton, {}, {152, 60});
  EXPECT_EQ(OnScreen(W.imggeoid), Panned);
  KeepPictureIfFailed(&W, "map_tools.png");
}

}  // namespace
