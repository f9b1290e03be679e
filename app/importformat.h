#pragma once
// The import-format dialog: shows the whole chosen point file and lets the
// user pick its data order before the import reads it. Made once at start-up
// and kept, with its state, for the whole run; the import reads Imported and
// DataOrder after each run.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>

#include "app/pointfiles.h"

class TfrmSpecFormat : public QDialog {
public:
  explicit TfrmSpecFormat(QWidget* Parent = nullptr);

  // True when the dialog was last left with Import, false after Cancel.
  // Closing it by its close box changes neither field.
  bool Imported = false;
  // The chosen TDataOrder code.
  int32_t DataOrder = doNE;

  // Replaces the preview with the whole content of the file; raises
  // EFOpenError when it cannot be opened.
  void LoadPreview(const QString& FileName);
  // Runs the dialog modally (through the test hook when one is set).
  void ShowModal();

  void cmdImportClick(QObject* Sender);
  void cmdCancelClick(QObject* Sender);
  void cmbDataOrderChange(QObject* Sender);

  QPlainTextEdit* Memo1 = nullptr;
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
};

// The import-format dialog, from start-up to the end of the program.
extern TfrmSpecFormat* frmSpecFormat;
