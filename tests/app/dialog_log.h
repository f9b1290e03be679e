#pragma once
// The window tests' record of the dialogs that the code under test shows,
// taken through the platform layer's dialog hooks.
#include <QStringList>

#include "app/platform.h"

// From now on every error dialog's text is appended to Errors and the
// dialog answers OK (go on). Errors must outlive the hook or the hook be
// replaced first.
inline void LogErrorDialogs(QStringList& Errors) {
  DialogHooks().ErrorDialog = [&Errors](const QString& Text) {
    Errors << Text;
    return true;
  };
}

// The texts of the message boxes and error dialogs shown while it lives.
struct TDialogLog {
  QStringList Messages;
  QStringList Errors;
  TDialogLog() {
    DialogHooks().Message = [this](const QString& Text) { Messages << Text; };
    LogErrorDialogs(Errors);
  }
};
