#include "app/pointfiles.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include "app/importformat.h"
#include "app/main.h"

namespace {

// The field count of a line in each data order, and the first of its number
// fields (the ones before it are the point id).
struct TOrderLayout {
  int32_t FieldCount;
  int32_t FirstNumber;
};

bool LayoutOf(int32_t DataOrder, TOrderLayout& Layout) {
  switch (DataOrder) {
    case doNE: Layout = {2, 0}; return true;
    case doPNE: Layout = {3, 1}; return true;
    case doPNEZ: Layout = {4, 1}; return true;
    case doNEZ: Layout = {3, 0}; return true;
    default: return false;
  }
}

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }

// Whether SplitFields with "," would cut the field or strip something from it.
bool NeedsQuotes(const std::string& Field) {
  if (!Field.empty() && Field.front() == '"') return true;
  for (char C : Field)
    if (C == ',' || IsBlank(C)) return true;
  return false;
}

void AppendQuoted(std::string& Out, const std::string& Field) {
  Out += '"';
  for (char C : Field) {
    if (C == '"') Out += '"';
    Out += C;
  }
  Out += '"';
}

// A result line as the file holds it: its separators, then CR LF. Only the
// commas between fields become tabs; a comma inside a quoted point id is part
// of the id and goes out as it came in.
void AppendResultLine(std::string& Out, const std::string& Line, bool Tabs) {
  const size_t Start = Out.size();
  Out += Line;
  if (Tabs) {
    bool FieldStart = true;
    bool Quoted = false;
    for (size_t k = Start; k < Out.size(); ++k) {
      char& C = Out[k];
      if (Quoted) {
        if (C == '"' && k + 1 < Out.size() && Out[k + 1] == '"')
          ++k;  // a doubled quote inside the id
        else if (C == '"')
          Quoted = false;
        continue;
      }
      Quoted = FieldStart && C == '"';
      FieldStart = C == ',';
      if (FieldStart) C = '\t';
    }
  }
  Out += "\r\n";
}

void WriteAll(QSaveFile& File, const std::string& Bytes) {
  if (File.write(Bytes.data(), static_cast<qint64>(Bytes.size())) != static_cast<qint64>(Bytes.size()))
    throw EInOutError(File.errorString().toStdString());
}

}  // namespace

std::string JoinPointFields(const TFieldList& Fields) {
  std::string Joined;
  for (int32_t i = 0; i < Fields.Count(); ++i) {
    if (i > 0) Joined += ',';
    const std::string& Field = Fields[i];
    if (NeedsQuotes(Field))
      AppendQuoted(Joined, Field);
    else
      Joined += Field;
  }
  return Joined;
}

bool TakePointLine(std::string_view Line, int32_t DataOrder, std::string& Joined) {
  TOrderLayout Layout;
  if (!LayoutOf(DataOrder, Layout)) return false;
  const TFieldList Fields = SplitFields(Line, ',');
  if (Fields.Count() != Layout.FieldCount) return false;
  double Value;
  for (int32_t i = Layout.FirstNumber; i < Layout.FieldCount; ++i)
    if (!TryParseFloat(Fields[i], Value)) return false;
  Joined = JoinPointFields(Fields);
  return true;
}

TPointImport ImportPointText(std::string_view Text, int32_t DataOrder) {
  TPointImport Result;
  // One allocation for the list of a large file rather than a regrowth at
  // every power of two.
  Result.Lines.reserve(static_cast<size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
  int64_t LineNumber = 0;
  std::string Joined;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string_view::npos) End = Text.size();
    const std::string_view Line = Text.substr(Start, End - Start);
    Start = End + 1;
    ++LineNumber;
    if (TakePointLine(Line, DataOrder, Joined)) {
      Result.Lines.push_back(std::move(Joined));
    } else if (SplitFields(Line, ',').Count() > 0) {
      if (Result.NotTaken++ == 0) Result.FirstNotTaken = LineNumber;
    }
  }
  return Result;
}

TPointImport ImportPointFile(const QString& FileName, int32_t DataOrder) {
  const QByteArray Bytes = ReadPointFile(FileName);
  return ImportPointText(std::string_view(Bytes.constData(), static_cast<size_t>(Bytes.size())), DataOrder);
}

void SaveResultFile(const QString& FileName, const TPointLines& Lines, bool Tabs) {
  // Lines go out in blocks so that a million points need no second copy of
  // the whole list in memory.
  constexpr size_t BlockBytes = 1 << 20;
  QSaveFile File(FileName);
  if (!File.open(QIODevice::WriteOnly)) throw EInOutError(File.errorString().toStdString());
  std::string Block;
  for (const std::string& Line : Lines) {
    AppendResultLine(Block, Line, Tabs);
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
  // read numbers with ".".
  FLines.clear();
  FFileValid = false;
  const QString FileName = ExecuteOpenDialog(dlgOpenFile);
  if (FileName.isEmpty()) return;
  frmSpecFormat->LoadPreview(FileName);
  frmSpecFormat->ShowModal();
  // The import takes the bytes that the preview showed: the file is read
  // once, and what is imported is what the user saw.
  QByteArray Bytes = frmSpecFormat->TakeFileBytes();
  if (!frmSpecFormat->Imported) {
    FGrid->ClearData();
    return;
  }
  const int32_t DataOrder = frmSpecFormat->DataOrder;
  TPointImport Import =
      ImportPointText(std::string_view(Bytes.constData(), static_cast<size_t>(Bytes.size())), DataOrder);
  Bytes.clear();  // before the grid is filled: memory peaks there
  // A file without a single point changes nothing beyond the emptied list:
  // the grid and the rest of the window keep what they show.
  if (Import.Valid()) {
    FLines = std::move(Import.Lines);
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
  }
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
