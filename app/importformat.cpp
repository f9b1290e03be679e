#include "app/importformat.h"

#include <QFile>
#include <QKeyEvent>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "app/platform.h"
#include "core/errors.h"
#include "core/filedescriptor.h"
#include "core/utilities.h"

TfrmSpecFormat* frmSpecFormat = nullptr;

namespace {

// The combo box lists the orders in reading order, which is not the order
// of their codes.
constexpr int32_t ItemDataOrder[] = {doNE, doNEZ, doPNE, doPNEZ};

[[noreturn]] void RaiseOpenError(const QString& FileName) {
  throw EFOpenError("Unable to open file " + Quoted(FileName.toStdString()));
}

}  // namespace

TfrmSpecFormat::TfrmSpecFormat(QWidget* Parent) : QDialog(Parent) {
  CreateControls();
  ConnectHandlers();
}

void TfrmSpecFormat::CreateControls() {
  setWindowTitle("Specified format");
  setModal(true);
  move(417, 192);
  resize(615, 292);

  Memo1 = new TPreviewMemo(this);
  Memo1->setGeometry(0, 0, 615, 184);

  Label1 = new QLabel("Data order : ", this);
  Label1->setGeometry(44, 204, 79, 16);

  // A drop-down list: a typed text would name no order.
  cmbDataOrder = new QComboBox(this);
  cmbDataOrder->setGeometry(120, 200, 221, 21);
  cmbDataOrder->addItems({"N  E", "N  E  Z", "P  N  E", "P  N  E  Z"});
  cmbDataOrder->setCurrentIndex(0);

  StaticText1 = new QLabel(
      "Delimited can be space, tab or comma P-PointID N-Latitiude E-Longitude Z-Height (above ellipsoid)", this);
  StaticText1->setGeometry(351, 191, 255, 49);
  StaticText1->setWordWrap(true);

  cmdImport = new QPushButton("Import", this);
  cmdImport->setGeometry(216, 248, 90, 29);
  cmdImport->setAutoDefault(false);

  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setGeometry(316, 248, 90, 29);
  cmdCancel->setAutoDefault(false);

  setTabOrder(Memo1, cmbDataOrder);
  setTabOrder(cmbDataOrder, cmdImport);
  setTabOrder(cmdImport, cmdCancel);
}

void TfrmSpecFormat::ConnectHandlers() {
  connect(cmdImport, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdImportClick(cmdImport); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdCancelClick(cmdCancel); }); });
  connect(cmbDataOrder, &QComboBox::currentIndexChanged, this,
          [this] { RunHandler([this] { cmbDataOrderChange(cmbDataOrder); }); });
}

THugePageBuffer ReadPointFile(const QString& FileName) {
  // Opened without blocking: open() of a FIFO with no writer would wait
  // for one forever. The check of the type follows on the open file, so the
  // name cannot be swapped in between.
  const TFileDescriptor File(::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (File.Get() < 0) RaiseOpenError(FileName);
  struct stat Info;
  if (::fstat(File.Get(), &Info) != 0 || !S_ISREG(Info.st_mode)) RaiseOpenError(FileName);
  // A regular file is read as usual, waiting for the data where it must.
  ::fcntl(File.Get(), F_SETFL, ::fcntl(File.Get(), F_GETFL) & ~O_NONBLOCK);
  // One block of the file's size, with a byte to spare for the read that
  // finds its end; a file that grows meanwhile, or reports no size at all
  // (files in /proc, on some network and FUSE file systems), is read to its
  // end all the same.
  constexpr size_t LeastGrowth = 64 << 10;
  THugePageBuffer Bytes(static_cast<size_t>(Info.st_size) + 1);
  for (;;) {
    if (Bytes.Size() == Bytes.Capacity())
      Bytes.Reallocate(Bytes.Capacity() + std::max(Bytes.Capacity() / 2, LeastGrowth));
    const ssize_t Read = ::read(File.Get(), Bytes.Data() + Bytes.Size(), Bytes.Capacity() - Bytes.Size());
    if (Read < 0 && errno == EINTR) continue;
    if (Read < 0) throw EInOutError(std::strerror(errno));
    if (Read == 0) break;
    Bytes.SetSize(Bytes.Size() + static_cast<size_t>(Read));
  }
  return Bytes;
}

void TfrmSpecFormat::LoadPreview(const QString& FileName) {
  THugePageBuffer Bytes = ReadPointFile(FileName);
  Memo1->ShowFile(Bytes.View());
  FFileBytes = std::move(Bytes);
}

THugePageBuffer TfrmSpecFormat::TakeFileBytes() {
  // Once the dialog is closed nobody sees the preview again before the next
  // one replaces it: its memory goes back at once, before the import's peak.
  Memo1->ShowFile({});
  return std::exchange(FFileBytes, THugePageBuffer());
}

void TfrmSpecFormat::ShowModal() {
  // Only Import in this showing imports: the close box, like Esc and
  // Cancel, leaves it false.
  Imported = false;
  const auto Hook = DialogHooks().ImportFormat;
  if (!Hook) {
    exec();
    return;
  }
  show();
  Hook(*this);
  if (isVisible()) reject();
}

void TfrmSpecFormat::cmdImportClick(QObject*) {
  Imported = true;
  accept();
}

void TfrmSpecFormat::cmdCancelClick(QObject*) {
  Imported = false;
  reject();
}

void TfrmSpecFormat::cmbDataOrderChange(QObject*) {
  // With no item selected the order stays.
  const int Item = cmbDataOrder->currentIndex();
  if (Item >= 0) DataOrder = ItemDataOrder[Item];
}

void TfrmSpecFormat::keyPressEvent(QKeyEvent* Event) {
  if (Event->matches(QKeySequence::Cancel)) {
    cmdCancel->click();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TfrmSpecFormat::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  Memo1->setGeometry(0, 0, width(), Memo1->height());
}
