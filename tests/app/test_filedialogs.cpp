// The open and save dialogs of the point files as the user meets them: the
// real file dialog, a filter chosen in its list and a path typed into its
// name edit; what it writes, and what it keeps for its next run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "tests/app/file_dialog_user.h"
#include "tests/app/shared_main_window.h"
#include "tests/app/test_files.h"

namespace {

class PointFileDialogs : public ::testing::Test {
protected:
  TfrmMain& W = SharedMainWindow();
  const TDialogChoicesKept KeptChoices{W};
  QTemporaryDir Dir;
  QStringList Messages;

  void SetUp() override {
    if (!frmSpecFormat) frmSpecFormat = new TfrmSpecFormat();
    // The real file dialogs: no hook answers them.
    DialogHooks().OpenFileName = nullptr;
    DialogHooks().SaveFileName = nullptr;
    DialogHooks().Message = [this](const QString& Text) { Messages << Text; };
    DialogHooks().ImportFormat = [](QDialog& D) {
      auto& Format = static_cast<TfrmSpecFormat&>(D);
      Format.cmbDataOrder->setCurrentIndex(2);  // "P  N  E"
      QTest::mouseClick(Format.cmdImport, Qt::LeftButton);
    };
  }
  void TearDown() override {
    ResetDialogHooks();
    // The keyboard goes back to the main window, where the dialogs took it.
    W.activateWindow();
    QApplication::setActiveWindow(&W);
  }

  // Opens Name of the test's folder through the real open dialog, with the
  // filter Filter (from 0) chosen first.
  void OpenThroughTheDialog(const QString& Name, int Filter) {
    WhenAFileDialogOpens([&](QFileDialog& Dialog) {
      ChooseFilter(Dialog, Filter);
      TypePathAndAccept(Dialog, Dir.filePath(Name));
    });
    W.mnuFileOpen->trigger();
  }
};

// A name typed without an extension gets that of the filter chosen in the
// list; a filter naming none, or a dialog without a default extension (the
// map's), leaves the name as typed.
TEST_F(PointFileDialogs, TheDefaultExtensionFollowsTheChosenFilter) {
  const struct {
    const TFileDialogOptions* Options;
    bool Save;
    QStringList Suffixes;  // after choosing filter 0, 1, ...
  } Cases[] = {
      {&W.dlgOpenFile, false, {"txt", "csv", ""}},
      {&W.SaveDialog1, true, {"csv", "txt"}},
      {&W.SaveDialog2, true, {""}},
  };
  for (const auto& C : Cases) {
    QFileDialog Dialog;
    SetUpFileDialog(Dialog, *C.Options, C.Save);
    EXPECT_EQ(Dialog.defaultSuffix(), C.Suffixes[0]);
    for (int Filter = static_cast<int>(C.Suffixes.size()) - 1; Filter >= 0; --Filter) {
      ChooseFilter(Dialog, Filter);
      EXPECT_EQ(Dialog.defaultSuffix(), C.Suffixes[Filter]) << C.Options->Title.toStdString() << " " << Filter;
    }
  }
}

// The filter chosen in the list decides the separator and, for a name typed
// without one, the extension.
TEST_F(PointFileDialogs, SavingTakesFormatAndExtensionFromTheChosenFilter) {
  WriteBytes(Dir.filePath(QStringLiteral("points.csv")), "A1,13.75,100.5\nB2,-33.5,151.25\n");
  OpenThroughTheDialog(QStringLiteral("points.csv"), 1);
  ASSERT_TRUE(W.FFileValid);

  const struct {
    int Filter;
    const char *Typed, *Written, *Bytes;
  } Cases[] = {
      {1, "tabs", "tabs.txt", "A1\t13.75\t100.5\r\nB2\t-33.5\t151.25\r\n"},
      {0, "commas", "commas.csv", "A1,13.75,100.5\r\nB2,-33.5,151.25\r\n"},
      {1, "named.csv", "named.csv", "A1\t13.75\t100.5\r\nB2\t-33.5\t151.25\r\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    Messages.clear();
    WhenAFileDialogOpens([&](QFileDialog& Dialog) {
      ChooseFilter(Dialog, C.Filter);
      TypePathAndAccept(Dialog, Dir.filePath(QString::fromLatin1(C.Typed)));
    });
    QTest::mouseClick(W.tbtSaveAs, Qt::LeftButton);
    const QString Written = Dir.filePath(QString::fromLatin1(C.Written));
    EXPECT_EQ(ReadBytes(Written), C.Bytes);
    EXPECT_EQ(Messages, QStringList{"File : " + Written + " has been saved successfully."});
  }
}

// Within a run each dialog opens where the user left it: the folder, the
// file name and the filter of its last accepted run. A cancelled run
// changes none of them.
TEST_F(PointFileDialogs, EachDialogKeepsFolderNameAndFilter) {
  WriteBytes(Dir.filePath(QStringLiteral("points.csv")), "A1,13.75,100.5\n");
  OpenThroughTheDialog(QStringLiteral("points.csv"), 1);
  ASSERT_TRUE(W.FFileValid);
  WhenAFileDialogOpens([&](QFileDialog& Dialog) {
    ChooseFilter(Dialog, 1);
    TypePathAndAccept(Dialog, Dir.filePath(QStringLiteral("results")));
  });
  QTest::mouseClick(W.tbtSaveAs, Qt::LeftButton);
  ASSERT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("results.txt"))));

  const struct {
    QAction* TfrmMain::*Command;
    QString Name;
    int Filter;
    QString Suffix;
  } Cases[] = {
      {&TfrmMain::mnuFileSaveas, "results.txt", 1, "txt"},
      {&TfrmMain::mnuFileOpen, "points.csv", 1, "csv"},
  };
  for (const auto& C : Cases) {
    for (int Run = 0; Run < 2; ++Run) {  // the second after a cancelled first
      SCOPED_TRACE(C.Name.toStdString());
      bool Seen = false;
      WhenAFileDialogOpens([&](QFileDialog& Dialog) {
        Seen = true;
        EXPECT_EQ(QDir(Dialog.directory()).canonicalPath(), QDir(Dir.path()).canonicalPath());
        EXPECT_EQ(NameEdit(Dialog)->text(), C.Name);
        EXPECT_EQ(FilterList(Dialog)->currentIndex(), C.Filter);
        EXPECT_EQ(Dialog.defaultSuffix(), C.Suffix);
        ChooseFilter(Dialog, 0);  // chosen, then cancelled: not kept
        Dialog.reject();
      });
      (W.*C.Command)->trigger();
      EXPECT_TRUE(Seen);
    }
  }
}

// The folder list of a dialog holds the folders that the dialogs before it
// in the run ended in.
TEST_F(PointFileDialogs, TheNextDialogListsTheFoldersOfTheLastOnes) {
  QTemporaryDir First, Second;
  for (const QTemporaryDir* Folder : {&First, &Second}) {
    WhenAFileDialogOpens([&](QFileDialog& Dialog) {
      TypeIntoNameEdit(Dialog, Folder->path());
      QTest::keyClick(NameEdit(Dialog), Qt::Key_Return);
      Dialog.reject();
    });
    W.mnuFileOpen->trigger();
  }
  QStringList History;
  WhenAFileDialogOpens([&](QFileDialog& Dialog) {
    History = Dialog.history();
    Dialog.reject();
  });
  W.mnuFileOpen->trigger();
  EXPECT_TRUE(History.contains(First.path()) && History.contains(Second.path())) << History.join(", ").toStdString();
}

}  // namespace
