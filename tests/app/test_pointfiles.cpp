// The import's line rules for the four data orders and the result-file
// writer, without a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>
#include <QApplication>
#include <string>
#include <sys/resource.h>

#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "app/pointfiles.h"
#include "core/errors.h"
#include "tests/app/shared_main_window.h"

namespace {

std::string ReadBytes(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return "<missing>";
  return File.readAll().toStdString();
}

void WriteBytes(const QString& FileName, const std::string& Bytes) {
  QFile File(FileName);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Bytes.data(), static_cast<qint64>(Bytes.size()));
}

TEST(TTextLines, EndsLinesAtCrLfLfOrCrAndSkipsALeadingByteOrderMark) {
  const struct {
    std::string Text;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},        // LF then CR: two line ends
      {"a\r\r\nb\n\nc", {"a", "", "b", "", "c"}},
      {"\r\n", {""}},
      {"\xEF\xBB\xBF" "1 2\r3 4", {"1 2", "3 4"}},
      {"\xEF\xBB\xBF", {}},
      {"x\xEF\xBB\xBF", {"x\xEF\xBB\xBF"}},  // only at the very start
  };
  for (const auto& C : Cases) {
    TTextLines Reader(C.Text);
    std::vector<std::string> Lines;
    std::string_view Line;
    while (Reader.Next(Line)) Lines.emplace_back(Line);
    EXPECT_EQ(Lines, C.Lines) << testing::PrintToString(C.Text);
    EXPECT_EQ(CountTextLines(C.Text), C.Lines.size());
    EXPECT_EQ(Reader.Position(), C.Text.size());
  }
}

struct TLineCase {
  int32_t DataOrder;
  const char* Line;
  const char* Taken;  // the point-list line, or nullptr when not taken
};

TEST(TakePointLine, FollowsTheFieldCountAndNumberRulesOfEachOrder) {
  const TLineCase Cases[] = {
      {doNE, "12.5,100.25", "12.5,100.25"},
      {doNE, "12.5 100.25", "12.5,100.25"},
      {doNE, "12.5\t100.25", "12.5,100.25"},
      {doNE, "12.5 , 100.25", "12.5,100.25"},
      {doNE, "   12.5  100.25  ", "12.5,100.25"},
      {doNE, "12.5,100.25\r", "12.5,100.25"},
      {doNE, "12.5,100.25,8.2", nullptr},
      {doNE, "13 45 30.5,100 30 15", nullptr},
      {doNE, "Lat,Lon", nullptr},
      {doNE, "12.5,", nullptr},       // the empty second field is no number
      {doNE, "", nullptr},
      {doNE, "12.5", nullptr},
      {doNEZ, "12.5,100.25,8.2", "12.5,100.25,8.2"},
      {doNEZ, "12.5,100.25,x", nullptr},
      {doNEZ, "12.5,100.25", nullptr},
      {doPNE, "A1,13.75,100.5", "A1,13.75,100.5"},
      {doPNE, "12,13.75,100.5", "12,13.75,100.5"},
      {doPNE, "A1,13.75,East", nullptr},
      {doPNE, "\"A1\",13.75,100.5", "A1,13.75,100.5"},
      {doPNE, "13.75,100.5", nullptr},
      {doPNEZ, "BM-7 13.75 100.5 12.3", "BM-7,13.75,100.5,12.3"},
      {doPNEZ, "BM-7,13.75,100.5", nullptr},
      {doPNEZ, "BM-7,N13.75,100.5,12.3", nullptr},
      {7, "12.5,100.25", nullptr},
  };
  for (const auto& C : Cases) {
    std::string Joined = "unchanged";
    const bool Taken = TakePointLine(C.Line, C.DataOrder, Joined);
    EXPECT_EQ(Taken, C.Taken != nullptr) << C.DataOrder << ": " << C.Line;
    if (C.Taken) {
      EXPECT_EQ(Joined, C.Taken) << C.Line;
    }
  }
}

// An id that holds a blank or a comma must come back from the point list as
// one field: unquoted, "Point A" would read as two fields and shift the
// coordinates of every later reader.
TEST(TakePointLine, KeepsAnIdWithBlanksOrCommasOneField) {
  struct TIdCase {
    const char* Line;
    const char* Taken;
    const char* Id;
  } Cases[] = {
      {"\"Point A\",13.75,100.5", "\"Point A\",13.75,100.5", "Point A"},
      {"\"A,1\" 13.75 100.5", "\"A,1\",13.75,100.5", "A,1"},
      {"\"say \"\"hi\"\"\",13.75,100.5", "\"say \"\"hi\"\"\",13.75,100.5", "say \"hi\""},
      {"A\"1,13.75,100.5", "A\"1,13.75,100.5", "A\"1"},  // a quote inside needs nothing
  };
  for (const auto& C : Cases) {
    std::string Joined;
    ASSERT_TRUE(TakePointLine(C.Line, doPNE, Joined)) << C.Line;
    EXPECT_EQ(Joined, C.Taken);
    const TFieldList Fields = SplitFields(Joined, ',');
    ASSERT_EQ(Fields.Count(), 3) << Joined;
    EXPECT_EQ(Fields[0], C.Id);
    EXPECT_EQ(Fields[1], "13.75");
  }
}

TEST(ImportPointText, TakesTheFittingLinesAndCountsTheOthers) {
  const TPointImport Import = ImportPointText(
      "Lat,Lon\r\n"
      "12.5,100.25\r\n"
      "\r\n"
      "13 45 30.5,100 30 15\r\n"
      "   \n"
      "-33.9,18.4",
      doNE);
  ASSERT_TRUE(Import.Valid());
  EXPECT_EQ(Import.Lines, (TPointLines{"12.5,100.25", "-33.9,18.4"}));
  EXPECT_EQ(Import.NotTaken, 2);  // the title and the degrees-minutes-seconds line
  EXPECT_EQ(Import.FirstNotTaken, 1);
}

TEST(ImportPointText, ValidWhateverTheLastLineHolds) {
  const TPointImport Import = ImportPointText("A,1,2\nB,3,4\nend of file\n\n", doPNE);
  EXPECT_TRUE(Import.Valid());
  EXPECT_EQ(Import.Lines.size(), 2u);
  EXPECT_EQ(Import.NotTaken, 1);
  EXPECT_EQ(Import.FirstNotTaken, 3);
}

TEST(ImportPointText, NotValidWithoutAUsableLine) {
  for (const char* Text : {"", "\r\n\r\n", "Lat,Lon\n", "1,2\n3,4\n"}) {
    const TPointImport Import = ImportPointText(Text, doNEZ);
    EXPECT_FALSE(Import.Valid()) << Text;
    EXPECT_TRUE(Import.Lines.empty());
  }
  const TPointImport Import = ImportPointText("1,2\n\n3,4\n", doNEZ);
  EXPECT_EQ(Import.NotTaken, 2);
  EXPECT_EQ(Import.FirstNotTaken, 1);
}

TEST(ImportPointText, KeepsEightBitFieldsByteForByte) {
  const std::string Utf8Id = "Bangk\xC3\xB6k";  // UTF-8
  const std::string Latin1Id = "Pa\xEF";        // a Latin-1 byte, no valid UTF-8
  const TPointImport Import =
      ImportPointText(Utf8Id + ",13.75,100.5,1\n" + Latin1Id + "\t-1.5\t2.5\t3\n", doPNEZ);
  EXPECT_EQ(Import.Lines, (TPointLines{Utf8Id + ",13.75,100.5,1", Latin1Id + ",-1.5,2.5,3"}));
}

TEST(ImportPointFile, ReadsTheFileAndFailsOnAMissingOne) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("points.txt");
  WriteBytes(Name, "P1 10 20 30\r\nP2 11 21 31\r\n");
  EXPECT_EQ(ImportPointFile(Name, doPNEZ).Lines, (TPointLines{"P1,10,20,30", "P2,11,21,31"}));
  try {
    ImportPointFile(Dir.filePath("missing.txt"), doNE);
    FAIL() << "no error";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message(), "Unable to open file \"" + Dir.filePath("missing.txt").toStdString() + "\"");
  }
}

TEST(SaveResultFile, WritesCommaOrTabLinesEndedByCrLf) {
  QTemporaryDir Dir;
  const TPointLines Lines = {"13.75,100.5,-27.1234", "A1,13.75,100.5,12.3, -5.1234,  17.423",
                             "\"Point A\",1,2, 5.5000", "\"A,1\",1,2", "\"say \"\"a,\"\"\",1,2",
                             "A\"b,1,2"};
  const QString Csv = Dir.filePath("out.csv");
  SaveResultFile(Csv, Lines, false);
  EXPECT_EQ(ReadBytes(Csv),
            "13.75,100.5,-27.1234\r\n"
            "A1,13.75,100.5,12.3, -5.1234,  17.423\r\n"
            "\"Point A\",1,2, 5.5000\r\n"
            "\"A,1\",1,2\r\n"
            "\"say \"\"a,\"\"\",1,2\r\n"
            "A\"b,1,2\r\n");
  const QString Txt = Dir.filePath("out.txt");
  SaveResultFile(Txt, Lines, true);
  EXPECT_EQ(ReadBytes(Txt),
            "13.75\t100.5\t-27.1234\r\n"
            "A1\t13.75\t100.5\t12.3\t -5.1234\t  17.423\r\n"
            "\"Point A\"\t1\t2\t 5.5000\r\n"
            "\"A,1\"\t1\t2\r\n"  // the id keeps its comma
            "\"say \"\"a,\"\"\"\t1\t2\r\n"
            "A\"b\t1\t2\r\n");  // a quote inside an unquoted id opens nothing
}

TEST(SaveResultFile, EmptyListGivesAnEmptyFileAndTruncates) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("out.csv");
  WriteBytes(Name, "old content\r\n");
  SaveResultFile(Name, {}, false);
  EXPECT_EQ(ReadBytes(Name), "");
}

TEST(SaveResultFile, FailsWithAnInOutErrorWhenTheFolderIsMissing) {
  QTemporaryDir Dir;
  EXPECT_THROW(SaveResultFile(Dir.filePath("no/such/folder/out.csv"), {"1,2"}, false), EInOutError);
}

// A write that fails halfway (here: the file-size limit, as on a full disk)
// must leave the existing file as it was and leave no temporary file behind.
TEST(SaveResultFile, AFailedWriteLeavesTheOldFileUntouched) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("out.csv");
  WriteBytes(Name, "old content\r\n");
  const TPointLines Lines(100000, "13.75,100.5,-27.1234");

  rlimit Old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  bool Failed = false;
  try {
    SaveResultFile(Name, Lines, false);
  } catch (const EInOutError& E) {
    Failed = !E.Message().empty();
  }
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);

  EXPECT_TRUE(Failed);
  EXPECT_EQ(ReadBytes(Name), "old content\r\n");
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"out.csv"});
}

// ---- The open and save commands of the main window ---------------------

// The window with its dialogs answered by the test: the open dialog gives
// OpenName, the import-format dialog picks item FormatItem and leaves with
// Import (or Cancel), the save dialog gives SaveName with filter SaveFilter.
class PointFileCommands : public ::testing::Test {
protected:
  TfrmMain& W = SharedMainWindow();
  QTemporaryDir Dir;
  QString OpenName;
  int FormatItem = 0;
  bool PressImport = true;
  QString SaveName;
  int SaveFilter = 1;
  QStringList Messages;
  QStringList Errors;
  int FormatRuns = 0;
  int SaveRuns = 0;

  void SetUp() override {
    if (!frmSpecFormat) frmSpecFormat = new TfrmSpecFormat();
    TDialogHooks& Hooks = DialogHooks();
    Hooks.Message = [this](const QString& T) { Messages << T; };
    Hooks.ErrorDialog = [this](const QString& T) {
      Errors << T;
      return true;
    };
    Hooks.OpenFileName = [this](const TFileDialogOptions& O) {
      EXPECT_EQ(O.Title, "Open existing text file");
      return OpenName;
    };
    Hooks.ImportFormat = [this](QDialog& D) {
      ++FormatRuns;
      auto& Format = static_cast<TfrmSpecFormat&>(D);
      Format.cmbDataOrder->setCurrentIndex(FormatItem);
      QTest::mouseClick(PressImport ? Format.cmdImport : Format.cmdCancel, Qt::LeftButton);
    };
    Hooks.SaveFileName = [this](const TFileDialogOptions& O) {
      ++SaveRuns;
      EXPECT_EQ(O.Title, "Save text file as");
      EXPECT_TRUE(O.AskOverwrite);
      O.FilterIndex = SaveFilter;
      return SaveName;
    };
    W.cmbGeoidModel->setCurrentIndex(1);
    W.stbMain->SetPanelText(1, QString());
  }
  void TearDown() override { ResetDialogHooks(); }

  QString File(const QString& Name, const std::string& Bytes) {
    const QString Path = Dir.filePath(Name);
    WriteBytes(Path, Bytes);
    return Path;
  }
  // Imports Path as item FormatItem through the menu command.
  void Import(const QString& Path, int Item) {
    OpenName = Path;
    FormatItem = Item;
    W.mnuFileOpen->trigger();
  }
  void Save(const QString& Path, int Filter) {
    SaveName = Path;
    SaveFilter = Filter;
    QTest::mouseClick(W.tbtSaveAs, Qt::LeftButton);
  }
  QString Cell(int Col, int Row) const { return W.FGrid->Cells(Col, Row); }
};

// Answers the next file dialog the way a user does: types Path into its
// file-name box and presses Enter (an empty Path presses Esc).
void TypeIntoNextFileDialog(const QString& Path) {
  auto Answer = std::make_shared<std::function<void()>>();
  *Answer = [Path, Answer] {
    auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!Dialog) {
      QTimer::singleShot(20, *Answer);
      return;
    }
    if (Path.isEmpty()) {
      QTest::keyClick(Dialog, Qt::Key_Escape);
      return;
    }
    auto* Name = Dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(Name, nullptr);
    Name->clear();
    // The box must have the focus, as under the user's hands: without it the
    // dialog writes the name of the file it highlights into the box.
    QApplication::setActiveWindow(Dialog);
    Name->setFocus();
    QTest::keyClicks(Name, Path);
    QTest::keyClick(Name, Qt::Key_Return);
  };
  QTimer::singleShot(0, *Answer);
}

struct TRoundTrip {
  int Item;  // in the import-format dialog
  int32_t DataOrder;
  std::string FileText;
  std::vector<std::string> Own;  // the points' own fields as imported
  bool HasHeight;
};

// Import, Compute with EGM2008 and both export formats for a file of each
// data order: the saved lines are the imported fields byte for byte, then N
// and H in their fixed widths.
TEST_F(PointFileCommands, ImportComputeAndExportEachDataOrder) {
  const TRoundTrip Cases[] = {
      {0, doNE, "13.75,100.5\r\n-33.9 18.4\r\n", {"13.75,100.5", "-33.9,18.4"}, false},
      {1, doNEZ, "13.75\t100.5\t12.3\n-33.9 18.4 1500\n", {"13.75,100.5,12.3", "-33.9,18.4,1500"}, true},
      {2, doPNE, "\"Point A\",13.75,100.5\nBangk\xC3\xB6k,-33.9,18.4", {"\"Point A\",13.75,100.5", "Bangk\xC3\xB6k,-33.9,18.4"}, false},
      {3, doPNEZ, "BM-7 13.75 100.5 12.3\r\nPa\xEF,-33.9,18.4,1500\r\n", {"BM-7,13.75,100.5,12.3", "Pa\xEF,-33.9,18.4,1500"}, true},
  };
  for (const TRoundTrip& C : Cases) {
    SCOPED_TRACE(C.Item);
    const QString Path = File("points.txt", C.FileText);
    Import(Path, C.Item);
    ASSERT_TRUE(W.FFileValid);
    EXPECT_EQ(W.FLines, C.Own);
    EXPECT_EQ(W.FDataOrder, C.DataOrder);
    EXPECT_EQ(W.FGrid->DataOrder, C.DataOrder);
    EXPECT_EQ(W.FGrid->RowCount(), 4);
    EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Path);
    EXPECT_TRUE(W.cmdPrev->isEnabled() && W.cmdNext->isEnabled());
    EXPECT_EQ(W.FPointsLoaded, 1);
    EXPECT_EQ(W.txtLat->text(), "13.75");
    EXPECT_EQ(W.txtLong->text(), "100.5");

    QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
    std::string Csv, Tabs;
    for (size_t i = 0; i < C.Own.size(); ++i) {
      const TFieldList F = SplitFields(C.Own[i], ',');
      const int First = C.DataOrder == doPNE || C.DataOrder == doPNEZ ? 1 : 0;
      const double N = W.ComputeEGM2008At(ParseFloat(F[First]), ParseFloat(F[First + 1]));
      std::string Line = C.Own[i] + "," + FormatFixed(N, 4, 8);
      if (C.HasHeight) Line += "," + FormatFixed(ParseFloat(F[First + 2]) - N, 3, 8);
      Csv += Line + "\r\n";
      for (char& Ch : Line)
        if (Ch == ',') Ch = '\t';
      Tabs += Line + "\r\n";
    }
    Save(Dir.filePath("result.csv"), 1);
    EXPECT_EQ(ReadBytes(Dir.filePath("result.csv")), Csv);
    Save(Dir.filePath("result.txt"), 2);
    EXPECT_EQ(ReadBytes(Dir.filePath("result.txt")), Tabs);
    const QString Saved = "File : " + Dir.filePath("result.txt") + " has been saved successfully.";
    EXPECT_EQ(Messages.last(), Saved);
    EXPECT_EQ(W.stbMain->PanelText(1), Saved);
  }
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
}

TEST_F(PointFileCommands, SavingBeforeComputeWritesTheImportedFieldsOnly) {
  Import(File("points.csv", "Lat,Lon\n13.75 , 100.5\n"), 0);
  Messages.clear();
  Save(Dir.filePath("out.csv"), 1);
  EXPECT_EQ(ReadBytes(Dir.filePath("out.csv")), "13.75,100.5\r\n");
}

TEST_F(PointFileCommands, ReportsHowManyLinesWereNotTakenAndTheFirst) {
  Import(File("points.txt", "Lat Lon\n12.5 100.25\n\n13 45 30.5,100 30 15\n-1 2\n"), 0);
  EXPECT_EQ(W.FLines, (TPointLines{"12.5,100.25", "-1,2"}));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], "2 line(s) of the file were not imported. The first of them is line 1.");
  EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Dir.filePath("points.txt"));
}

// A file without a usable line empties the point list and nothing else: the
// grid, the order and the status bar keep the earlier import.
TEST_F(PointFileCommands, AFileWithoutAPointChangesNothingButTheList) {
  const QString Good = File("good.txt", "1 2\n3 4\n");
  Import(Good, 0);
  for (const std::string& Text : {std::string(), std::string("Lat,Lon\n1 2 3\n")}) {
    Messages.clear();
    Import(File("bad.txt", Text), 3);
    EXPECT_TRUE(W.FLines.empty());
    EXPECT_FALSE(W.FFileValid);
    EXPECT_EQ(W.FDataOrder, doNE);
    EXPECT_EQ(Cell(1, 3), "3");
    EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Good);
    EXPECT_EQ(Messages.size(), Text.empty() ? 0 : 1);
  }
  Save(Dir.filePath("out.csv"), 1);
  EXPECT_EQ(SaveRuns, 0);
  EXPECT_FALSE(QFile::exists(Dir.filePath("out.csv")));
}

TEST_F(PointFileCommands, CancelInEitherDialog) {
  const QString Good = File("good.txt", "1 2\n3 4\n");
  Import(Good, 0);
  // The open dialog: the list is emptied, the grid still shows the points.
  Import(QString(), 0);
  EXPECT_TRUE(W.FLines.empty());
  EXPECT_FALSE(W.FFileValid);
  EXPECT_EQ(Cell(1, 3), "3");
  EXPECT_EQ(FormatRuns, 1);
  Save(Dir.filePath("out.csv"), 1);
  EXPECT_EQ(SaveRuns, 0);

  // The import-format dialog: the grid's data cells are emptied as well.
  Import(Good, 0);
  PressImport = false;
  Import(Good, 0);
  EXPECT_TRUE(W.FLines.empty());
  EXPECT_FALSE(W.FFileValid);
  EXPECT_EQ(W.FGrid->RowCount(), 4);
  EXPECT_EQ(Cell(1, 3), "");
  EXPECT_EQ(Cell(1, 0), "Latitude");
  EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Good);
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(PointFileCommands, AFileThatCannotBeOpenedEndsInTheErrorDialog) {
  Import(Dir.filePath("missing.txt"), 0);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains("Unable to open file")) << Errors[0].toStdString();
  EXPECT_EQ(FormatRuns, 0);
  EXPECT_FALSE(W.FFileValid);
}

TEST_F(PointFileCommands, AFailedSaveShowsTheErrorAndKeepsTheStatus) {
  const QString Good = File("good.txt", "1 2\n");
  Import(Good, 0);
  Save(Dir.filePath("no/such/folder/out.csv"), 1);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith("File handling error occurred. Details: EInOutError/")) << Messages[0].toStdString();
  EXPECT_GT(Messages[0].size(), QString("File handling error occurred. Details: EInOutError/").size());
  EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Good);
  EXPECT_TRUE(W.FFileValid);
}

}  // namespace

namespace {

// The line ends of the file and a byte-order mark in front of it, through
// File > Open with the real open dialog.
TEST_F(PointFileCommands, CrOnlyLineEndsAndAByteOrderMarkThroughTheOpenDialog) {
  DialogHooks().OpenFileName = nullptr;
  const struct {
    std::string Text;
    int Item;
    TPointLines Lines;
  } Cases[] = {
      {"P1 10 20 30\rP2 11 21 31\r", 3, {"P1,10,20,30", "P2,11,21,31"}},
      {"1 2\r\n3 4\n5 6\r7 8", 0, {"1,2", "3,4", "5,6", "7,8"}},
      {"\xEF\xBB\xBF" "A1,10,20\r\nA2,11,21\r\n", 2, {"A1,10,20", "A2,11,21"}},
  };
  for (const auto& C : Cases) {
    const QString Path = File("points.txt", C.Text);
    TypeIntoNextFileDialog(Path);
    FormatItem = C.Item;
    W.mnuFileOpen->trigger();
    EXPECT_EQ(W.FLines, C.Lines) << testing::PrintToString(C.Text);
    EXPECT_EQ(W.stbMain->PanelText(1).toStdString(), ("Opened file : " + Path).toStdString());
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
}

}  // namespace
