// The program's entry: settings, splash, the three windows, the message loop,
// and the shut-down in the reverse order.
#include <QApplication>

#include "about/about.h"
#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "app/splash.h"
#include "core/appsettings.h"

int main(int argc, char* argv[]) {
  KeepCachesAndSettingsOffTheDisk();
  QApplication Application(argc, argv);
  RunHandler([] { InitializeAppSettings(QCoreApplication::applicationFilePath().toStdString()); });
  QCoreApplication::setApplicationName(ApplicationTitle);

  // The splash is painted before the long loading begins; no message loop
  // runs until the main window is shown.
  frmSplash = new TfrmSplash();
  frmSplash->show();
  QCoreApplication::processEvents();
  frmSplash->repaint();

  new TfrmMain();  // sets frmMain; loads both models
  RunHandler([] { frmSpecFormat = new TfrmSpecFormat(); });
  RunHandler([] { FrmAbout = new TFrmAbout(); });  // loads its textures

  frmMain->show();
  const int Result = QApplication::exec();

  RunHandler([] { FinalizeAppSettings(); });
  delete frmMain;
  delete frmSpecFormat;
  delete FrmAbout;
  return Result;
}
