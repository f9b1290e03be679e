// The points grid as the main window shows it: a cell the user clicks
// looks like any other apart from its focus frame, and the grid's outer
// border is sky blue.
#include <gtest/gtest.h>

#include <QImage>
#include <QScopeGuard>
#include <QTest>

#include "app/main.h"
#include "tests/app/point_lists.h"
#include "tests/app/shared_main_window.h"

namespace {

const QColor SkyBlue(166, 202, 240);

TEST(PointsGridLook, AClickedCellKeepsItsBackgroundAndTheBorderIsSkyBlue) {
  TfrmMain& W = SharedMainWindow();
  TVardelGrid* Grid = W.FGrid;
  const TPointList Points = PointListOf(doNE, {"13.75,100.5", "-33.5,151.25", "45,-100"});
  // The grid shows the list itself, and the window outlives this test: it
  // goes back to the window's own list however the test ends.
  const int32_t WindowOrder = Grid->DataOrder;
  const auto ShowWindowsList = qScopeGuard([&] {
    Grid->DataOrder = WindowOrder;
    Grid->FillFromList(W.FLines);
  });
  Grid->DataOrder = doNE;
  Grid->FillFromList(Points);
  W.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&W));

  // Column 1 of the second point: its text stands at the right, so the
  // cell's left half shows only its background.
  const QModelIndex Cell = Grid->model()->index(1, 1);
  const QModelIndex Other = Grid->model()->index(2, 1);
  const QRect Clicked = Grid->visualRect(Cell);
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Clicked.center());
  ASSERT_EQ(Grid->currentIndex(), Cell);

  const QImage Shown = Grid->viewport()->grab().toImage();
  const auto Background = [&](const QRect& R) { return Shown.pixelColor(R.left() + 6, R.center().y()); };
  EXPECT_EQ(Background(Clicked), Background(Grid->visualRect(Other)));
  EXPECT_NE(Background(Clicked), Grid->palette().color(QPalette::Highlight));
  // The focus frame still marks it, inside the cell's edge.
  ASSERT_TRUE(Grid->hasFocus());
  int FramePixels = 0;
  for (int Y = Clicked.top(); Y <= Clicked.bottom(); ++Y)
    if (qGray(Shown.pixel(Clicked.left(), Y)) < 100) ++FramePixels;
  EXPECT_GT(FramePixels, Clicked.height() / 4);

  // The outer border, left and bottom, in the grid's own pixels.
  const QImage Whole = Grid->grab().toImage();
  EXPECT_EQ(Whole.pixelColor(0, Whole.height() / 2), SkyBlue);
  EXPECT_EQ(Whole.pixelColor(Whole.width() / 2, Whole.height() - 1), SkyBlue);
}

}  // namespace
