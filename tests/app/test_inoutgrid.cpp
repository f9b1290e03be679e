// The points grid: its make-up, filling by data order, clearing, the cell
// colouring, and sizing rows and columns with the mouse.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <string>
#include <vector>

#include "app/inoutgrid.h"
#include "tests/app/grid_cells.h"
#include "tests/app/point_lists.h"

namespace {

// A grid in a parent of the points panel's size, titles written.
struct VardelGrid : ::testing::Test {
  QWidget Parent;
  TVardelGrid* Grid = new TVardelGrid(&Parent);
  VardelGrid() {
    Parent.resize(412, 327);
    Grid->setGeometry(1, 1, 410, 325);
    Grid->WriteTitles();
  }
  // The grid shows the list itself, which must outlive the fill.
  TPointList Points;
  void Fill(int32_t DataOrder, const std::vector<std::string>& Lines, const std::vector<double>& N = {}) {
    Points = PointListOf(DataOrder, Lines);
    if (!N.empty()) Points.SetUndulations(N);
    Grid->DataOrder = DataOrder;
    Grid->FillFromList(Points);
  }
  std::vector<QString> Row(int R) const {
    std::vector<QString> Cells;
    for (int C = 0; C < TVardelGrid::ColCount; ++C) Cells.push_back(GridCell(*Grid, C, R));
    return Cells;
  }
};

using Cells = std::vector<QString>;

TEST_F(VardelGrid, MadeWithItsRowsColumnsAndTitles) {
  TVardelGrid Fresh(nullptr);
  EXPECT_EQ(GridRowCount(Fresh), 100);
  EXPECT_TRUE(GridCell(Fresh, 0, 0).isEmpty());  // titles only once written
  EXPECT_EQ(Fresh.DataOrder, doNE);
  EXPECT_EQ(Fresh.contextMenuPolicy(), Qt::NoContextMenu);

  const int Widths[] = {40, 68, 68, 65, 65, 75};
  for (int C = 0; C < 6; ++C) EXPECT_EQ(Grid->columnWidth(C), Widths[C]) << C;
  EXPECT_EQ(Grid->horizontalHeader()->sizeHint().height(), 2 * 25);  // the two title rows
  EXPECT_EQ(Grid->rowHeight(0), 25);  // grid row 2
  EXPECT_EQ(Grid->rowHeight(1), 30);
  EXPECT_EQ(Row(0), (Cells{"Point", "Latitude", "Longitude", "Ellipsoidal", "Geoid", "Orthometric"}));
  EXPECT_EQ(Row(1), (Cells{"No.", "(degree)", "(degree)", "Height(m.)", "Height (m.)", "Height (m.)"}));
}

struct FillCase {
  int32_t DataOrder;
  std::vector<std::string> Lines;
  std::vector<double> N;    // empty: not computed
  std::vector<Cells> Rows;  // rows 2, 3, ...
};

const FillCase FillCases[] = {
    // Imported "N  E": numbered points, no height columns.
    {doNE, {"10,20", "-33.5,151.25", "45,-100"}, {},
     {{"1", "10", "20", "", "", ""}, {"2", "-33.5", "151.25", "", "", ""}, {"3", "45", "-100", "", "", ""}}},
    // ... and after Compute: N in column 4, its leading blanks dropped.
    {doNE, {"10,20"}, {5.5}, {{"1", "10", "20", "", "5.5000", ""}}},
    {doPNE, {"A1,10,20", "\"pt 2\",1,2"}, {},
     {{"A1", "10", "20", "", "", ""}, {"pt 2", "1", "2", "", "", ""}}},
    {doPNE, {"\"say \"\"a,b\"\"\",1,2"}, {-3.25}, {{"say \"a,b\"", "1", "2", "", "-3.2500", ""}}},
    {doPNEZ, {"A1,10,20,30"}, {}, {{"A1", "10", "20", "30", "", ""}}},
    {doPNEZ, {"A1,10,20,30"}, {12.3456}, {{"A1", "10", "20", "30", "12.3456", "17.654"}}},
    {doNEZ, {"10,20,30", "1,2,3"}, {1, 4},
     {{"1", "10", "20", "30", "1.0000", "29.000"}, {"2", "1", "2", "3", "4.0000", "-1.000"}}},
};

TEST_F(VardelGrid, FillsEachDataOrder) {
  for (const FillCase& C : FillCases) {
    Grid->ClearData();
    Fill(C.DataOrder, C.Lines, C.N);
    EXPECT_EQ(GridRowCount(*Grid), static_cast<int>(C.Lines.size()) + 2);
    for (std::size_t k = 0; k < C.Rows.size(); ++k)
      EXPECT_EQ(Row(static_cast<int>(k) + 2), C.Rows[k]) << "order " << C.DataOrder << " line " << k;
  }
}

TEST_F(VardelGrid, EmptyListLeavesTheTitleRowsOnly) {
  Fill(doNE, {});
  EXPECT_EQ(Grid->model()->rowCount(), 0);
  EXPECT_EQ(GridCell(*Grid, 0, 0), QStringLiteral("Point"));
}

// A 16 MB point id: the list keeps it whole, the view draws its first few
// hundred characters (a whole character at the cut), so a repaint stays
// quick.
TEST_F(VardelGrid, DrawsTheStartOfAVeryLongId) {
  const std::string Id(16 << 20, 'x');
  Fill(doPNE, {Id + ",1,2", "\"" + std::string(255, 'y') + "\xC3\xB6\",1,2"});
  std::string_view Kept;
  ASSERT_TRUE(Points.Field(0, 0, Kept));
  EXPECT_EQ(Kept.size(), Id.size());
  const QString Drawn = Grid->model()->index(0, 0).data(Qt::DisplayRole).toString();
  EXPECT_EQ(Drawn, QString(TVardelGrid::MaxDrawnChars, QChar('x')));
  EXPECT_EQ(Grid->model()->index(1, 0).data(Qt::DisplayRole).toString(), QString(255, QChar('y')));
}

TEST_F(VardelGrid, ClearDataEmptiesDataCellsAndKeepsRowsAndTitles) {
  Fill(doNEZ, {"10,20,30", "1,2,3"});
  Grid->ClearData();
  EXPECT_EQ(GridRowCount(*Grid), 4);
  for (int R : {2, 3}) EXPECT_EQ(Row(R), Cells(6)) << R;
  EXPECT_EQ(GridCell(*Grid, 0, 0), QStringLiteral("Point"));
}

TEST_F(VardelGrid, ColoursTitlesAndDataCells) {
  for (int C = 0; C < 6; ++C)
    for (int R : {0, 1}) {
      const TCellStyle S = Grid->PrepareCanvas(C, R);
      EXPECT_EQ(S.Brush, QColor(192, 220, 192));
      EXPECT_EQ(S.FontColor, QColor(Qt::black));
      EXPECT_EQ(S.Font.family(), QStringLiteral("Arial"));
      EXPECT_EQ(S.Font.pointSize(), 9);
      EXPECT_EQ(S.Alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
  const struct {
    int Col;
    QColor Font;
    Qt::Alignment Horizontal;
  } Data[] = {{0, QColor(0, 128, 0), Qt::AlignHCenter}, {1, QColor(0, 0, 255), Qt::AlignRight},
              {2, QColor(0, 0, 255), Qt::AlignRight},   {3, QColor(128, 0, 128), Qt::AlignRight},
              {4, QColor(0, 128, 0), Qt::AlignRight},   {5, QColor(128, 0, 0), Qt::AlignRight}};
  for (const auto& D : Data) {
    const TCellStyle S = Grid->PrepareCanvas(D.Col, 7);
    EXPECT_EQ(S.FontColor, D.Font) << D.Col;
    EXPECT_EQ(S.Alignment & Qt::AlignHorizontal_Mask, D.Horizontal) << D.Col;
    EXPECT_EQ(S.Font.pointSize(), 8);
    EXPECT_FALSE(S.Brush.isValid());  // the view's own background
  }
  // The view shows what PrepareCanvas says.
  Fill(doNE, {"10,20"});
  const QModelIndex Cell = Grid->model()->index(0, 2);
  EXPECT_EQ(Cell.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
  EXPECT_EQ(Cell.data(Qt::DisplayRole).toString(), QStringLiteral("20"));
}

TEST_F(VardelGrid, RowsAndColumnsResizeWithTheMouse) {
  Parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parent));
  // Drag the lower line of the first data row (25 high) down by 15 pixels.
  QWidget* Cells = Grid->viewport();
  QTest::mousePress(Cells, Qt::LeftButton, {}, QPoint(100, 25));
  QTest::mouseMove(Cells, QPoint(100, 40));
  QTest::mouseRelease(Cells, Qt::LeftButton, {}, QPoint(100, 40));
  EXPECT_EQ(Grid->rowHeight(0), 40);  // grid row 2
  EXPECT_EQ(Grid->rowHeight(1), 30);

  // Drag the right edge of column 0 (40 wide) in the title rows.
  QWidget* Titles = Grid->horizontalHeader()->viewport();
  QTest::mousePress(Titles, Qt::LeftButton, {}, QPoint(39, 10));
  QTest::mouseMove(Titles, QPoint(59, 10));
  QTest::mouseRelease(Titles, Qt::LeftButton, {}, QPoint(59, 10));
  EXPECT_EQ(Grid->columnWidth(0), 60);
}

TEST_F(VardelGrid, HoldsAMillionPoints) {
  std::string Text;
  for (int k = 0; k < 1000000; ++k) Text += 'P' + std::to_string(k) + ",1.5,2.5,3\n";
  Points = ImportPointText(Text, doPNEZ).Points;
  Grid->DataOrder = doPNEZ;
  Grid->FillFromList(Points);
  EXPECT_EQ(GridRowCount(*Grid), 1000002);
  EXPECT_EQ(GridCell(*Grid, 0, 1000001), QStringLiteral("P999999"));
  Grid->scrollToBottom();
  EXPECT_EQ(Grid->rowAt(Grid->viewport()->height() - 1), 999999);
}

}  // namespace
