// The About window at the program's end: opened and closed by the user, then
// deleted as after File > Exit, with its view's OpenGL context. Under the
// sanitizers of the test command this shows any use of the half-destroyed
// view while its base class deletes the context.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "about/about.h"
#include "tests/app/shared_main_window.h"

namespace {

TEST(AboutWindowShutDown, HelpAboutEscapeThenDeletedAsAtExit) {
  TfrmMain& Main = SharedMainWindow();
  TFrmAbout* const Shared = FrmAbout;
  FrmAbout = new TFrmAbout();
  TFrmAbout* const Made = FrmAbout;
  long FramesSeen = 0;
  QTimer::singleShot(300, [Made, &FramesSeen] {
    FramesSeen = Made->GLSceneViewer1->FramesRendered();
    QTest::keyClick(Made, Qt::Key_Escape);
  });
  QTimer Guard;  // a window left open would hang the test
  QObject::connect(&Guard, &QTimer::timeout, Made, [Made] { Made->hide(); });
  Guard.start(10000);
  Main.mnuHelpAbout->trigger();
  EXPECT_GT(FramesSeen, 0);
  EXPECT_FALSE(Made->isVisible());
  delete FrmAbout;
  EXPECT_EQ(FrmAbout, nullptr);
  FrmAbout = Shared;
}

}  // namespace
