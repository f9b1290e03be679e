#include "app/inoutgrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "core/utilities.h"

namespace {

const QColor clSkyBlue(166, 202, 240);
const QColor clMoneyGreen(192, 220, 192);

constexpr int DefaultRowHeight = 30;
constexpr int TitleRowHeight = 25;
constexpr int InitialRowCount = 100;
constexpr std::array<int, TVardelGrid::ColCount> ColumnWidths = {40, 68, 68, 65, 65, 75};
const std::array<std::array<const char*, 2>, TVardelGrid::ColCount> Titles = {{
    {"Point", "No."},
    {"Latitude", "(degree)"},
    {"Longitude", "(degree)"},
    {"Ellipsoidal", "Height(m.)"},
    {"Geoid", "Height (m.)"},
    {"Orthometric", "Height (m.)"},
}};

// One data row, its six cells packed into one text: a million rows then
// cost one allocation each.
struct TRow {
  std::string Text;
  std::array<uint32_t, TVardelGrid::ColCount> Ends{};  // end of each cell in Text

  std::string_view Cell(int Col) const {
    const uint32_t Begin = Col == 0 ? 0 : Ends[Col - 1];
    return std::string_view(Text).substr(Begin, Ends[Col] - Begin);
  }
  void Assign(const std::array<std::string_view, TVardelGrid::ColCount>& Cells) {
    std::string Packed;
    for (int c = 0; c < TVardelGrid::ColCount; ++c) {
      Packed.append(Cells[c]);
      Ends[c] = static_cast<uint32_t>(Packed.size());
    }
    Text = std::move(Packed);
  }
};

QString CellText(std::string_view Text) {
  return QString::fromLocal8Bit(Text.data(), static_cast<qsizetype>(Text.size()));
}

}  // namespace

// The data rows (grid rows 2 and on) as the view's model; the title rows
// live here too but are shown by the header.
class TVardelGridModel : public QAbstractTableModel {
public:
  explicit TVardelGridModel(TVardelGrid* Grid) : QAbstractTableModel(Grid), FGrid(Grid) {
    FRows.resize(InitialRowCount - TVardelGrid::FixedRows);
  }

  int rowCount(const QModelIndex& Parent) const override {
    return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
  }
  int columnCount(const QModelIndex& Parent) const override {
    return Parent.isValid() ? 0 : TVardelGrid::ColCount;
  }

  QVariant data(const QModelIndex& Index, int Role) const override {
    const int Col = Index.column();
    const int Row = Index.row() + TVardelGrid::FixedRows;
    switch (Role) {
      case Qt::DisplayRole:
        return CellText(FRows[Index.row()].Cell(Col));
      case Qt::FontRole:
        return FGrid->PrepareCanvas(Col, Row).Font;
      case Qt::ForegroundRole:
        return FGrid->PrepareCanvas(Col, Row).FontColor;
      case Qt::BackgroundRole: {
        const QColor Brush = FGrid->PrepareCanvas(Col, Row).Brush;
        return Brush.isValid() ? QVariant(Brush) : QVariant();
      }
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(FGrid->PrepareCanvas(Col, Row).Alignment);
      default:
        return QVariant();
    }
  }

  Qt::ItemFlags flags(const QModelIndex&) const override {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

  QString Title(int Col, int Row) const { return FTitles[Row][Col]; }
  void SetTitle(int Col, int Row, const QString& Text) {
    FTitles[Row][Col] = Text;
    emit headerDataChanged(Qt::Horizontal, Col, Col);
  }

  int DataRows() const { return static_cast<int>(FRows.size()); }

  // Rows are added and removed, never reset, so that the heights the rows
  // already have stay with them.
  void SetDataRows(int Count) {
    const int Old = DataRows();
    if (Count > Old) {
      beginInsertRows(QModelIndex(), Old, Count - 1);
      FRows.resize(Count);
      endInsertRows();
    } else if (Count < Old) {
      beginRemoveRows(QModelIndex(), Count, Old - 1);
      FRows.resize(Count);
      endRemoveRows();
    }
  }

  std::string_view Cell(int Col, int DataRow) const { return FRows[DataRow].Cell(Col); }

  // Writes the given cells of one row; the others keep their text.
  void SetCells(int DataRow, const std::array<std::optional<std::string_view>, TVardelGrid::ColCount>& New) {
    TRow& R = FRows[DataRow];
    std::array<std::string_view, TVardelGrid::ColCount> Cells;
    const TRow Old = R;
    for (int c = 0; c < TVardelGrid::ColCount; ++c) Cells[c] = New[c] ? *New[c] : Old.Cell(c);
    R.Assign(Cells);
  }

  void ClearAll() { std::fill(FRows.begin(), FRows.end(), TRow()); }

  void Changed(int FirstDataRow, int LastDataRow) {
    if (FirstDataRow > LastDataRow) return;
    emit dataChanged(index(FirstDataRow, 0), index(LastDataRow, TVardelGrid::ColCount - 1));
  }

private:
  TVardelGrid* FGrid;
  std::vector<TRow> FRows;
  std::array<std::array<QString, TVardelGrid::ColCount>, TVardelGrid::FixedRows> FTitles;
};

// The two title rows, drawn as the view's horizontal header so that they
// never scroll away; dragging a column's edge resizes the column.
class TVardelHeader : public QHeaderView {
public:
  TVardelHeader(TVardelGrid* Grid, TVardelGridModel* Model)
      : QHeaderView(Qt::Horizontal, Grid), FGrid(Grid), FModel(Model) {
    setSectionResizeMode(QHeaderView::Interactive);
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(1);
  }

  QSize sizeHint() const override {
    return QSize(QHeaderView::sizeHint().width(), 2 * TitleRowHeight);
  }

protected:
  void paintSection(QPainter* Painter, const QRect& Rect, int Col) const override {
    for (int Row = 0; Row < TVardelGrid::FixedRows; ++Row) {
      const QRect Cell(Rect.left(), Rect.top() + Row * TitleRowHeight, Rect.width(), TitleRowHeight);
      const TCellStyle Style = FGrid->PrepareCanvas(Col, Row);
      Painter->fillRect(Cell, Style.Brush);
      Painter->setPen(Style.FontColor);
      Painter->setFont(Style.Font);
      Painter->drawText(Cell.adjusted(2, 0, -2, 0), static_cast<int>(Style.Alignment),
                        FModel->Title(Col, Row));
      Painter->setPen(clSkyBlue);
      Painter->drawLine(Cell.topRight(), Cell.bottomRight());
      Painter->drawLine(Cell.bottomLeft(), Cell.bottomRight());
    }
  }

private:
  TVardelGrid* FGrid;
  TVardelGridModel* FModel;
};

namespace {

// Cells drawn with the grid's own colours: the selection is not
// highlighted, only the current cell gets its focus frame; grid lines in
// sky blue.
class TVardelDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    QStyleOptionViewItem Plain(Option);
    const bool Current = Option.state & QStyle::State_HasFocus;
    Plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(Painter, Plain, Index);
    Painter->save();
    Painter->setPen(clSkyBlue);
    Painter->drawLine(Option.rect.topRight(), Option.rect.bottomRight());
    Painter->drawLine(Option.rect.bottomLeft(), Option.rect.bottomRight());
    if (Current) {
      Painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
      Painter->drawRect(Option.rect.adjusted(0, 0, -2, -2));
    }
    Painter->restore();
  }
};

}  // namespace

TVardelGrid::TVardelGrid(QWidget* Owner) : QTableView(Owner) {
  FModel = new TVardelGridModel(this);
  setModel(FModel);
  FHeader = new TVardelHeader(this, FModel);
  setHorizontalHeader(FHeader);
  setItemDelegate(new TVardelDelegate(this));

  setShowGrid(false);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  QPalette Colours = palette();
  Colours.setColor(QPalette::WindowText, clSkyBlue);  // the border
  setPalette(Colours);

  setFont(QFont(QStringLiteral("Arial"), 9));
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
  verticalHeader()->resizeSection(0, TitleRowHeight);  // the first data row
  for (int c = 0; c < ColCount; ++c) FHeader->resizeSection(c, ColumnWidths[c]);

  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::NoContextMenu);
  setToolTipDuration(0);
  setWordWrap(false);
  viewport()->setMouseTracking(true);
}

TVardelGrid::~TVardelGrid() = default;

void TVardelGrid::WriteTitles() {
  for (int c = 0; c < ColCount; ++c)
    for (int r = 0; r < FixedRows; ++r) FModel->SetTitle(c, r, QString::fromLatin1(Titles[c][r]));
}

void TVardelGrid::FillFromList(const std::vector<std::string>& Lines) {
  SetRowCount(static_cast<int>(Lines.size()) + FixedRows);
  std::string Number;
  for (std::size_t k = 0; k < Lines.size(); ++k) {
    const TFieldList F = SplitFields(Lines[k], ',');
    const std::vector<std::string>& f = F.Fields();
    const auto Field = [&f](std::size_t i) -> std::optional<std::string_view> {
      if (i < f.size()) return std::string_view(f[i]);
      return std::nullopt;
    };
    // The orders without a point id number their points 1, 2, 3, ...
    Number = std::to_string(k + 1);
    std::array<std::optional<std::string_view>, ColCount> Cells;
    switch (DataOrder) {
      case doNE:
        Cells = {Number, F[0], F[1], std::nullopt, Field(2), std::nullopt};
        break;
      case doPNE:
        Cells = {F[0], F[1], F[2], std::nullopt, Field(3), std::nullopt};
        break;
      case doPNEZ:
        Cells = {F[0], F[1], F[2], F[3], Field(4), Field(5)};
        break;
      case doNEZ:
        Cells = {Number, F[0], F[1], F[2], Field(3), Field(4)};
        break;
      default:
        break;
    }
    FModel->SetCells(static_cast<int>(k), Cells);
  }
  FModel->Changed(0, FModel->DataRows() - 1);
}

void TVardelGrid::ClearData() {
  FModel->ClearAll();
  FModel->Changed(0, FModel->DataRows() - 1);
  WriteTitles();
}

TCellStyle TVardelGrid::PrepareCanvas(int ACol, int ARow) const {
  TCellStyle Style;
  if (ARow < FixedRows) {
    Style.Font = QFont(QStringLiteral("Arial"), 9);
    Style.FontColor = Qt::black;
    Style.Brush = clMoneyGreen;
    Style.Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    return Style;
  }
  static const std::array<QColor, ColCount> ColumnColours = {
      QColor(0, 128, 0), QColor(0, 0, 255), QColor(0, 0, 255),
      QColor(128, 0, 128), QColor(0, 128, 0), QColor(128, 0, 0)};
  Style.Font = QFont(QStringLiteral("Arial"), 8);
  Style.FontColor = ColumnColours[ACol];
  Style.Alignment = (ACol == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
  return Style;
}

int TVardelGrid::RowCount() const { return FModel->DataRows() + FixedRows; }

void TVardelGrid::SetRowCount(int Rows) { FModel->SetDataRows(std::max(Rows, FixedRows) - FixedRows); }

QString TVardelGrid::Cells(int ACol, int ARow) const {
  if (ARow < FixedRows) return FModel->Title(ACol, ARow);
  return CellText(FModel->Cell(ACol, ARow - FixedRows));
}

void TVardelGrid::SetCells(int ACol, int ARow, const QString& Text) {
  if (ARow < FixedRows) {
    FModel->SetTitle(ACol, ARow, Text);
    return;
  }
  const std::string Local = Text.toLocal8Bit().toStdString();
  std::array<std::optional<std::string_view>, ColCount> Cells;
  Cells[ACol] = Local;
  FModel->SetCells(ARow - FixedRows, Cells);
  FModel->Changed(ARow - FixedRows, ARow - FixedRows);
}

int TVardelGrid::RowHeights(int ARow) const {
  if (ARow < FixedRows) return TitleRowHeight;
  return verticalHeader()->sectionSize(ARow - FixedRows);
}

int TVardelGrid::ColWidths(int ACol) const { return FHeader->sectionSize(ACol); }

// The data row whose lower grid line lies within two pixels of Y, or -1.
int TVardelGrid::RowBoundaryAt(int Y) const {
  const int Row = rowAt(Y);
  if (Row < 0) return -1;
  const int Bottom = rowViewportPosition(Row) + rowHeight(Row);
  if (std::abs(Y - Bottom) <= 2) return Row;
  if (Row > 0 && std::abs(Y - rowViewportPosition(Row)) <= 2) return Row - 1;
  return -1;
}

// Row sizing with the mouse: drag a row's lower grid line.
bool TVardelGrid::viewportEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseMove: {
      const auto* Mouse = static_cast<QMouseEvent*>(Event);
      const int Y = Mouse->position().toPoint().y();
      if (FResizingRow >= 0) {
        verticalHeader()->resizeSection(FResizingRow,
                                        std::max(1, FResizeStartHeight + Y - FResizeStartY));
        return true;
      }
      if (RowBoundaryAt(Y) >= 0)
        viewport()->setCursor(Qt::SplitVCursor);
      else
        viewport()->unsetCursor();
      break;
    }
    case QEvent::MouseButtonPress: {
      const auto* Mouse = static_cast<QMouseEvent*>(Event);
      const int Y = Mouse->position().toPoint().y();
      const int Row = Mouse->button() == Qt::LeftButton ? RowBoundaryAt(Y) : -1;
      if (Row >= 0) {
        FResizingRow = Row;
        FResizeStartY = Y;
        FResizeStartHeight = rowHeight(Row);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (FResizingRow >= 0) {
        FResizingRow = -1;
        return true;
      }
      break;
    default:
      break;
  }
  return QTableView::viewportEvent(Event);
}
