#include "app/inoutgrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/platform.h"

namespace {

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

}  // namespace

// The data rows (grid rows 2 and on) as the view's model, read from the
// point list that FillFromList gave; the title rows live here too, as the
// header data that the header draws.
class TVardelGridModel : public QAbstractTableModel {
public:
  explicit TVardelGridModel(TVardelGrid* Grid)
      : QAbstractTableModel(Grid), FGrid(Grid), FDataRows(InitialRowCount - TVardelGrid::FixedRows) {}

  int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FDataRows; }
  int columnCount(const QModelIndex& Parent) const override {
    return Parent.isValid() ? 0 : TVardelGrid::ColCount;
  }

  QVariant data(const QModelIndex& Index, int Role) const override {
    const int Col = Index.column();
    const int Row = Index.row() + TVardelGrid::FixedRows;
    switch (Role) {
      case Qt::DisplayRole:
        return Cell(Col, Index.row());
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

  // A column's two titles, as a list.
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= TVardelGrid::ColCount)
      return QAbstractTableModel::headerData(Section, Orientation, Role);
    return QStringList{FTitles[0][Section], FTitles[1][Section]};
  }

  void SetTitle(int Col, int Row, const QString& Text) {
    FTitles[Row][Col] = Text;
    emit headerDataChanged(Qt::Horizontal, Col, Col);
  }

  int DataRows() const { return FDataRows; }

  // Rows are added and removed, never reset, so that the heights the rows
  // already have stay with them.
  void SetDataRows(int Count) {
    const int Old = DataRows();
    if (Count > Old) {
      beginInsertRows(QModelIndex(), Old, Count - 1);
      FDataRows = Count;
      endInsertRows();
    } else if (Count < Old) {
      beginRemoveRows(QModelIndex(), Count, Old - 1);
      FDataRows = Count;
      endRemoveRows();
    }
  }

  // The text of a data cell as it is drawn: at most MaxDrawnChars
  // characters of it.
  QString Cell(int Col, int DataRow) const {
    if (!FPoints) return {};
    // The bytes of the file read as its preview read them.
    const std::string Text = PointCell(Col, DataRow, TVardelGrid::MaxDrawnChars);
    const qsizetype Size = static_cast<qsizetype>(Text.size());
    return FPoints->Utf8() ? QString::fromUtf8(Text.data(), Size) : QString::fromLatin1(Text.data(), Size);
  }

  void Show(const TPointList* Points, int32_t DataOrder) {
    FPoints = Points;
    if (!OrderLayout(DataOrder, FLayout)) FPoints = nullptr;
  }

  void Changed(int FirstDataRow, int LastDataRow) {
    if (FirstDataRow > LastDataRow) return;
    emit dataChanged(index(FirstDataRow, 0), index(LastDataRow, TVardelGrid::ColCount - 1));
  }

private:
  static constexpr int32_t NumberColumn = -2;

  // The bytes of a data cell of the shown list, at most MaxChars characters.
  std::string PointCell(int Col, int DataRow, std::size_t MaxChars) const {
    if (DataRow >= static_cast<int>(FPoints->size())) return {};
    const int32_t Field = FieldOfColumn(Col);
    const std::size_t Point = static_cast<std::size_t>(DataRow);
    // The orders without a point id number their points 1, 2, 3, ...
    if (Field == NumberColumn) return std::to_string(DataRow + 1);
    std::string_view Text;
    if (Field < 0 || !FPoints->Field(Point, Field, Text)) return {};
    if (Col == 0) return UnquotedField(Text, MaxChars, FPoints->Utf8());
    return std::string(Text.substr(0, MaxChars));
  }

  // The field of a point line that a column shows, NumberColumn for the
  // point number, -1 for none: id (or number), latitude, longitude, height,
  // N, H.
  int32_t FieldOfColumn(int Col) const {
    switch (Col) {
      case 0: return FLayout.HasId() ? 0 : NumberColumn;
      case 1: return FLayout.Latitude;
      case 2: return FLayout.Longitude();
      case 3: return FLayout.Height();
      case 4: return FLayout.GeoidField();
      case 5: return FLayout.HasHeight ? FLayout.OrthometricField() : -1;
      default: return -1;
    }
  }

  TVardelGrid* FGrid;
  int FDataRows;
  const TPointList* FPoints = nullptr;
  TOrderLayout FLayout;
  std::array<std::array<QString, TVardelGrid::ColCount>, TVardelGrid::FixedRows> FTitles;
};

// The two title rows, drawn as the view's horizontal header so that they
// never scroll away; dragging a column's edge resizes the column.
class TVardelHeader : public QHeaderView {
public:
  explicit TVardelHeader(TVardelGrid* Grid) : QHeaderView(Qt::Horizontal, Grid), FGrid(Grid) {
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
    const QStringList Titles = model()->headerData(Col, Qt::Horizontal).toStringList();
    for (int Row = 0; Row < TVardelGrid::FixedRows; ++Row) {
      const QRect Cell(Rect.left(), Rect.top() + Row * TitleRowHeight, Rect.width(), TitleRowHeight);
      const TCellStyle Style = FGrid->PrepareCanvas(Col, Row);
      Painter->fillRect(Cell, Style.Brush);
      Painter->setPen(Style.FontColor);
      Painter->setFont(Style.Font);
      Painter->drawText(Cell.adjusted(2, 0, -2, 0), static_cast<int>(Style.Alignment), Titles.value(Row));
      Painter->setPen(ColorFromBGR(clSkyBlue));
      Painter->drawLine(Cell.topRight(), Cell.bottomRight());
      Painter->drawLine(Cell.bottomLeft(), Cell.bottomRight());
    }
  }

private:
  TVardelGrid* FGrid;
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
    Painter->setPen(ColorFromBGR(clSkyBlue));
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
  auto* Header = new TVardelHeader(this);
  setHorizontalHeader(Header);
  setItemDelegate(new TVardelDelegate(this));

  setShowGrid(false);
  // A one-pixel border, drawn sky blue by event(): styles draw a plain box
  // in their own outline colour.
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  // The view fills a selected cell's row panel with the highlight colour
  // before the delegate draws it: a transparent highlight leaves the cell
  // as any other, with only its focus frame.
  QPalette Colours = palette();
  for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    Colours.setColor(Group, QPalette::Highlight, Qt::transparent);
  setPalette(Colours);

  setFont(QFont(QStringLiteral("Arial"), 9));
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
  verticalHeader()->resizeSection(0, TitleRowHeight);  // the first data row
  for (int c = 0; c < ColCount; ++c) Header->resizeSection(c, ColumnWidths[c]);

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

void TVardelGrid::FillFromList(const TPointList& Points) {
  FModel->SetDataRows(static_cast<int>(Points.size()));
  FModel->Show(&Points, DataOrder);
  FModel->Changed(0, FModel->DataRows() - 1);
}

void TVardelGrid::ClearData() {
  FModel->Show(nullptr, DataOrder);
  FModel->Changed(0, FModel->DataRows() - 1);
  WriteTitles();
}

TCellStyle TVardelGrid::PrepareCanvas(int ACol, int ARow) const {
  TCellStyle Style;
  if (ARow < FixedRows) {
    Style.Font = QFont(QStringLiteral("Arial"), 9);
    Style.FontColor = Qt::black;
    Style.Brush = ColorFromBGR(clMoneyGreen);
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

// The data row whose lower grid line lies within two pixels of Y, or -1.
int TVardelGrid::RowBoundaryAt(int Y) const {
  const int Row = rowAt(Y);
  if (Row < 0) return -1;
  const int Bottom = rowViewportPosition(Row) + rowHeight(Row);
  if (std::abs(Y - Bottom) <= 2) return Row;
  if (Row > 0 && std::abs(Y - rowViewportPosition(Row)) <= 2) return Row - 1;
  return -1;
}

// The sky-blue border, drawn over the frame once the view has painted.
bool TVardelGrid::event(QEvent* Event) {
  const bool Handled = QTableView::event(Event);
  if (Event->type() == QEvent::Paint) {
    QPainter Border(this);
    Border.setPen(ColorFromBGR(clSkyBlue));
    // An outline rectangle reaches one pixel past right() and bottom().
    Border.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  return Handled;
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
