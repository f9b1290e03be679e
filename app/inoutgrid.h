#pragma once
// The points grid of the main window: six columns under two title rows,
// filled from the point list by its data order. It is a table view over its
// own compact model, so that a million points stay quick to fill and scroll;
// the title rows are drawn as the view's header and never scroll away.
// Rows and columns are counted as the user sees them: rows 0 and 1 are the
// titles, point k of the point list stands in row k + 2, which is row k of
// the model. The model gives each column's two titles as its horizontal
// header data (a list of the two texts), and each data cell as it is drawn.
#include <QColor>
#include <QFont>
#include <QTableView>
#include <cstddef>
#include <cstdint>

#include "app/pointlist.h"

// How one cell is drawn.
struct TCellStyle {
  QFont Font;
  QColor FontColor;
  QColor Brush;  // invalid: the view's own background
  Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class TVardelGridModel;

class TVardelGrid : public QTableView {
public:
  static constexpr int ColCount = 6;
  static constexpr int FixedRows = 2;

  explicit TVardelGrid(QWidget* Owner);
  ~TVardelGrid() override;

  // How FillFromList reads the lines (a TDataOrder code).
  int32_t DataOrder = doNE;

  // The twelve title texts into rows 0 and 1.
  void WriteTitles();
  // Makes the row count points + 2; point k goes to row k + 2 by DataOrder.
  // The grid shows the list itself, not a copy: it must live while the grid
  // shows it, and a change to it shows after the next FillFromList. Its
  // texts read as the list's Utf8() says, as the file's preview read them.
  void FillFromList(const TPointList& Points);
  // Empties every data cell (row count kept), then writes the titles again.
  void ClearData();
  // At most this many characters of a cell are drawn (the point list keeps
  // them all): a very long point id would otherwise stall every repaint.
  static constexpr std::size_t MaxDrawnChars = 256;
  // The look of the cell in column ACol, row ARow.
  TCellStyle PrepareCanvas(int ACol, int ARow) const;

protected:
  // Draws the grid's sky-blue border over the frame.
  bool event(QEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;

private:
  int RowBoundaryAt(int Y) const;

  TVardelGridModel* FModel;
  int FResizingRow = -1;  // data row whose lower line the user drags
  int FResizeStartY = 0;
  int FResizeStartHeight = 0;
};
