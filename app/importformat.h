#pragma once
// The import-format dialog: shows the whole chosen point file and lets the
// user pick its data order before the import reads it. Made once at start-up
// and kept, with its chosen order, for the whole run; the import reads
// Imported and DataOrder after each run.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdint>

#include "app/pointlist.h"
#include "app/previewmemo.h"
#include "core/hugepages.h"

class TfrmSpecFormat : public QDialog {
public:
  explicit TfrmSpecFormat(QWidget* Parent = nullptr);

  // True when the dialog's last showing was left with Import; any other way
  // out of it (Cancel, Esc, the close box) leaves it false.
  bool Imported = false;
  // The chosen TDataOrder code.
  int32_t DataOrder = doNE;

  // Reads the whole file and shows it in the preview; raises EFOpenError
  // when it cannot be opened (or is no regular file) and EInOutError when it
  // cannot be read, leaving the preview as it was. The dialog keeps the bytes
  // it read until the import takes them, so that what is imported is what
  // was shown.
  void LoadPreview(const QString& FileName);
  // The bytes of the last preview, handed over once the dialog is closed:
  // the dialog keeps neither them nor their preview.
  THugePageBuffer TakeFileBytes();
  // Runs the dialog modally (through the test hook when one is set).
  void ShowModal();

  void cmdImportClick(QObject* Sender);
  void cmdCancelClick(QObject* Sender);
  void cmbDataOrderChange(QObject* Sender);

  TPreviewMemo* Memo1 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cmbDataOrder = nullptr;
  QLabel* StaticText1 = nullptr;
  QPushButton* cmdImport = nullptr;
  QPushButton* cmdCancel = nullptr;

protected:
  // Esc presses Cancel.
  void keyPressEvent(QKeyEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void CreateControls();
  void ConnectHandlers();
  THugePageBuffer FFileBytes;
};

// The whole content of a point file. Raises EFOpenError ("Unable to open
// file \"%s\"") when it cannot be opened or is not a regular file (a FIFO
// or a device would block or never end), and EInOutError when it cannot be
// read. A large file's bytes lie on huge pages.
THugePageBuffer ReadPointFile(const QString& FileName);

// The import-format dialog, from start-up to the end of the program.
extern TfrmSpecFormat* frmSpecFormat;
