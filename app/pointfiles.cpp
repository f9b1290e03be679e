#include "app/pointfiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/importformat.h"
#include "app/main.h"

namespace {

[[noreturn]] void ThrowSystemError(int Error) { throw EInOutError(std::strerror(Error)); }

// An open file descriptor, closed when the scope ends without Close().
class TOutputFile {
public:
  explicit TOutputFile(int Descriptor) : FDescriptor(Descriptor) {}
  ~TOutputFile() {
    if (FDescriptor >= 0) ::close(FDescriptor);
  }
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Every byte, or the system's error: a short write is retried, a failed
  // one (a full disk among them) is an error.
  void Write(std::string_view Bytes) {
    while (!Bytes.empty()) {
      const ssize_t Written = ::write(FDescriptor, Bytes.data(), Bytes.size());
      if (Written < 0) {
        if (errno == EINTR) continue;
        ThrowSystemError(errno);
      }
      Bytes.remove_prefix(static_cast<std::size_t>(Written));
    }
  }
  // The data on the disk and the file closed; a file system that reports a
  // failed write only now is caught here.
  void Close() {
    if (::fsync(FDescriptor) != 0 && errno != EINVAL) ThrowSystemError(errno);
    const int Descriptor = FDescriptor;
    FDescriptor = -1;
    if (::close(Descriptor) != 0) ThrowSystemError(errno);
  }
  int Descriptor() const noexcept { return FDescriptor; }

private:
  int FDescriptor;
};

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

// Writes over the existing file itself: only for a file that may be written
// in a folder where no new file can be made.
void SaveInPlace(const std::string& Target, const TPointList& Points, bool Tabs) {
  TOutputFile File(::open(Target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (File.Descriptor() < 0) ThrowSystemError(errno);
  WritePoints(File, Points, Tabs);
  File.Close();
}

}  // namespace

TPointImport ImportPointFile(const QString& FileName, int32_t DataOrder) {
  const QByteArray Bytes = ReadPointFile(FileName);
  return ImportPointText(std::string_view(Bytes.constData(), static_cast<size_t>(Bytes.size())), DataOrder);
}

void SaveResultFile(const QString& FileName, const TPointList& Points, bool Tabs) {
  // A link is followed: the file it names is replaced, the link stays.
  const QFileInfo Info(FileName);
  const std::string Target =
      QFile::encodeName(Info.exists() ? Info.canonicalFilePath() : Info.absoluteFilePath()).toStdString();
  const std::string Folder = QFile::encodeName(QFileInfo(QString::fromStdString(Target)).absolutePath()).toStdString();
  struct stat Existing;
  const bool Exists = ::stat(Target.c_str(), &Existing) == 0;

  std::string Temporary = Folder + "/.ondavis-save-XXXXXX";
  TOutputFile File(::mkostemp(Temporary.data(), O_CLOEXEC));
  if (File.Descriptor() < 0) {
    const int Error = errno;
    // A writable file in a folder that takes no new file: written in place.
    if ((Error == EACCES || Error == EPERM || Error == EROFS) && Exists && ::access(Target.c_str(), W_OK) == 0)
      return SaveInPlace(Target, Points, Tabs);
    ThrowSystemError(Error);
  }
  try {
    // The new file gets the old one's permissions, or those of a new file.
    mode_t Mode = Existing.st_mode & 07777;
    if (!Exists) {
      const mode_t Mask = ::umask(0);
      ::umask(Mask);
      Mode = 0666 & ~Mask;
    }
    if (::fchmod(File.Descriptor(), Mode) != 0) ThrowSystemError(errno);
    WritePoints(File, Points, Tabs);
    File.Close();
    if (::rename(Temporary.c_str(), Target.c_str()) != 0) ThrowSystemError(errno);
  } catch (...) {
    ::unlink(Temporary.c_str());
    throw;
  }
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
  // The import takes the bytes that the preview showed: the file is read
  // once, and what is imported is what the user saw.
  QByteArray Bytes = frmSpecFormat->TakeFileBytes();
  if (!frmSpecFormat->Imported) return;
  const int32_t DataOrder = frmSpecFormat->DataOrder;
  TPointImport Import =
      ImportPointText(std::string_view(Bytes.constData(), static_cast<size_t>(Bytes.size())), DataOrder);
  Bytes.clear();  // before the grid is filled: memory peaks there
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
