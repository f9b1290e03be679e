#pragma once
// The small platform layer under the windows: the application title, message
// boxes, the default error dialog that every event handler runs through, the
// hourglass cursor and the file dialogs. Modal dialogs go through hooks so
// that tests can answer them without a display.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// "Ondavis v1.06": the caption of every message box and error dialog.
extern const QString ApplicationTitle;

// What the file dialogs are set up with: the owner window, the title,
// the default suffix ("txt", "csv"), the filter in Qt's form
// ("space delimited (*.txt *.TXT);;..."), and whether to ask before
// overwriting (save only).
struct TFileDialogOptions {
  QWidget* Parent = nullptr;
  QString Title;
  QString DefaultSuffix;
  QString Filter;
  bool AskOverwrite = true;
};

// Replaceable modal interactions. Each hook, when set, is used instead of the
// real dialog; tests set them and reset them with ResetDialogHooks().
struct TDialogHooks {
  // A message box with an OK button.
  std::function<void(const QString& Text)> Message;
  // The default error dialog: returns true for OK (go on), false for Abort.
  std::function<bool(const QString& Text)> ErrorDialog;
  // The open and save dialogs: the chosen file name, or empty when cancelled.
  std::function<QString(const TFileDialogOptions&)> OpenFileName;
  std::function<QString(const TFileDialogOptions&)> SaveFileName;
};
TDialogHooks& DialogHooks();
void ResetDialogHooks();

// A message box captioned with the application title.
void ShowMessage(const QString& Text);

// The default error dialog for an error that left a handler. OK returns;
// Abort ends the program at once.
void ShowErrorDialog(const QString& Message);

// Runs one event handler. An error that leaves it is shown by the default
// error dialog and the rest of the handler is skipped; nothing reaches Qt's
// event loop.
void RunHandler(const std::function<void()>& Handler);

// The open and save dialogs (through the hooks when set).
QString ExecuteOpenDialog(const TFileDialogOptions& Options);
QString ExecuteSaveDialog(const TFileDialogOptions& Options);

// The screen cursor: the hourglass while long work runs, then the default
// arrow (or the hand point of the pan tool) again.
void ShowHourglass();
void RestoreCursor();
