#pragma once
// What the window benchmarks share: one QApplication (on the offscreen
// platform unless another one was asked for), the main window as the
// program makes it with the data of the source tree, dialogs that report
// instead of waiting for an answer, the process's memory figures, the
// million-point file and a stopwatch.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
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
    KeepCachesAndSettingsOffTheDisk();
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

// The points of WriteMillionPoints.
constexpr int MillionPoints = 1000000;

// A "P  N  E  Z" file of MillionPoints points spread over the globe,
// comma-separated and CR LF ended (about 40 MB), in Dir; empty when it
// cannot be written.
inline QString WriteMillionPoints(const QTemporaryDir& Dir) {
  const QString Name = Dir.filePath("points.txt");
  std::mt19937_64 Random(2008);
  std::uniform_real_distribution<double> Lat(-90.0, 90.0), Lon(-180.0, 360.0), Height(-50.0, 3000.0);
  std::string Text;
  Text.reserve(static_cast<size_t>(MillionPoints) * 48);
  char Line[128];
  for (int i = 0; i < MillionPoints; ++i) {
    std::snprintf(Line, sizeof Line, "P%07d,%.7f,%.7f,%.3f\r\n", i, Lat(Random), Lon(Random), Height(Random));
    Text += Line;
  }
  QFile File(Name);
  if (!File.open(QIODevice::WriteOnly)) return {};
  File.write(Text.data(), static_cast<qint64>(Text.size()));
  return Name;
}

inline double SecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}
