#include "app/pointfiles.h"

#include <cstdint>

#include "app/filewriter.h"
#include "app/importformat.h"
#include "app/main.h"

namespace {

// The saved bytes of every point, in blocks, so that a million points need
// no second copy of the whole list in memory.
void WritePoints(TOutputFile& File, const TPointList& Points, bool Tabs) {
  constexpr std::size_t BlockBytes = 1 << 20;
  std::string Block;
  for (std::size_t i = 0; i < Points.size(); ++i) {
    AppendSavedLine(Block, Points, i, Tabs);
    if (Block.size() >= BlockBytes) {
      File.Write(Block);
      Block.clear();
    }
  }
  File.Write(Block);
}

// The size of what WritePoints writes: each point's line as the list holds
// it (a tab takes the place of a comma one for one) and CR LF.
std::uint64_t SavedFileSize(const TPointList& Points) {
  std::uint64_t Size = 0;
  for (std::size_t i = 0; i < Points.size(); ++i)
    Size += Points.OwnText(i).size() + Points.ResultText(i).size() + 2;
  return Size;
}

}  // namespace

void SaveResultFile(const QString& FileName, const TPointList& Points, bool Tabs) {
  WriteFileSafely(FileName, SavedFileSize(Points), [&](TOutputFile& File) { WritePoints(File, Points, Tabs); });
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
  // Until a file has given points, nothing changes: a cancelled dialog or a
  // file without a usable point leaves the list, the grid, the edits and the
  // status bar as they were.
  const QString FileName = ExecuteOpenDialog(dlgOpenFile);
  if (FileName.isEmpty()) return;
  frmSpecFormat->LoadPreview(FileName);
  frmSpecFormat->ShowModal();
  // The import takes the bytes that the preview showed: the file is read
  // once, and what is imported is what the user saw.
  THugePageBuffer Bytes = frmSpecFormat->TakeFileBytes();
  if (!frmSpecFormat->Imported) return;
  const int32_t DataOrder = frmSpecFormat->DataOrder;
  TPointImport Import = ImportPointText(Bytes.View(), DataOrder);
  Bytes = THugePageBuffer();  // before the grid is filled: memory peaks there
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
  FGrid->FillFromList(FLines);
  // The grid's current row is the point the boxes show, not the row that
  // Next left in the list before.
  SelectGridRow(TVardelGrid::FixedRows);
  const TPoint2D First = ShowPoint(0);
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
