#pragma once
// What the window benchmarks share: one QApplication (on the offscreen
// platform unless another one was asked for), the main window as the
// program makes it with the data of the source tree, dialogs that report
// instead of waiting for an answer, and the process's memory figures.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "core/appsettings.h"
#include "tests/process_memory.h"

// Name stands for the program's name (the settings' file is named after it).
inline QApplication& BenchApplication(const char* Name) {
  static int Argc = 1;
  static char* Argv[] = {const_cast<char*>(Name), nullptr};
  static QApplication* Made = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(Argc, Argv);
  }();
  return *Made;
}

inline TfrmMain& BenchWindow(const char* Name) {
  static TfrmMain* W = [Name] {
    BenchApplication(Name);
    InitializeAppSettings(std::string(ONDAVIS_DATA_DIR) + Name);
    DialogHooks().Message = [](const QString& Text) { std::fprintf(stderr, "message: %s\n", qPrintable(Text)); };
    DialogHooks().ErrorDialog = [](const QString& Text) {
      std::fprintf(stderr, "error: %s\n", qPrintable(Text));
      return true;
    };
    frmSpecFormat = new TfrmSpecFormat();
    auto* Made = new TfrmMain();
    Made->show();
    QApplication::processEvents();
    return Made;
  }();
  return *W;
}
