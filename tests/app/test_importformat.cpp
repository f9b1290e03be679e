// The import-format dialog: its set-up, the data-order mapping, the preview
// and how each way of leaving it sets Imported; the reading of the file, and
// the way from File > Open through both dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <spawn.h>
#include <string>
#include <vector>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "core/errors.h"
#include "tests/app/dialog_log.h"
#include "tests/app/point_lists.h"
#include "tests/app/shared_main_window.h"
#include "tests/app/test_files.h"
#include "tests/app/test_scope.h"

namespace {

class ImportFormatDialog : public ::testing::Test {
protected:
  void TearDown() override { ResetDialogHooks(); }
  TfrmSpecFormat Dialog;
};

// Runs the dialog with Play acting as the user on it.
void RunWith(TfrmSpecFormat& Dialog, std::function<void(TfrmSpecFormat&)> Play) {
  DialogHooks().ImportFormat = [Play](QDialog& Shown) { Play(static_cast<TfrmSpecFormat&>(Shown)); };
  Dialog.ShowModal();
  EXPECT_FALSE(Dialog.isVisible());
}

TEST_F(ImportFormatDialog, StartsWithTheFirstOrderAndNoImport) {
  EXPECT_EQ(Dialog.windowTitle(), "Specified format");
  EXPECT_EQ(Dialog.size(), QSize(615, 292));
  EXPECT_FALSE(Dialog.Imported);
  EXPECT_EQ(Dialog.DataOrder, doNE);
  ASSERT_EQ(Dialog.cmbDataOrder->count(), 4);
  EXPECT_EQ(Dialog.cmbDataOrder->itemText(0), "N  E");
  EXPECT_EQ(Dialog.cmbDataOrder->itemText(3), "P  N  E  Z");
  EXPECT_EQ(Dialog.cmbDataOrder->currentIndex(), 0);
  EXPECT_FALSE(Dialog.cmbDataOrder->isEditable());
}

TEST_F(ImportFormatDialog, ItemsMapToTheirDataOrderCodes) {
  const int32_t Expected[] = {doNE, doNEZ, doPNE, doPNEZ};
  for (int Item : {3, 1, 0, 2}) {
    Dialog.cmbDataOrder->setCurrentIndex(Item);
    EXPECT_EQ(Dialog.DataOrder, Expected[Item]) << Item;
  }
  EXPECT_EQ(Dialog.DataOrder, doPNE);
}

// Keys typed into the box choose among its items: the box always shows the
// order that the import will use, never a text that names none.
TEST_F(ImportFormatDialog, TypedKeysChooseOnlyAmongTheItems) {
  const int32_t Codes[] = {doNE, doNEZ, doPNE, doPNEZ};
  RunWith(Dialog, [&](TfrmSpecFormat& D) {
    QComboBox* Box = D.cmbDataOrder;
    Box->setCurrentIndex(3);
    Box->setFocus();
    for (const char* Typed : {"N E Z", "P N E", "x"}) {
      QTest::keyClicks(Box, Typed);
      const int Shown = Box->findText(Box->currentText(), Qt::MatchExactly);
      ASSERT_GE(Shown, 0) << Typed << " shows " << Box->currentText().toStdString();
      EXPECT_EQ(Shown, Box->currentIndex()) << Typed;
      EXPECT_EQ(D.DataOrder, Codes[Shown]) << Typed;
    }
    QTest::keyClick(Box, Qt::Key_Home);
    QTest::keyClick(Box, Qt::Key_Down);
    EXPECT_EQ(Box->currentText(), "N  E  Z");
    QTest::mouseClick(D.cmdImport, Qt::LeftButton);
  });
  EXPECT_TRUE(Dialog.Imported);
  EXPECT_EQ(Dialog.DataOrder, doNEZ);
}

TEST_F(ImportFormatDialog, PreviewShowsTheWholeFileAndFailsOnAMissingOne) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("points.txt");
  WriteBytes(Name, "A1,13.75,100.5\r\nBangk\xC3\xB6k 1 2\r\nPa\xEF 3 4\r\n");
  Dialog.LoadPreview(Name);
  EXPECT_EQ(Dialog.Memo1->Text(), QString::fromLatin1("A1,13.75,100.5\r\nBangk\xC3\xB6k 1 2\r\nPa\xEF 3 4\r\n"));

  WriteBytes(Name, "Bangk\xC3\xB6k 1 2\n");
  Dialog.LoadPreview(Name);
  EXPECT_EQ(Dialog.Memo1->Text(), QString::fromUtf8("Bangk\xC3\xB6k 1 2\n"));

  EXPECT_THROW(Dialog.LoadPreview(Dir.filePath("missing.txt")), EFOpenError);
  EXPECT_EQ(Dialog.Memo1->Text(), QString::fromUtf8("Bangk\xC3\xB6k 1 2\n"));
}

// Only Import imports, and only in the showing where it was pressed: the
// close box, Esc and Cancel import nothing, also right after an Import.
TEST_F(ImportFormatDialog, OnlyImportInTheSameShowingImports) {
  using TWayOut = std::function<void(TfrmSpecFormat&)>;
  const TWayOut Import = [](TfrmSpecFormat& D) { QTest::mouseClick(D.cmdImport, Qt::LeftButton); };
  const TWayOut CloseBox = [](TfrmSpecFormat& D) { D.close(); };
  const TWayOut Escape = [](TfrmSpecFormat& D) { QTest::keyClick(&D, Qt::Key_Escape); };
  const TWayOut Cancel = [](TfrmSpecFormat& D) { QTest::mouseClick(D.cmdCancel, Qt::LeftButton); };
  RunWith(Dialog, CloseBox);
  EXPECT_FALSE(Dialog.Imported);
  RunWith(Dialog, [&](TfrmSpecFormat& D) {
    D.cmbDataOrder->setCurrentIndex(2);
    Import(D);
  });
  EXPECT_TRUE(Dialog.Imported);
  EXPECT_EQ(Dialog.DataOrder, doPNE);
  for (const auto& Leave : {CloseBox, Escape, Cancel}) {
    RunWith(Dialog, Import);
    ASSERT_TRUE(Dialog.Imported);
    RunWith(Dialog, Leave);
    EXPECT_FALSE(Dialog.Imported);
  }
  EXPECT_EQ(Dialog.DataOrder, doPNE);  // the dialog keeps its choice between runs
}

// What the preview shows of a file: its lines as the import reads them (CR LF,
// LF and CR each end a line, a UTF-8 byte-order mark is no part of the text),
// and every byte of the file is kept for the import.
TEST_F(ImportFormatDialog, PreviewEndsLinesAsTheImportDoes) {
  struct TCase {
    std::string File;
    QString Shown;
    int64_t Lines;
  };
  const TCase Cases[] = {
      {"P1 1 2\r\nP2 3 4\nP3 5 6\rP4 7 8", "P1 1 2\r\nP2 3 4\nP3 5 6\rP4 7 8", 4},
      {"1 2\r\r\n\n3 4\r\n", "1 2\r\r\n\n3 4\r\n", 5},
      {"\xEF\xBB\xBF" "1 2\r\n", "1 2\r\n", 2},
      {"", "", 1},
  };
  QTemporaryDir Dir;
  for (const TCase& C : Cases) {
    const QString Name = Dir.filePath("points.txt");
    WriteBytes(Name, C.File);
    Dialog.LoadPreview(Name);
    EXPECT_EQ(Dialog.Memo1->Text(), C.Shown) << C.File;
    EXPECT_EQ(Dialog.Memo1->LineCount(), C.Lines) << C.File;
    EXPECT_TRUE(Dialog.Memo1->CutLines().empty());
    EXPECT_EQ(Dialog.TakeFileBytes().View(), C.File);
    EXPECT_TRUE(Dialog.TakeFileBytes().View().empty());  // handed over once
  }
}

TEST_F(ImportFormatDialog, ALineTooLongToLayOutIsCutWithAMark) {
  constexpr size_t Max = TPreviewMemo::MaxShownLine;
  // A line of exactly the most that is shown, one a byte longer, a short
  // one, and a last line without a line end whose cut would fall inside a
  // two-byte character.
  const std::string Whole(Max, 'a'), Longer(Max + 1, 'b'), Last = std::string(Max - 1, 'c') + "\xC3\xA9" "dd";
  const std::string File = Whole + "\n" + Longer + "\r\n12.5,100.25\r" + Last;
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("long.txt");
  WriteBytes(Name, File);
  Dialog.LoadPreview(Name);
  const QString Shown = Dialog.Memo1->Text();
  EXPECT_EQ(Shown, QString::fromStdString(Whole + "\n" + std::string(Max, 'b') + CutMarkText(Max + 1) +
                                          "\r\n12.5,100.25\r" + std::string(Max - 1, 'c') + CutMarkText(Max + 3)));
  EXPECT_EQ(Dialog.Memo1->CutLines(), (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(Dialog.TakeFileBytes().View(), File);
}

// The user may edit the preview; what the import reads is the file as read.
// Esc in the memo still presses Cancel, and the loaded text cannot be undone.
TEST_F(ImportFormatDialog, ThePreviewIsEditableAndEscStillCancels) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("points.txt");
  WriteBytes(Name, "1 2\n");
  Dialog.LoadPreview(Name);
  RunWith(Dialog, [](TfrmSpecFormat& D) {
    D.Memo1->setFocus();
    QTest::keyClicks(D.Memo1, "x");
    EXPECT_EQ(D.Memo1->Text(), "x1 2\n");
    QTest::keyClick(D.Memo1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(D.Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(D.Memo1->Text(), "1 2\n");
    QTest::keyClick(D.Memo1, Qt::Key_Escape);
    EXPECT_FALSE(D.isVisible());
  });
  EXPECT_FALSE(Dialog.Imported);
  EXPECT_EQ(Dialog.TakeFileBytes().View(), "1 2\n");
}

// A FIFO would block the open until a writer comes, a folder or a device has
// no end: only regular files are read.
TEST(ReadPointFile, RefusesWhatIsNotARegularFile) {
  QTemporaryDir Dir;
  const QString Fifo = Dir.filePath("points.fifo");
  ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
  for (const QString& Name : {Fifo, Dir.path(), Dir.filePath("missing.txt"), QString("/dev/zero")}) {
    try {
      ReadPointFile(Name);
      ADD_FAILURE() << Name.toStdString();
    } catch (const EFOpenError& E) {
      EXPECT_EQ(E.Message(), "Unable to open file \"" + Name.toStdString() + "\"");
    }
  }
  const QString Empty = Dir.filePath("empty.txt");
  WriteBytes(Empty, "");
  EXPECT_TRUE(ReadPointFile(Empty).View().empty());
}

// Files in /proc, and on some network and FUSE file systems, report size 0
// but have content: they are read to their end. Here the environment of a
// process of our own, a few hundred kilobytes of points in variables of
// 10 KB (the system's limit for one is 128 KB), each ended by a null.
TEST(ReadPointFile, ReadsAFileThatReportsNoSizeToItsEnd) {
  std::vector<std::string> Variables;
  std::string Points;
  for (int k = 0; k < 30; ++k) {
    std::string Variable = "P" + std::to_string(k) + "=";
    while (Variable.size() < 10000) Variable += "12.5 100.25\n";
    Points += Variable + '\0';
    Variables.push_back(std::move(Variable));
  }
  std::vector<char*> Environment;
  for (std::string& Variable : Variables) Environment.push_back(Variable.data());
  Environment.push_back(nullptr);
  char* const Arguments[] = {const_cast<char*>("sleep"), const_cast<char*>("60"), nullptr};
  pid_t Child;
  ASSERT_EQ(posix_spawn(&Child, "/bin/sleep", nullptr, nullptr, Arguments, Environment.data()), 0);
  const QString Name = "/proc/" + QString::number(Child) + "/environ";
  struct stat Info;
  ASSERT_EQ(::stat(QFile::encodeName(Name).constData(), &Info), 0);
  EXPECT_EQ(Info.st_size, 0);
  // The spawn returns before the new program has its environment in place.
  const auto Shown = [&Name] {
    QFile Environ(Name);
    return Environ.open(QIODevice::ReadOnly) && !Environ.read(1).isEmpty();
  };
  for (int Waits = 0; !Shown() && Waits < 1000; ++Waits) QTest::qSleep(5);
  const THugePageBuffer Read = ReadPointFile(Name);
  ::kill(Child, SIGKILL);
  ::waitpid(Child, nullptr, 0);
  EXPECT_TRUE(Read.View() == Points) << "read " << Read.Size() << " of " << Points.size() << " bytes";
}

// ---- Through the main window's File > Open ----------------------------------

class OpenThroughTheWindow : public ::testing::Test {
protected:
  void SetUp() override {
    if (!frmSpecFormat) frmSpecFormat = new TfrmSpecFormat();
    LogErrorDialogs(Errors);
    DialogHooks().Message = [](const QString&) {};
  }
  void TearDown() override { ResetDialogHooks(); }
  // File > Open of Path, imported in the first data order.
  void ImportInTheFirstOrder(const QString& Path) {
    DialogHooks().OpenFileName = [Path](const TFileDialogOptions&) { return Path; };
    DialogHooks().ImportFormat = [](QDialog& D) {
      auto& Format = static_cast<TfrmSpecFormat&>(D);
      Format.cmbDataOrder->setCurrentIndex(0);
      QTest::mouseClick(Format.cmdImport, Qt::LeftButton);
    };
    W.mnuFileOpen->trigger();
  }
  TfrmMain& W = SharedMainWindow();
  const TDialogChoicesKept KeptChoices{W};
  QTemporaryDir Dir;
  QStringList Errors;
};

TEST_F(OpenThroughTheWindow, AFifoIsRefusedWithoutWaiting) {
  const QString Fifo = Dir.filePath("points.fifo");
  ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
  DialogHooks().OpenFileName = [&](const TFileDialogOptions&) { return Fifo; };
  bool FormatShown = false;
  DialogHooks().ImportFormat = [&](QDialog& D) {
    FormatShown = true;
    D.close();
  };
  W.mnuFileOpen->trigger();
  EXPECT_EQ(Errors, QStringList{"Unable to open file \"" + Fifo + "\""});
  EXPECT_FALSE(FormatShown);
}

// A file that reports size 0, here the name of the program's own thread in
// /proc, is imported whole.
TEST_F(OpenThroughTheWindow, AFileThatReportsNoSizeIsImportedWhole) {
  char OldName[16] = {};
  ASSERT_EQ(::prctl(PR_GET_NAME, OldName), 0);
  ASSERT_EQ(::prctl(PR_SET_NAME, "-33.9 18.4"), 0);
  const QString Name = "/proc/thread-self/comm";
  ImportInTheFirstOrder(Name);
  ::prctl(PR_SET_NAME, OldName);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
  EXPECT_EQ(LinesOf(W.FLines), (std::vector<std::string>{"-33.9,18.4"}));
  EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Name);
}

// The file changes on disk while the user looks at the preview: the import
// takes what was shown.
TEST_F(OpenThroughTheWindow, TheImportTakesWhatThePreviewShowed) {
  const QString Name = Dir.filePath("points.txt");
  WriteBytes(Name, "A1 13.75 100.5\r\nA2 14.25 101\r\n");
  DialogHooks().OpenFileName = [&](const TFileDialogOptions&) { return Name; };
  DialogHooks().ImportFormat = [&](QDialog& D) {
    WriteBytes(Name, "B1 1 2\r\n");
    auto& Format = static_cast<TfrmSpecFormat&>(D);
    Format.cmbDataOrder->setCurrentIndex(2);
    QTest::mouseClick(Format.cmdImport, Qt::LeftButton);
  };
  W.mnuFileOpen->trigger();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
  EXPECT_EQ(LinesOf(W.FLines), (std::vector<std::string>{"A1,13.75,100.5", "A2,14.25,101"}));
  // The dialog keeps no copy, nor the preview.
  EXPECT_TRUE(frmSpecFormat->TakeFileBytes().View().empty());
  EXPECT_EQ(frmSpecFormat->Memo1->Text(), "");
}

// The user's way in: File > Open, the path typed into the real file dialog,
// the real import-format dialog with its preview, then Import.
TEST_F(OpenThroughTheWindow, TheRealDialogsFromTheMenuToTheGrid) {
  const QString Name = Dir.filePath("survey.txt");
  WriteBytes(Name, "\xEF\xBB\xBF" "BM-7,13.75,100.5,12.3\rBM-8,13.5,100.25,10\r");
  DialogHooks().OpenFileName = nullptr;
  DialogHooks().ImportFormat = nullptr;
  int FileDialogs = 0, FormatDialogs = 0;
  QString Preview;
  // Answers each modal dialog as it comes up.
  QTimer User;
  User.setInterval(20);
  QObject::connect(&User, &QTimer::timeout, [&] {
    QWidget* Modal = QApplication::activeModalWidget();
    if (auto* Files = qobject_cast<QFileDialog*>(Modal)) {
      auto* Edit = Files->findChild<QLineEdit*>("fileNameEdit");
      auto* Buttons = Files->findChild<QDialogButtonBox*>("buttonBox");
      ASSERT_TRUE(Edit && Buttons);
      QAbstractButton* Open = nullptr;
      for (QAbstractButton* Button : Buttons->buttons())
        if (Buttons->buttonRole(Button) == QDialogButtonBox::AcceptRole) Open = Button;
      ASSERT_NE(Open, nullptr);
      if (FileDialogs++ == 0) {
        // The path arrives as one typed text, as from a paste or an input
        // method: key by key, the dialog's completer would add to it.
        Edit->clear();
        QTest::sendKeyEvent(QTest::Click, Edit, Qt::Key_unknown, Name, Qt::NoModifier);
        return;
      }
      // Open is enabled once the dialog has found the typed file.
      if (!Open->isEnabled() && FileDialogs < 100) return;
      QTest::mouseClick(Open, Qt::LeftButton);
      if (Files->isVisible()) Files->reject();  // the name was not taken: fail, do not hang
    } else if (Modal == frmSpecFormat) {
      if (++FormatDialogs > 1) {
        frmSpecFormat->reject();
        return;
      }
      Preview = frmSpecFormat->Memo1->Text();
      frmSpecFormat->cmbDataOrder->setCurrentIndex(3);
      QTest::mouseClick(frmSpecFormat->cmdImport, Qt::LeftButton);
    }
  });
  User.start();
  QTest::mouseClick(W.tbtOpenFile, Qt::LeftButton);
  User.stop();
  EXPECT_EQ(FormatDialogs, 1);
  EXPECT_EQ(Preview, "BM-7,13.75,100.5,12.3\rBM-8,13.5,100.25,10\r");
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
  EXPECT_EQ(LinesOf(W.FLines), (std::vector<std::string>{"BM-7,13.75,100.5,12.3", "BM-8,13.5,100.25,10"}));
  EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Name);
}

// Plays the user on the import-format dialog when it next shows modally,
// while the test runs.
void WhenTheFormatDialogShows(std::function<void(TfrmSpecFormat&)> Play) {
  auto* Poll = new QTimer(&TestScope());
  QObject::connect(Poll, &QTimer::timeout, [Poll, Play] {
    if (QApplication::activeModalWidget() != frmSpecFormat || !frmSpecFormat->isVisible()) return;
    Poll->stop();
    Poll->deleteLater();
    // The dialog has the keyboard, as on a screen.
    frmSpecFormat->activateWindow();
    QApplication::setActiveWindow(frmSpecFormat);
    Play(*frmSpecFormat);
    // A dialog that the user's keys left open would hang the test.
    if (frmSpecFormat->isVisible()) {
      ADD_FAILURE() << "the import-format dialog stayed open";
      frmSpecFormat->reject();
    }
  });
  Poll->start(10);
}

// Esc presses Cancel wherever the focus is: in the preview, where it is when
// the dialog first shows, in the data-order box and on either button. Each
// time the real import-format dialog runs from File > Open, and the window
// keeps the points it had.
TEST_F(OpenThroughTheWindow, EscCancelsFromEveryControl) {
  const QString Kept = Dir.filePath("kept.txt"), Other = Dir.filePath("other.txt");
  WriteBytes(Kept, "1 2\n3 4\n");
  WriteBytes(Other, "5 6\n7 8\n");
  ImportInTheFirstOrder(Kept);
  ASSERT_EQ(LinesOf(W.FLines), (std::vector<std::string>{"1,2", "3,4"}));

  // A dialog that has never shown, as at start-up, run for real. (The open
  // dialog's part, the path typed into Qt's own dialog, has its test above.)
  delete frmSpecFormat;
  frmSpecFormat = new TfrmSpecFormat();
  DialogHooks().OpenFileName = [&](const TFileDialogOptions&) { return Other; };
  DialogHooks().ImportFormat = nullptr;
  const struct {
    const char* Where;
    std::function<QWidget*(TfrmSpecFormat&)> Control;
  } Cases[] = {
      {"preview", [](TfrmSpecFormat& D) -> QWidget* { return D.Memo1; }},
      {"data-order box", [](TfrmSpecFormat& D) -> QWidget* { return D.cmbDataOrder; }},
      {"Import", [](TfrmSpecFormat& D) -> QWidget* { return D.cmdImport; }},
      {"Cancel", [](TfrmSpecFormat& D) -> QWidget* { return D.cmdCancel; }},
  };
  bool FirstShowing = true;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Where);
    int Shown = 0;
    WhenTheFormatDialogShows([&](TfrmSpecFormat& D) {
      ++Shown;
      if (FirstShowing) EXPECT_EQ(QApplication::focusWidget(), D.Memo1);
      FirstShowing = false;
      QWidget* Control = C.Control(D);
      Control->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(QApplication::focusWidget(), Control);
      // The key goes where the focus is.
      QTest::keyClick(D.windowHandle(), Qt::Key_Escape);
    });
    W.mnuFileOpen->trigger();
    EXPECT_EQ(Shown, 1);
    EXPECT_FALSE(frmSpecFormat->Imported);
    EXPECT_EQ(LinesOf(W.FLines), (std::vector<std::string>{"1,2", "3,4"}));
    EXPECT_EQ(W.txtLat->text(), "1");
    EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Kept);
    EXPECT_EQ(frmSpecFormat->Memo1->Text(), "");
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
  }
}

// Tab moves the focus from the preview on in the dialog's order (preview,
// data-order box, Import, Cancel) and round again, Shift+Tab back; the
// preview's text gets no tab.
TEST_F(OpenThroughTheWindow, TabMovesTheFocusFromThePreviewAndBack) {
  const QString Name = Dir.filePath("points.txt");
  WriteBytes(Name, "1 2\n");
  DialogHooks().OpenFileName = [&](const TFileDialogOptions&) { return Name; };
  DialogHooks().ImportFormat = nullptr;
  WhenTheFormatDialogShows([](TfrmSpecFormat& D) {
    D.Memo1->setFocus(Qt::OtherFocusReason);
    const struct {
      Qt::Key Key;
      QWidget* Focus;
    } Steps[] = {
        {Qt::Key_Tab, D.cmbDataOrder}, {Qt::Key_Tab, D.cmdImport}, {Qt::Key_Tab, D.cmdCancel},
        {Qt::Key_Tab, D.Memo1},        {Qt::Key_Backtab, D.cmdCancel}, {Qt::Key_Tab, D.Memo1},
        {Qt::Key_Tab, D.cmbDataOrder}, {Qt::Key_Backtab, D.Memo1},
    };
    for (const auto& Step : Steps) {
      QTest::keyClick(D.windowHandle(), Step.Key, Step.Key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      EXPECT_EQ(QApplication::focusWidget(), Step.Focus) << Step.Focus->metaObject()->className();
    }
    EXPECT_EQ(D.Memo1->Text(), "1 2\n");
    QTest::keyClick(D.windowHandle(), Qt::Key_Escape);
  });
  W.mnuFileOpen->trigger();
  EXPECT_FALSE(frmSpecFormat->Imported);
}

}  // namespace
