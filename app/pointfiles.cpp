#include "app/pointfiles.h"

#include <QFile>
#include <QSaveFile>

#include "app/importformat.h"
#include "app/main.h"

namespace {

void WriteAll(QSaveFile& File, const std::string& Bytes) {
  if (File.write(Bytes.data(), static_cast<qint64>(Bytes.size())) != static_cast<qint64>(Bytes.size()))
    throw EInOutError(File.errorString().toStdString());
}

}  // namespace

TPointImport ImportPointFile(const QString& FileName, int32_t DataOrder) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly))
    throw EFOpenError("Unable to open file \"" + FileName.toStdString() + "\"");
  const QByteArray Bytes = File.readAll();
  if (File.error() != QFileDevice::NoError) throw EInOutError(File.errorString().toStdString());
  return ImportPointText(std::string_view(Bytes.constData(), static_cast<size_t>(Bytes.size())), DataOrder);
}

void SaveResultFile(const QString& FileName, const TPointList& Points, bool Tabs) {
  // Lines go out in blocks so that a million points need no second copy of
  // the whole list in memory.
  constexpr size_t BlockBytes = 1 << 20;
  QSaveFile File(FileName);
  if (!File.open(QIODevice::WriteOnly)) throw EInOutError(File.errorString().toStdString());
  std::string Block;
  for (std::size_t i = 0; i < Points.size(); ++i) {
    AppendSavedLine(Block, Points, i, Tabs);
    if (Block.size() >= BlockBytes) {
      WriteAll(File, Block);
      Block.clear();
    }
  }
  WriteAll(File, Block);
  if (!File.commit()) throw EInOutError(File.errorString().toStdString());
}

// ---- The main window's open and save commands ------------------------------

namespace {

QString NotTakenMessage(const TPointImport& Import) {
  return QString("%1 line(s) of the file were not imported. The first of them is line %2.")
      .arg(Import.NotTaken)
      .arg(Import.FirstNotTaken);
}

}  // namespace

void TfrmMain::mnuFileOpenClick(QObject*) {
  // The decimal separator needs no setting here: the text facilities always
  // read numbers with ".". Until a file has given points, nothing changes:
  // a cancelled dialog or a file without a usable point leaves the list,
  // the grid, the edits and the status bar as they were.
  const QString FileName = ExecuteOpenDialog(dlgOpenFile);
  if (FileName.isEmpty()) return;
  frmSpecFormat->LoadPreview(FileName);
  frmSpecFormat->ShowModal();
  if (!frmSpecFormat->Imported) return;
  const int32_t DataOrder = frmSpecFormat->DataOrder;
  TPointImport Import = ImportPointFile(FileName, DataOrder);
  if (!Import.Valid()) {
    QString Message = "No point was found in file : " + FileName;
    if (Import.NotTaken > 0) Message += "\n" + NotTakenMessage(Import);
    ShowMessage(Message);
    return;
  }
  FLines = std::move(Import.Points);
  FFileValid = true;
  FGrid->ClearData();
  FHasResult = true;
  FCurrentIndex = 0;
  FGrid->DataOrder = DataOrder;
  FDataOrder = DataOrder;
  FGrid->FillFromList(FLines);
  const TPoint2D First = ShowPoint(FDataOrder, 0);
  // The marker goes to the point the edits now show, not to where an
  // earlier Compute (or none) left it.
  if (MapAvailable()) PlaceMarker(First.X, First.Y);
  FPointsLoaded = 1;
  cmdPrev->setEnabled(true);
  cmdNext->setEnabled(true);
  stbMain->SetPanelText(1, "Opened file : " + FileName);
  if (Import.NotTaken > 0) ShowMessage(NotTakenMessage(Import));
}

void TfrmMain::tbtOpenFileClick(QObject* Sender) { mnuFileOpenClick(Sender); }

void TfrmMain::mnuFileSaveasClick(QObject*) {
  if (!FFileValid) return;
  const QString FileName = ExecuteSaveDialog(SaveDialog1);
  if (FileName.isEmpty()) return;
  const bool Tabs = SaveDialog1.FilterIndex == 2;
  try {
    SaveResultFile(FileName, FLines, Tabs);
  } catch (const EInOutError& E) {
    ShowMessage(QString("File handling error occurred. Details: ") + E.ClassName() + "/" +
                QString::fromStdString(E.Message()));
    return;
  }
  const QString Saved = "File : " + FileName + " has been saved successfully.";
  ShowMessage(Saved);
  stbMain->SetPanelText(1, Saved);
}

void TfrmMain::tbtSaveAsClick(QObject*) { mnuFileSaveasClick(this); }
