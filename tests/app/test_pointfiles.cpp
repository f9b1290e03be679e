// The import's line rules for the four data orders and the result-file
// writer, without a window; then the main window's open and save commands
// that use them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <map>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "app/pointfiles.h"
#include "core/errors.h"
#include "core/filedescriptor.h"
#include "tests/app/dialog_log.h"
#include "tests/app/file_dialog_user.h"
#include "tests/app/grid_cells.h"
#include "tests/app/point_lists.h"
#include "tests/app/shared_main_window.h"
#include "tests/app/small_disk.h"
#include "tests/app/test_files.h"
#include "tests/process_memory.h"

namespace {

using TPointLines = std::vector<std::string>;

struct TLineCase {
  int32_t DataOrder;
  const char* Line;
  const char* Taken;  // the point-list line, or nullptr when not taken
};

TEST(TakeLine, FollowsTheFieldCountAndNumberRulesOfEachOrder) {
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
      // Only what Compute accepts: a latitude within -90..90, finite
      // numbers, texts the point entry reads as an angle.
      {doNE, "90,0", "90,0"},
      {doNE, "-90,720", "-90,720"},  // longitudes stay free
      {doNE, "-1e1,-1e5", "-1e1,-1e5"},
      {doNE, "90.000001,0", nullptr},
      {doNE, "-91,0", nullptr},
      {doNE, "1e5,0", nullptr},
      {doNE, "nan,0", nullptr},
      {doNE, "0,inf", nullptr},
      {doNE, "0,1e999", nullptr},      // beyond the 64-bit range
      {doNEZ, "0,0,nan", nullptr},
      {doNEZ, "0,0,1e309", nullptr},
      {doNE, "1e-5,0", nullptr},       // the latitude edit refuses "1e-5"
      {doNE, "0,2.5e-3", nullptr},
      {doNE, ".,0", nullptr},          // no digit: no angle
      {doPNEZ, "P,1,2,3e-2", nullptr},
      {doNE, "\" 4\",5", nullptr},      // a quoted number with a blank
      // An empty id, or one that begins like a byte-order mark, goes in
      // quotes, so that a saved file reads back with it.
      {doPNE, "\"\",1,2", "\"\",1,2"},
      {doPNE, "\xEF\xBB\xBFid 1 2", "\"\xEF\xBB\xBFid\",1,2"},
  };
  for (const auto& C : Cases) {
    TPointList List(C.DataOrder);
    const bool Taken = List.TakeLine(C.Line);
    EXPECT_EQ(Taken, C.Taken != nullptr) << C.DataOrder << ": " << C.Line;
    EXPECT_EQ(List.size(), Taken ? 1u : 0u);
    if (C.Taken && Taken) {
      EXPECT_EQ(List.Line(0), C.Taken) << C.Line;
    }
  }
}

// An id that holds a blank or a comma must come back from the point list as
// one field: unquoted, "Point A" would read as two fields and shift the
// coordinates of every later reader.
TEST(TakeLine, KeepsAnIdWithBlanksOrCommasOneField) {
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
    TPointList List(doPNE);
    ASSERT_TRUE(List.TakeLine(C.Line)) << C.Line;
    const std::string Joined = List.Line(0);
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
  EXPECT_EQ(LinesOf(Import.Points), (TPointLines{"12.5,100.25", "-33.9,18.4"}));
  EXPECT_EQ(Import.NotTaken, 1);  // the degrees-minutes-seconds line; the title is none
  EXPECT_EQ(Import.FirstNotTaken, 4);
}

TEST(ImportPointText, ValidWhateverTheLastLineHolds) {
  const TPointImport Import = ImportPointText("A,1,2\nB,3,4\nend of file\n\n", doPNE);
  EXPECT_TRUE(Import.Valid());
  EXPECT_EQ(Import.Points.size(), 2u);
  EXPECT_EQ(Import.NotTaken, 1);
  EXPECT_EQ(Import.FirstNotTaken, 3);
}

TEST(ImportPointText, NotValidWithoutAUsableLine) {
  for (const char* Text : {"", "\r\n\r\n", "Lat,Lon\n", "1,2\n3,4\n"}) {
    const TPointImport Import = ImportPointText(Text, doNEZ);
    EXPECT_FALSE(Import.Valid()) << Text;
    EXPECT_TRUE(Import.Points.empty());
  }
  const TPointImport Import = ImportPointText("1,2\n\n3,4\n", doNEZ);
  EXPECT_EQ(Import.NotTaken, 2);
  EXPECT_EQ(Import.FirstNotTaken, 1);
}

// Only a first line without a digit is a title, skipped silently; any other
// first line that gives no point is counted and reported like the rest.
TEST(ImportPointText, OnlyAFirstLineWithoutADigitIsATitle) {
  const struct {
    std::string Text;
    int32_t DataOrder;
    std::size_t Points;
    int64_t NotTaken, FirstNotTaken;
  } Cases[] = {
      {"Lat,Lon,h\n12.5,100.25\n", doNE, 1, 0, 0},
      {"id north east height\nP1 12.5 100.25 10\n", doPNEZ, 1, 0, 0},
      {"\"Latitude (deg)\" \"Longitude (deg)\"\n12.5 100.25\n", doNE, 1, 0, 0},
      {"Lat_WGS84 Lon_WGS84\n12.5 100.25\n", doNE, 1, 1, 1},
      {"45.1\xC2\xB0,10.2\xC2\xB0\n12.5,100.25\n", doNE, 1, 1, 1},  // degree signs
      {"45.1;10.2\n46.2;11.3\n47.3;12.4\n", doNE, 0, 3, 1},
      {"12.5 100.25\nLat,Lon\n", doNE, 1, 1, 2},  // a title only in the first line
  };
  for (const auto& C : Cases) {
    const TPointImport Import = ImportPointText(C.Text, C.DataOrder);
    EXPECT_EQ(Import.Points.size(), C.Points) << C.Text;
    EXPECT_EQ(Import.NotTaken, C.NotTaken) << C.Text;
    EXPECT_EQ(Import.FirstNotTaken, C.FirstNotTaken) << C.Text;
  }
}

TEST(ImportPointText, KeepsEightBitFieldsByteForByte) {
  const std::string Utf8Id = "Bangk\xC3\xB6k";  // UTF-8
  const std::string Latin1Id = "Pa\xEF";        // a Latin-1 byte, no valid UTF-8
  const TPointImport Import =
      ImportPointText(Utf8Id + ",13.75,100.5,1\n" + Latin1Id + "\t-1.5\t2.5\t3\n", doPNEZ);
  EXPECT_EQ(LinesOf(Import.Points), (TPointLines{Utf8Id + ",13.75,100.5,1", Latin1Id + ",-1.5,2.5,3"}));
}

// The bytes that saving has always written, for each data order, before and
// after Compute, with commas and with tabs: the point's fields as imported
// (an id in quotes when it holds a blank or a comma or starts with a
// quote), N in "%8.4f" and H in "%8.3f", CR LF after every line.
TEST(SaveResultFile, WritesTheSameBytesAsEverForEachDataOrder) {
  const struct {
    int32_t DataOrder;
    TPointLines File;  // lines of the imported file
    std::vector<double> N;
    std::string Imported, Computed, ComputedTabs;
  } Cases[] = {
      {doNE, {"13.75 100.5", "-33.9,18.4"}, {-27.1234, 5.5},
       "13.75,100.5\r\n-33.9,18.4\r\n",
       "13.75,100.5,-27.1234\r\n-33.9,18.4,  5.5000\r\n",
       "13.75\t100.5\t-27.1234\r\n-33.9\t18.4\t  5.5000\r\n"},
      {doPNE, {"\"Point A\" 1 2", "\"A,1\",1,2", "\"say \"\"a,\"\"\",1,2", "A\"b,1,2"}, {5.5, -5.1234, 0, 1e-5},
       "\"Point A\",1,2\r\n\"A,1\",1,2\r\n\"say \"\"a,\"\"\",1,2\r\nA\"b,1,2\r\n",
       "\"Point A\",1,2,  5.5000\r\n\"A,1\",1,2, -5.1234\r\n\"say \"\"a,\"\"\",1,2,  0.0000\r\nA\"b,1,2,  0.0000\r\n",
       // the id keeps its comma; a quote inside an unquoted id opens nothing
       "\"Point A\"\t1\t2\t  5.5000\r\n\"A,1\"\t1\t2\t -5.1234\r\n\"say \"\"a,\"\"\"\t1\t2\t  0.0000\r\nA\"b\t1\t2\t  0.0000\r\n"},
      {doPNEZ, {"A1\t13.75\t100.5\t12.3"}, {-5.1234},
       "A1,13.75,100.5,12.3\r\n",
       "A1,13.75,100.5,12.3, -5.1234,  17.423\r\n",
       "A1\t13.75\t100.5\t12.3\t -5.1234\t  17.423\r\n"},
      {doNEZ, {"10,20,30", "-1.5,-2.5,-1e3"}, {5.5, -107.25},
       "10,20,30\r\n-1.5,-2.5,-1e3\r\n",
       "10,20,30,  5.5000,  24.500\r\n-1.5,-2.5,-1e3,-107.2500,-892.750\r\n",
       "10\t20\t30\t  5.5000\t  24.500\r\n-1.5\t-2.5\t-1e3\t-107.2500\t-892.750\r\n"},
  };
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("out.csv");
  for (const auto& C : Cases) {
    TPointList Points = PointListOf(C.DataOrder, C.File);
    SaveResultFile(Name, Points, false);
    EXPECT_EQ(ReadBytes(Name), C.Imported);
    Points.SetUndulations(C.N);
    SaveResultFile(Name, Points, false);
    EXPECT_EQ(ReadBytes(Name), C.Computed);
    SaveResultFile(Name, Points, true);
    EXPECT_EQ(ReadBytes(Name), C.ComputedTabs);
    // A second Compute replaces N and H.
    Points.SetUndulations(C.N);
    SaveResultFile(Name, Points, false);
    EXPECT_EQ(ReadBytes(Name), C.Computed);
  }
}

TEST(SaveResultFile, EmptyListGivesAnEmptyFileAndTruncates) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("out.csv");
  WriteBytes(Name, "old content\r\n");
  SaveResultFile(Name, TPointList(doNE), false);
  EXPECT_EQ(ReadBytes(Name), "");
}

// A write that fails halfway (here: the file-size limit, as on a full disk)
// must leave the existing file as it was and leave no temporary file behind.
TEST(SaveResultFile, AFailedWriteLeavesTheOldFileUntouched) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("out.csv");
  WriteBytes(Name, "old content\r\n");
  std::string Text;
  for (int k = 0; k < 100000; ++k) Text += "13.75,100.5\n";
  const TPointList Lines = ImportPointText(Text, doNE).Points;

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

// The ways out of the import-format dialog.
enum class TLeave { Import, Cancel, Escape, CloseBox };

// The window with its dialogs answered by the test: the open dialog gives
// OpenName, the import-format dialog picks item FormatItem and is left by
// Leave, the save dialog gives SaveName with filter SaveFilter.
class PointFileCommands : public ::testing::Test {
protected:
  TfrmMain& W = SharedMainWindow();
  const TDialogChoicesKept KeptChoices{W};
  QTemporaryDir Dir;
  QString OpenName;
  int FormatItem = 0;
  TLeave Leave = TLeave::Import;
  QString SaveName;
  int SaveFilter = 1;
  QStringList Messages;
  QStringList Errors;
  int FormatRuns = 0;
  int SaveRuns = 0;
  QString Preview;  // what the import-format dialog showed last

  void SetUp() override {
    if (!frmSpecFormat) frmSpecFormat = new TfrmSpecFormat();
    TDialogHooks& Hooks = DialogHooks();
    Hooks.Message = [this](const QString& T) { Messages << T; };
    LogErrorDialogs(Errors);
    Hooks.OpenFileName = [this](const TFileDialogOptions& O) {
      EXPECT_EQ(O.Title, "Open existing text file");
      return OpenName;
    };
    Hooks.ImportFormat = [this](QDialog& D) {
      ++FormatRuns;
      auto& Format = static_cast<TfrmSpecFormat&>(D);
      Preview = Format.Memo1->Text();
      Format.cmbDataOrder->setCurrentIndex(FormatItem);
      switch (Leave) {
        case TLeave::Import: QTest::mouseClick(Format.cmdImport, Qt::LeftButton); break;
        case TLeave::Cancel: QTest::mouseClick(Format.cmdCancel, Qt::LeftButton); break;
        case TLeave::Escape: QTest::keyClick(&Format, Qt::Key_Escape); break;
        case TLeave::CloseBox: Format.close(); break;
      }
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
  QString Cell(int Col, int Row) const { return GridCell(*W.FGrid, Col, Row); }
};

// Answers the next file dialog the way a user does: types Path into its
// file-name box and presses Enter (an empty Path presses Esc). Over an
// existing file the dialog asks first, within the Enter key's handling, and
// the user says yes.
void TypeIntoNextFileDialog(const QString& Path) {
  WhenAFileDialogOpens([Path](QFileDialog& Dialog) {
    if (Path.isEmpty()) {
      QTest::keyClick(&Dialog, Qt::Key_Escape);
      return;
    }
    TypeIntoNameEdit(Dialog, Path);
    QTimer::singleShot(20, &Dialog, [&Dialog] { AnswerQuestion(Dialog, QMessageBox::Yes, nullptr, 100); });
    QTest::keyClick(NameEdit(Dialog), Qt::Key_Return);
  });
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
    EXPECT_EQ(LinesOf(W.FLines), C.Own);
    EXPECT_EQ(W.FGrid->DataOrder, C.DataOrder);
    EXPECT_EQ(GridRowCount(*W.FGrid), 4);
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
      if (C.HasHeight) Line += ',' + FormatFixed(ParseFloat(F[First + 2]) - N, 3, 8);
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

// Lines that hold fields but give no point are reported, with the first of
// them; a first line without a digit is the file's title, skipped silently
// at every import.
TEST_F(PointFileCommands, ReportsHowManyLinesWereNotTakenAndTheFirst) {
  const struct {
    std::string Text;
    TPointLines Lines;
    QStringList Messages;
  } Cases[] = {
      {"Lat Lon\n12.5 100.25\n\n13 45 30.5,100 30 15\n-1 2\n", {"12.5,100.25", "-1,2"},
       {"1 line(s) of the file were not imported. The first of them is line 4."}},
      {"Lat,Lon,H\r\n12.5,100.25\r\n-1,2\r\n", {"12.5,100.25", "-1,2"}, {}},
      {"\xEF\xBB\xBF\"Latitude (deg)\" \"Longitude (deg)\"\n12.5 100.25\n", {"12.5,100.25"}, {}},
      {"12.5 100.25\nLat,Lon\n", {"12.5,100.25"},
       {"1 line(s) of the file were not imported. The first of them is line 2."}},
      // A first line with a digit in it is a point that was not taken.
      {"Lat,Lon,99\n12.5 100.25\n", {"12.5,100.25"},
       {"1 line(s) of the file were not imported. The first of them is line 1."}},
      {"Lat_WGS84 Lon_WGS84\n12.5 100.25\n", {"12.5,100.25"},
       {"1 line(s) of the file were not imported. The first of them is line 1."}},
      {"45.1\xC2\xB0,10.2\xC2\xB0\n12.5 100.25\n", {"12.5,100.25"},
       {"1 line(s) of the file were not imported. The first of them is line 1."}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    for (int Run = 0; Run < 2; ++Run) {
      Import(File("points.txt", C.Text), 0);
      EXPECT_EQ(LinesOf(W.FLines), C.Lines);
      EXPECT_EQ(Messages, C.Messages);
      EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Dir.filePath("points.txt"));
      Messages.clear();
    }
  }
}

// A point id in 8-bit characters shows in the grid as the import-format
// dialog's preview shows it: a file that is UTF-8 as UTF-8, any other with
// each byte as one Latin-1 character. The saved file holds the bytes as read.
TEST_F(PointFileCommands, AnEightBitIdShowsInTheGridAsInThePreview) {
  const QString Ete = QString::fromUtf8("\xC3\xA9t\xC3\xA9");
  const struct {
    std::string Text;
    QStringList Ids;
  } Cases[] = {
      {"\xE9t\xE9 10 20\r\n", {Ete}},                          // Latin-1
      {"\xC3\xA9t\xC3\xA9 10 20\r\n", {Ete}},                  // UTF-8
      {"\xC3\xA9t\xC3\xA9 10 20\r\n\xE9t\xE9 11 21\r\n",        // no UTF-8 as a whole
       {QString::fromUtf8("\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9"), Ete}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Text));
    Import(File("points.txt", C.Text), 2);
    const QStringList Shown = Preview.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(Shown.size(), C.Ids.size());
    for (int k = 0; k < C.Ids.size(); ++k) {
      EXPECT_EQ(Cell(0, k + 2), C.Ids[k]);
      EXPECT_EQ(Cell(0, k + 2), Shown[k].section(' ', 0, 0));
    }
    Save(Dir.filePath("out.csv"), 1);
    std::string Expected = C.Text;
    std::replace(Expected.begin(), Expected.end(), ' ', ',');
    EXPECT_EQ(ReadBytes(Dir.filePath("out.csv")), Expected);
  }
}

// One huge line of many fields is refused by its field count before any
// field is made: the import adds about the file's size (the bytes read),
// not many times it, and reports the line as any other.
TEST_F(PointFileCommands, AHugeLineOfFieldsCostsAboutTheFileSize) {
  constexpr std::size_t Size = 64 << 20;
  std::string Line;
  Line.reserve(Size + 8);
  while (Line.size() < Size) Line += "12.5,";
  const QString Path = File("line.txt", Line);
  std::string().swap(Line);
  const double Before = StatusMegabytes("VmRSS");
  ResetPeakMemory();
  Import(Path, 0);
  const double Added = StatusMegabytes("VmHWM") - Before;
  EXPECT_EQ(Messages, QStringList{"No point was found in file : " + Path +
                                  "\n1 line(s) of the file were not imported. The first of them is line 1."});
  EXPECT_LT(Added, 2.0 * Size / (1 << 20));
}

// After Compute, a cancelled open (in the open dialog, or in the
// import-format dialog by any way but Import, also after earlier imports)
// or a file without a usable point changes nothing: the list with its
// results, the grid, the order and the status bar stay, and saving still
// writes the results.
TEST_F(PointFileCommands, ACancelledOpenOrAFileWithoutAPointChangesNothing) {
  const QString Good = File("good.txt", "1 2\n3 4\n");
  const QString Other = File("other.txt", "P1 5 6 7\n");
  Import(Good, 0);
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
  const TPointLines Computed = LinesOf(W.FLines);
  ASSERT_EQ(SplitFields(Computed[1], ',').Count(), 3);
  const QString N = Cell(4, 3);
  ASSERT_FALSE(N.isEmpty());
  W.txtLat->setText("10");
  Messages.clear();

  const struct {
    QString Path;       // empty: Cancel in the open dialog
    TLeave Leave;       // the way out of the import-format dialog
    QString Message;    // what the user is told, if anything
  } Cases[] = {
      {QString(), TLeave::Import, QString()},
      {Other, TLeave::CloseBox, QString()},
      {Other, TLeave::Escape, QString()},
      {Other, TLeave::Cancel, QString()},
      {Other, TLeave::CloseBox, QString()},
      {File("empty.txt", ""), TLeave::Import, "No point was found in file : " + Dir.filePath("empty.txt")},
      {File("bad.txt", "Lat,Lon\n1 2 3\n95 10\n"), TLeave::Import,
       "No point was found in file : " + Dir.filePath("bad.txt") +
           "\n2 line(s) of the file were not imported. The first of them is line 2."},
      {File("semicolons.txt", "45.1;10.2;5\n46.2;11.3;6\n47.3;12.4;7\n"), TLeave::Import,
       "No point was found in file : " + Dir.filePath("semicolons.txt") +
           "\n3 line(s) of the file were not imported. The first of them is line 1."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path.toStdString());
    Leave = C.Leave;
    Import(C.Path, 3);
    EXPECT_EQ(LinesOf(W.FLines), Computed);
    EXPECT_TRUE(W.FFileValid);
    EXPECT_EQ(W.FGrid->DataOrder, doNE);
    EXPECT_EQ(Cell(1, 3), "3");
    EXPECT_EQ(Cell(4, 3), N);
    EXPECT_EQ(W.txtLat->text(), "10");
    EXPECT_EQ(W.stbMain->PanelText(1), "Opened file : " + Good);
    EXPECT_EQ(Messages, C.Message.isEmpty() ? QStringList() : QStringList{C.Message});
    Messages.clear();
  }
  Save(Dir.filePath("out.csv"), 1);
  EXPECT_EQ(SaveRuns, 1);
  EXPECT_EQ(ReadBytes(Dir.filePath("out.csv")), Computed[0] + "\r\n" + Computed[1] + "\r\n");
}

// Every line the import takes is one that Compute then computes: lines with
// a latitude beyond 90 degrees, a number that is not finite or a text the
// point entry would refuse are left out and counted; longitudes stay free.
TEST_F(PointFileCommands, TakesOnlyPointsThatComputeAccepts) {
  Import(File("points.txt", "1e-5 10\n91 0\n-95.5 0\nnan 0\n0 inf\n10 -200\n-90 540\n"), 0);
  EXPECT_EQ(LinesOf(W.FLines), (TPointLines{"10,-200", "-90,540"}));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], "5 line(s) of the file were not imported. The first of them is line 1.");
  EXPECT_EQ(W.txtLat->text(), "10");
  Messages.clear();
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
  EXPECT_EQ(SplitFields(W.FLines.Line(1), ',').Count(), 3);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
}

// Imported west longitudes and longitudes beyond a turn are marked at their
// place east of Greenwich, and Compute gives each the N of that place.
TEST_F(PointFileCommands, ImportedWestAndHugeLongitudesAreMarkedAndComputed) {
  W.InitView();
  Import(File("points.txt", "40 -100\n-33.5 99999999999999999999\n"), 0);
  ASSERT_TRUE(W.FFileValid);
  EXPECT_TRUE(CrossDrawnAt(W, 260, 40));
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
  EXPECT_EQ(LinesOf(W.FLines), (TPointLines{"40,-100," + FormatFixed(W.ComputeEGM2008At(40, -100), 4, 8),
                                            "-33.5,99999999999999999999," +
                                                FormatFixed(W.ComputeEGM2008At(-33.5, 280), 4, 8)}));
  QTest::mouseClick(W.cmdNext, Qt::LeftButton);
  EXPECT_TRUE(CrossDrawnAt(W, 280, -33.5f));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
}

// A point id of a megabyte: the grid draws only its start, the saved file
// holds it whole.
TEST_F(PointFileCommands, AVeryLongIdIsSavedWhole) {
  const std::string Id(1 << 20, 'i');
  Import(File("long.txt", Id + " 10 20\nB 11 21\n"), 2);
  ASSERT_EQ(W.FLines.size(), 2u);
  EXPECT_EQ(W.FGrid->model()->index(0, 0).data().toString().size(), static_cast<qsizetype>(TVardelGrid::MaxDrawnChars));
  W.FGrid->viewport()->repaint();
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
  Save(Dir.filePath("out.csv"), 1);
  const std::string Saved = ReadBytes(Dir.filePath("out.csv"));
  EXPECT_EQ(Saved.substr(0, Id.size() + 7), Id + ",10,20,");
  const std::size_t FirstEnd = Saved.find("\r\n");
  EXPECT_EQ(SplitFields(std::string_view(Saved).substr(0, FirstEnd), ',').Count(), 4);
  EXPECT_EQ(Saved.substr(FirstEnd + 2, 8), "B,11,21,");
}

TEST_F(PointFileCommands, AFileThatCannotBeOpenedEndsInTheErrorDialog) {
  Import(File("good.txt", "1 2\n"), 0);
  Import(Dir.filePath("missing.txt"), 0);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains("Unable to open file")) << Errors[0].toStdString();
  EXPECT_EQ(FormatRuns, 1);
  EXPECT_TRUE(W.FFileValid);
  EXPECT_EQ(LinesOf(W.FLines), TPointLines{"1,2"});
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
    EXPECT_EQ(LinesOf(W.FLines), C.Lines) << testing::PrintToString(C.Text);
    EXPECT_EQ(W.stbMain->PanelText(1).toStdString(), ("Opened file : " + Path).toStdString());
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
}

}  // namespace

namespace {

// Saving onto a full disk through Save as with the real dialog: the error is
// shown, the file that was there keeps its bytes and no temporary file stays
// behind, whether the disk was full from the start or fills halfway.
TEST_F(PointFileCommands, AFullDiskShowsTheErrorAndKeepsTheOldFile) {
  TSmallDisk Disk;
  if (!Disk.Mounted) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  const QString Old = Disk.Path + "/old.csv";
  WriteBytes(Old, "old content\r\n");
  // Results of more than the old file's one block: they fit neither beside
  // it nor in its place.
  const auto Points = [](int Count) {
    std::string Lines;
    for (int k = 0; k < Count; ++k) Lines += 'P' + std::to_string(k) + " 10 20 30\n";
    return Lines;
  };
  const struct {
    std::string Points;
    bool FillFirst;
  } Cases[] = {{Points(300), true}, {Points(5000), false}};
  DialogHooks().SaveFileName = nullptr;
  for (const auto& C : Cases) {
    QFile::remove(Disk.Path + "/filler");
    if (C.FillFirst) Disk.Fill();
    Import(File("points.txt", C.Points), 3);
    QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
    Messages.clear();
    W.stbMain->SetPanelText(1, "before");
    TypeIntoNextFileDialog(Old);
    W.mnuFileSaveas->trigger();
    EXPECT_EQ(Messages, QStringList{"File handling error occurred. Details: EInOutError/No space left on device"});
    EXPECT_EQ(ReadBytes(Old), "old content\r\n");
    QStringList Left = QDir(Disk.Path).entryList(QDir::Files | QDir::Hidden);
    Left.removeAll("filler");
    EXPECT_EQ(Left, QStringList{"old.csv"});
    EXPECT_EQ(W.stbMain->PanelText(1), "before");
  }
  // With room again the same save succeeds.
  QFile::remove(Disk.Path + "/filler");
  Import(File("points.txt", "A 1 2 3\n"), 3);
  Messages.clear();
  TypeIntoNextFileDialog(Old);
  W.mnuFileSaveas->trigger();
  EXPECT_EQ(ReadBytes(Old), "A,1,2,3\r\n");
  EXPECT_EQ(Messages, QStringList{"File : " + Old + " has been saved successfully."});
}

// The ordinary user whose rights the tests below take: nobody.
constexpr uid_t Nobody = 65534;

// Runs Action with the file-system rights of an ordinary user and group
// (the tests run as root, which every folder lets in).
template <class TAction>
void AsOrdinaryUser(uid_t User, gid_t Group, TAction Action) {
  ::setfsgid(Group);
  ::setfsuid(User);
  Action();
  ::setfsuid(0);
  ::setfsgid(0);
}

// A writable file in a folder the user cannot write: no temporary file can
// be made there, so the file is written in place. A file the user cannot
// write, or a new file in that folder, still fails.
TEST_F(PointFileCommands, AWritableFileInALockedFolderIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
  const QString Folder = Dir.filePath("locked");
  ASSERT_TRUE(QDir().mkpath(Folder));
  ASSERT_EQ(::chmod(QFile::encodeName(Folder).constData(), 0755), 0);
  const QString Mine = Folder + "/mine.csv";
  const QString Theirs = Folder + "/theirs.csv";
  WriteBytes(Mine, "old\r\n");
  WriteBytes(Theirs, "old\r\n");
  ASSERT_EQ(::chown(QFile::encodeName(Mine).constData(), Nobody, Nobody), 0);
  Import(File("points.txt", "1 2\n"), 0);
  Messages.clear();
  AsOrdinaryUser(Nobody, Nobody, [&] {
    Save(Mine, 1);
    Save(Theirs, 1);
    Save(Folder + "/new.csv", 1);
  });
  EXPECT_EQ(ReadBytes(Mine), "1,2\r\n");
  EXPECT_EQ(ReadBytes(Theirs), "old\r\n");
  EXPECT_FALSE(QFile::exists(Folder + "/new.csv"));
  const QString Denied = "File handling error occurred. Details: EInOutError/Permission denied";
  EXPECT_EQ(Messages, (QStringList{"File : " + Mine + " has been saved successfully.", Denied, Denied}));
  EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A file the user may not write is not replaced, even in a folder of the
// user's own where the new file could be made.
TEST_F(PointFileCommands, AFileTheUserMayNotWriteIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
  const QString Folder = Dir.filePath("own");
  ASSERT_TRUE(QDir().mkpath(Folder));
  ASSERT_EQ(::chown(QFile::encodeName(Folder).constData(), Nobody, Nobody), 0);
  const QString Theirs = Folder + "/theirs.csv";
  WriteBytes(Theirs, "old\r\n");
  Import(File("points.txt", "1 2\n"), 0);
  Messages.clear();
  AsOrdinaryUser(Nobody, Nobody, [&] { Save(Theirs, 1); });
  EXPECT_EQ(Messages, QStringList{"File handling error occurred. Details: EInOutError/Permission denied"});
  EXPECT_EQ(ReadBytes(Theirs), "old\r\n");
  EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden), QStringList{"theirs.csv"});
}

// The same file on a full disk: the new results do not fit, so the error is
// shown and the old file keeps every byte. With room again, shorter results
// leave nothing of the longer old file behind.
TEST_F(PointFileCommands, AFileWrittenInPlaceSurvivesAFullDisk) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TSmallDisk Disk;
  if (!Disk.Mounted) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  const QString Folder = Disk.Path + "/locked";
  ASSERT_TRUE(QDir().mkpath(Folder));
  ASSERT_EQ(::chmod(QFile::encodeName(Folder).constData(), 0755), 0);
  const QString Old = Folder + "/old.csv";
  const std::string OldBytes = "old content, longer than the next results\r\n";
  WriteBytes(Old, OldBytes);
  ASSERT_EQ(::chown(QFile::encodeName(Old).constData(), Nobody, Nobody), 0);
  std::string Many;  // about 130 KB saved, twice what the disk holds
  for (int k = 0; k < 10000; ++k) {
    Many += 'P';
    Many += std::to_string(k);
    Many += " 10 20\n";
  }
  Import(File("many.txt", Many), 2);
  Messages.clear();
  AsOrdinaryUser(Nobody, Nobody, [&] { Save(Old, 1); });
  EXPECT_EQ(Messages, QStringList{"File handling error occurred. Details: EInOutError/No space left on device"});
  const std::string Kept = ReadBytes(Old);
  EXPECT_TRUE(Kept == OldBytes) << "the old file now holds " << Kept.size() << " bytes";

  Import(File("one.txt", "A 1 2\n"), 2);
  Messages.clear();
  AsOrdinaryUser(Nobody, Nobody, [&] { Save(Old, 1); });
  EXPECT_EQ(Messages, QStringList{"File : " + Old + " has been saved successfully."});
  EXPECT_EQ(ReadBytes(Old), "A,1,2\r\n");
  EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.csv"});
}

}  // namespace

namespace {

// The extended attributes of a file, its access lists among them: name and
// value.
using TAttributes = std::map<std::string, std::string>;

// What a save keeps of a file besides its bytes; Type 0 where there is no
// file.
struct TFileKind {
  mode_t Type = 0;
  uid_t Owner = 0;
  gid_t Group = 0;
  mode_t Mode = 0;
  nlink_t Links = 0;
  dev_t Device = 0;
  TAttributes Attributes;
  bool operator==(const TFileKind&) const = default;
};

void PrintTo(const TFileKind& K, std::ostream* Out) {
  *Out << "type " << std::oct << K.Type << " owner " << std::dec << K.Owner << ':' << K.Group << " mode " << std::oct
       << K.Mode << std::dec << " links " << K.Links << " device " << K.Device << " attributes";
  for (const auto& [Name, Value] : K.Attributes) *Out << ' ' << Name << '=' << testing::PrintToString(Value);
}

// The extended attributes of the file at Name, or of the link itself where
// FollowLinks is false.
TAttributes AttributesOf(const QByteArray& Name, bool FollowLinks) {
  const auto List = FollowLinks ? ::listxattr : ::llistxattr;
  const auto Get = FollowLinks ? ::getxattr : ::lgetxattr;
  std::string Names(65536, '\0');
  const ssize_t Listed = List(Name.constData(), Names.data(), Names.size());
  TAttributes Attributes;
  for (ssize_t From = 0; From < Listed; From += static_cast<ssize_t>(std::strlen(Names.c_str() + From)) + 1) {
    std::string Value(65536, '\0');
    const ssize_t Size = Get(Name.constData(), Names.c_str() + From, Value.data(), Value.size());
    Attributes[Names.c_str() + From] = Value.substr(0, static_cast<std::size_t>(std::max<ssize_t>(Size, 0)));
  }
  return Attributes;
}

// The kind of the file at Path, or of the link itself where FollowLinks is
// false.
TFileKind KindOf(const QString& Path, bool FollowLinks) {
  struct stat S;
  const QByteArray Name = QFile::encodeName(Path);
  if ((FollowLinks ? ::stat(Name.constData(), &S) : ::lstat(Name.constData(), &S)) != 0) return {};
  return {S.st_mode & S_IFMT, S.st_uid, S.st_gid, S.st_mode & 07777, S.st_nlink, S.st_rdev,
          AttributesOf(Name, FollowLinks)};
}

// An access list as the system keeps it in an extended attribute: the
// owner's, the owning group's and the others' rights, and those of one more
// user, which the mask lets through.
std::string AccessList(mode_t Owner, uid_t User, mode_t UserRights, mode_t Group, mode_t Others) {
  std::string List;
  const auto Add = [&List](auto Value) { List.append(reinterpret_cast<const char*>(&Value), sizeof Value); };
  Add(posix_acl_xattr_header{POSIX_ACL_XATTR_VERSION});
  const auto Entry = [&](std::uint16_t Tag, mode_t Rights, std::uint32_t Id) {
    Add(posix_acl_xattr_entry{Tag, static_cast<std::uint16_t>(Rights), Id});
  };
  constexpr auto Undefined = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);
  Entry(ACL_USER_OBJ, Owner, Undefined);
  Entry(ACL_USER, UserRights, User);
  Entry(ACL_GROUP_OBJ, Group, Undefined);
  Entry(ACL_MASK, UserRights | Group, Undefined);
  Entry(ACL_OTHER, Others, Undefined);
  return List;
}

void SetAttribute(const QString& Path, const char* Name, const std::string& Value) {
  ASSERT_EQ(::lsetxattr(QFile::encodeName(Path).constData(), Name, Value.data(), Value.size(), 0), 0)
      << Name << ": " << std::strerror(errno);
}

// Sets or clears the append-only flag of the folder (which only takes new
// entries then).
void SetAppendOnly(const QString& Folder, bool AppendOnly) {
  const TFileDescriptor Open(::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY));
  int Flags = 0;
  ASSERT_EQ(::ioctl(Open.Get(), FS_IOC_GETFLAGS, &Flags), 0);
  Flags = AppendOnly ? Flags | FS_APPEND_FL : Flags & ~FS_APPEND_FL;
  ASSERT_EQ(::ioctl(Open.Get(), FS_IOC_SETFLAGS, &Flags), 0);
}

// The disk of a case: the plain one of the tests' temporary folder, or a
// file system of its own.
enum class TDisk { Plain, Tmpfs, Ramfs, Full, NoFreeFile, RoomForOneCopy };

// A file system for Disk; mounted over a folder of its own unless Disk is
// Plain.
std::unique_ptr<TSmallDisk> MountFor(TDisk Disk) {
  switch (Disk) {
    case TDisk::Plain: return nullptr;
    case TDisk::Tmpfs: return std::make_unique<TSmallDisk>("tmpfs", "size=1m");
    case TDisk::Ramfs: return std::make_unique<TSmallDisk>("ramfs", "");
    case TDisk::Full: return std::make_unique<TSmallDisk>("tmpfs", "size=64k");
    case TDisk::NoFreeFile: return std::make_unique<TSmallDisk>("tmpfs", "size=1m,nr_inodes=64");
    case TDisk::RoomForOneCopy: return std::make_unique<TSmallDisk>("tmpfs", "size=16k");
  }
  return nullptr;
}

enum class TReadBack { TheResults, Nothing };

struct TSaver {
  uid_t User;
  gid_t Group;
};
constexpr TSaver Root{0, 0};
constexpr TSaver NobodyUser{Nobody, Nobody};
constexpr gid_t Users = 100;
constexpr uid_t SomeoneElse = 1000;

// Save as with Target typed into the real dialog by Saver: the window says
// that it saved the file, or shows the system's reason Error.
void ExpectSaveAs(TfrmMain& W, QStringList& Messages, TSaver Saver, const QString& Target, const char* Error) {
  Messages.clear();
  AsOrdinaryUser(Saver.User, Saver.Group, [&] {
    TypeIntoNextFileDialog(Target);
    W.mnuFileSaveas->trigger();
  });
  EXPECT_EQ(Messages, QStringList{Error ? QString("File handling error occurred. Details: EInOutError/") + Error
                                        : "File : " + Target + " has been saved successfully."});
}

// Makes a file of Bytes at Path with an owner, group and mode.
void MakeFile(const QString& Path, const std::string& Bytes, uid_t Owner, gid_t Group, mode_t Mode) {
  WriteBytes(Path, Bytes);
  const QByteArray Name = QFile::encodeName(Path);
  ASSERT_EQ(::chown(Name.constData(), Owner, Group), 0);
  ASSERT_EQ(::chmod(Name.constData(), Mode), 0);
}

void SetFolder(const QString& Folder, gid_t Group, mode_t Mode) {
  const QByteArray Name = QFile::encodeName(Folder);
  ASSERT_EQ(::chown(Name.constData(), 0, Group), 0);
  ASSERT_EQ(::chmod(Name.constData(), Mode), 0);
}

// Makes a symbolic link at Path to Linked, owned by Owner.
void MakeLink(const QString& Path, const char* Linked, uid_t Owner) {
  const QByteArray Name = QFile::encodeName(Path);
  ASSERT_EQ(::symlink(Linked, Name.constData()), 0);
  ASSERT_EQ(::lchown(Name.constData(), Owner, Owner), 0);
}

// A save through Save as, with the path typed into the real dialog, leaves
// the file what it was: its type, owner, group, permissions, links and
// extended attributes, with the results as its content. A new file (also the
// one a dangling link names) gets the owner of the one who saves and the
// permissions that the file-creation mask allows. Where the save fails (no
// room on the disk; a link that another user left in a shared folder),
// nothing changes. No temporary file stays behind.
TEST_F(PointFileCommands, ASaveLeavesTheFileWhatItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make devices, mount disks and act as other users";
  const std::string OldBytes = "old\r\n";
  const std::string LongOldBytes(12000, 'o');  // longer than the results, in three blocks
  const struct {
    const char* What;
    TDisk Disk;
    TSaver Saver;
    // Makes target.csv, what it links to and the folder's rights in Folder,
    // which root owns with 0755.
    std::function<void(const QString& Folder)> Make;
    const char* Inspected;  // the file that holds the content afterwards
    TReadBack ReadBack;
    const char* Error;  // the system's reason where the save fails
  } Cases[] = {
      {"a new file", TDisk::Plain, Root, [](const QString&) {}, "target.csv", TReadBack::TheResults, nullptr},
      {"a file of the user's", TDisk::Plain, Root,
       [&](const QString& F) { MakeFile(F + "/target.csv", OldBytes, 0, 0, 0640); }, "target.csv",
       TReadBack::TheResults, nullptr},
      {"a file of another owner", TDisk::Plain, Root,
       [&](const QString& F) { MakeFile(F + "/target.csv", OldBytes, Nobody, Nobody, 0644); }, "target.csv",
       TReadBack::TheResults, nullptr},
      {"another member's file in a shared group folder", TDisk::Plain, {Nobody, Users},
       [&](const QString& F) {
         SetFolder(F, Users, 02775);
         MakeFile(F + "/target.csv", OldBytes, SomeoneElse, Users, 0664);
       },
       "target.csv", TReadBack::TheResults, nullptr},
      {"a file with a second hard link", TDisk::Plain, Root,
       [&](const QString& F) {
         MakeFile(F + "/target.csv", OldBytes, 0, 0, 0644);
         ASSERT_EQ(::link(QFile::encodeName(F + "/target.csv"), QFile::encodeName(F + "/other.csv")), 0);
       },
       "other.csv", TReadBack::TheResults, nullptr},
      {"a dangling symbolic link", TDisk::Plain, Root,
       [](const QString& F) { MakeLink(F + "/target.csv", "named.csv", 0); }, "named.csv", TReadBack::TheResults,
       nullptr},
      {"a symbolic link to a file", TDisk::Plain, Root,
       [&](const QString& F) {
         MakeFile(F + "/named.csv", OldBytes, Nobody, Nobody, 0604);
         MakeLink(F + "/target.csv", "named.csv", 0);
       },
       "named.csv", TReadBack::TheResults, nullptr},
      {"another owner's link in a shared sticky folder", TDisk::Plain, Root,
       [&](const QString& F) {
         SetFolder(F, 0, 01777);
         ASSERT_TRUE(QDir().mkdir(F + "/private", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
         MakeFile(F + "/private/secret.csv", OldBytes, 0, 0, 0600);
         MakeLink(F + "/target.csv", "private/secret.csv", SomeoneElse);
       },
       "private/secret.csv", TReadBack::TheResults, "Permission denied"},
      {"another owner's dangling link in a shared sticky folder", TDisk::Plain, Root,
       [](const QString& F) {
         SetFolder(F, 0, 01777);
         MakeLink(F + "/target.csv", "named.csv", SomeoneElse);
       },
       "named.csv", TReadBack::TheResults, "Permission denied"},
      {"the user's own link in a shared sticky folder", TDisk::Plain, NobodyUser,
       [&](const QString& F) {
         SetFolder(F, 0, 01777);
         MakeFile(F + "/named.csv", OldBytes, Nobody, Nobody, 0644);
         MakeLink(F + "/target.csv", "named.csv", Nobody);
       },
       "named.csv", TReadBack::TheResults, nullptr},
      {"the folder owner's link in a shared sticky folder", TDisk::Plain, NobodyUser,
       [&](const QString& F) {
         SetFolder(F, 0, 01777);
         MakeFile(F + "/named.csv", OldBytes, Nobody, Nobody, 0644);
         MakeLink(F + "/target.csv", "named.csv", 0);
       },
       "named.csv", TReadBack::TheResults, nullptr},
      // Only a folder that all may write is shared: one that only its group
      // may write lets a link of anyone's be followed, sticky or not.
      {"another owner's link in a sticky folder that only its group may write", TDisk::Plain, NobodyUser,
       [&](const QString& F) {
         SetFolder(F, Users, 01775);
         MakeFile(F + "/named.csv", OldBytes, Nobody, Nobody, 0644);
         MakeLink(F + "/target.csv", "named.csv", SomeoneElse);
       },
       "named.csv", TReadBack::TheResults, nullptr},
      {"a character device", TDisk::Plain, Root,
       [](const QString& F) { ASSERT_EQ(::mknod(QFile::encodeName(F + "/target.csv"), S_IFCHR | 0666, makedev(1, 3)), 0); },
       "target.csv", TReadBack::Nothing, nullptr},
      {"a writable file in a read-only folder on a tmpfs", TDisk::Tmpfs, NobodyUser,
       [&](const QString& F) { MakeFile(F + "/target.csv", LongOldBytes, Nobody, Nobody, 0644); }, "target.csv",
       TReadBack::TheResults, nullptr},
      {"a writable file in a read-only folder on a ramfs (no fallocate)", TDisk::Ramfs, NobodyUser,
       [&](const QString& F) { MakeFile(F + "/target.csv", LongOldBytes, Nobody, Nobody, 0644); }, "target.csv",
       TReadBack::TheResults, nullptr},
      {"a shorter file on a ramfs", TDisk::Ramfs, NobodyUser,
       [&](const QString& F) { MakeFile(F + "/target.csv", OldBytes, Nobody, Nobody, 0644); }, "target.csv",
       TReadBack::TheResults, nullptr},
      {"a file with an access list and an attribute of its user's", TDisk::Plain, NobodyUser,
       [&](const QString& F) {
         SetFolder(F, 0, 0777);
         MakeFile(F + "/target.csv", OldBytes, Nobody, Nobody, 0600);
         SetAttribute(F + "/target.csv", "system.posix_acl_access", AccessList(06, SomeoneElse, 06, 0, 0));
         SetAttribute(F + "/target.csv", "user.survey", "block 7");
       },
       "target.csv", TReadBack::TheResults, nullptr},
      {"a file without an access list in a folder with a default one", TDisk::Plain, Root,
       [&](const QString& F) {
         MakeFile(F + "/target.csv", OldBytes, 0, 0, 0600);
         SetAttribute(F, "system.posix_acl_default", AccessList(07, SomeoneElse, 07, 05, 05));
       },
       "target.csv", TReadBack::TheResults, nullptr},
      {"a file mounted on its name", TDisk::Plain, Root,
       [&](const QString& F) {
         MakeFile(F + "/mounted.csv", OldBytes, Nobody, Nobody, 0644);
         MakeFile(F + "/target.csv", LongOldBytes, 0, 0, 0644);
         ASSERT_EQ(::mount(QFile::encodeName(F + "/mounted.csv"), QFile::encodeName(F + "/target.csv"), nullptr, MS_BIND,
                           nullptr), 0);
       },
       "mounted.csv", TReadBack::TheResults, nullptr},
      {"a file in an append-only folder", TDisk::Plain, Root,
       [&](const QString& F) {
         MakeFile(F + "/target.csv", OldBytes, Nobody, Nobody, 0644);
         SetAppendOnly(F, true);
       },
       "target.csv", TReadBack::TheResults, nullptr},
      {"a file on a full disk", TDisk::Full, Root,
       [&](const QString& F) { MakeFile(F + "/target.csv", OldBytes, 0, 0, 0640); }, "target.csv",
       TReadBack::TheResults, "No space left on device"},
      {"a file on a disk without a free file", TDisk::NoFreeFile, Root,
       [&](const QString& F) { MakeFile(F + "/target.csv", OldBytes, 0, 0, 0640); }, "target.csv",
       TReadBack::TheResults, nullptr},
      {"a file on a disk with room for one copy", TDisk::RoomForOneCopy, Root,
       [&](const QString& F) { MakeFile(F + "/target.csv", LongOldBytes, 0, 0, 0640); }, "target.csv",
       TReadBack::TheResults, nullptr},
  };
  std::string Points;  // about 9 KB of results: more than two blocks
  for (int k = 0; k < 300; ++k) Points += "P" + std::to_string(k) + " 10 20 30\n";
  Import(File("points.txt", Points), 3);
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
  const QString Results = Dir.filePath("results.csv");
  Save(Results, 1);
  const std::string ResultBytes = ReadBytes(Results);
  ASSERT_GT(ResultBytes.size(), 8192u);

  const mode_t OldMask = ::umask(027);
  DialogHooks().SaveFileName = nullptr;
  ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::unique_ptr<TSmallDisk> Disk = MountFor(C.Disk);
    if (Disk && !Disk->Mounted) GTEST_SKIP() << "no file system of its own can be mounted here";
    const QString Folder = (Disk ? Disk->Path : Dir.path() + "/" + C.What) + "/folder";
    ASSERT_TRUE(QDir().mkpath(Folder));
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(Folder).path()).constData(), 0755), 0);
    SetFolder(Folder, 0, 0755);
    const QString Target = Folder + "/target.csv";
    C.Make(Folder);
    if (C.Disk == TDisk::Full) Disk->Fill();
    if (C.Disk == TDisk::NoFreeFile) Disk->UseUpFiles();
    const QString Inspected = Folder + "/" + C.Inspected;
    const TFileKind SavedNameBefore = KindOf(Target, false);
    const TFileKind Before = KindOf(Inspected, true);
    const std::string BytesBefore = ReadBytes(Inspected);
    ExpectSaveAs(W, Messages, C.Saver, Target, C.Error);
    const std::string Expected = C.Error ? BytesBefore : C.ReadBack == TReadBack::TheResults ? ResultBytes : "";
    EXPECT_TRUE(ReadBytes(Inspected) == Expected) << "holds " << ReadBytes(Inspected).size() << " bytes";
    const TFileKind NewFile{S_IFREG, C.Saver.User, C.Saver.Group, 0640, 1, 0, {}};
    EXPECT_EQ(KindOf(Inspected, true), Before.Type || C.Error ? Before : NewFile);
    EXPECT_EQ(KindOf(Target, false), SavedNameBefore.Type || C.Error ? SavedNameBefore : NewFile);
    EXPECT_EQ(QDir(Folder).entryList(QDir::Hidden | QDir::System | QDir::Files).filter(".ondavis-save"), QStringList{});
    // What the case mounted or locked goes again, so that the folder can be
    // removed.
    ::umount2(QFile::encodeName(Target).constData(), MNT_DETACH | UMOUNT_NOFOLLOW);
    if (C.Disk == TDisk::Plain) SetAppendOnly(Folder, false);
  }
  ::umask(OldMask);
}

// A pipe is written to its reader, not replaced: the reader gets what a
// file would hold. A reader that leaves early, or none at all, gives the
// system's reason, and the program goes on.
TEST_F(PointFileCommands, APipeIsWrittenToItsReader) {
  std::string Points;  // about 90 KB saved: more than a pipe holds
  for (int k = 0; k < 10000; ++k) Points += "P" + std::to_string(k) + " 10 20\n";
  Import(File("points.txt", Points), 2);
  Save(Dir.filePath("results.csv"), 1);
  const std::string ResultBytes = ReadBytes(Dir.filePath("results.csv"));
  ASSERT_GT(ResultBytes.size(), 65536u);
  const QString Pipe = Dir.filePath("pipe.csv");
  const QByteArray PipeName = QFile::encodeName(Pipe);
  ASSERT_EQ(::mkfifo(PipeName.constData(), 0644), 0);
  const struct {
    const char* What;
    std::size_t Reads;  // bytes the reader takes before it leaves; 0: no reader
    const char* Message;
  } Cases[] = {
      {"a reader of everything", SIZE_MAX, nullptr},
      {"a reader that leaves after a byte", 1, "Broken pipe"},
      {"no reader", 0, "No such device or address"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // The reader has the pipe open before the save opens it, and takes what
    // comes until the writer closes it or it has had enough.
    std::string Read;
    std::thread Reader;
    if (C.Reads > 0) {
      const int End = ::open(PipeName.constData(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(End, 0);
      Reader = std::thread([&Read, &C, End] {
        const TFileDescriptor Closed(End);
        pollfd Waiting{End, POLLIN, 0};
        char Block[4096];
        while (Read.size() < C.Reads && ::poll(&Waiting, 1, -1) > 0) {
          const ssize_t Got = ::read(End, Block, std::min(sizeof Block, C.Reads - Read.size()));
          if (Got == 0) break;
          if (Got > 0) Read.append(Block, static_cast<std::size_t>(Got));
        }
      });
    }
    Messages.clear();
    Save(Pipe, 1);
    if (Reader.joinable()) Reader.join();
    if (C.Message) {
      EXPECT_EQ(Messages, QStringList{QString("File handling error occurred. Details: EInOutError/") + C.Message});
    } else {
      EXPECT_EQ(Messages, QStringList{"File : " + Pipe + " has been saved successfully."});
      EXPECT_TRUE(Read == ResultBytes) << "the reader got " << Read.size() << " bytes";
    }
    EXPECT_EQ(KindOf(Pipe, false).Type, static_cast<mode_t>(S_IFIFO));
  }
}

// One of the kernel's settings under /proc/sys, set while the test runs and
// put back as it was when the test ends, also where an assertion ends it
// early. Old is empty where the setting cannot be read.
struct TKernelSetting {
  const char* Path;
  std::string Old;

  explicit TKernelSetting(const char* Path) : Path(Path) {
    const TFileDescriptor Open(::open(Path, O_RDONLY | O_CLOEXEC));
    char Value[32];
    const ssize_t Got = Open.Get() < 0 ? -1 : ::read(Open.Get(), Value, sizeof Value);
    if (Got > 0) Old.assign(Value, static_cast<std::size_t>(Got));
    while (!Old.empty() && Old.back() == '\n') Old.pop_back();
  }
  ~TKernelSetting() {
    if (!Old.empty()) Set(Old);
  }
  TKernelSetting(const TKernelSetting&) = delete;
  TKernelSetting& operator=(const TKernelSetting&) = delete;

  bool Set(const std::string& Value) const {
    const TFileDescriptor Open(::open(Path, O_WRONLY | O_CLOEXEC));
    return Open.Get() >= 0 && ::write(Open.Get(), Value.data(), Value.size()) == static_cast<ssize_t>(Value.size());
  }
};

// What a reader of a pipe, open without waiting, finds there now: nothing
// where no writer came or none wrote.
std::string ReadWhatCame(int Reader) {
  std::string Read;
  char Block[4096];
  ssize_t Got;
  while ((Got = ::read(Reader, Block, sizeof Block)) > 0) Read.append(Block, static_cast<std::size_t>(Got));
  EXPECT_TRUE(Got == 0 || errno == EAGAIN) << std::strerror(errno);
  return Read;
}

// A file or a pipe of another user's in a shared folder (sticky, written by
// all, and owned by someone else again) is opened as the kernel's rules for
// such files say: with fs.protected_regular (for files) or
// fs.protected_fifos (for pipes) at 1, not even root may open it to save,
// and the save fails with the file as it was; at 0 the save writes it, and
// it keeps its owner. Each rule is set apart from the other, so that a case
// shows the one that governs its kind. The rules hold for the whole
// machine: this test runs alone, and puts the old settings back at its end.
TEST_F(PointFileCommands, AnotherUsersFileOrPipeInASharedFolderIsOpenedByTheKernelsRules) {
  // Only where it was asked for, by the run that runs it alone.
  if (!std::getenv("ONDAVIS_TEST_SETS_KERNEL_RULES"))
    GTEST_SKIP() << "sets rules of the whole machine: runs alone, with ONDAVIS_TEST_SETS_KERNEL_RULES=1";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set the kernel's rules and act as other users";
  const TKernelSetting ProtectedRegular("/proc/sys/fs/protected_regular");
  const TKernelSetting ProtectedFifos("/proc/sys/fs/protected_fifos");
  if (ProtectedRegular.Old.empty() || ProtectedFifos.Old.empty() || !ProtectedRegular.Set(ProtectedRegular.Old) ||
      !ProtectedFifos.Set(ProtectedFifos.Old))
    GTEST_SKIP() << "the kernel's rules for shared folders cannot be read and set here";
  const std::string OldBytes = "old\r\n";
  const struct {
    const char* What;
    TSaver Saver;
    bool Pipe;  // target.csv is a pipe with a reader, not a file
    const char* Regular;  // fs.protected_regular
    const char* Fifos;    // fs.protected_fifos
    const char* Error;    // the system's reason where the save fails
  } Cases[] = {
      {"a file under the rule for files", Root, false, "1", "0", "Permission denied"},
      {"a pipe under the rule for pipes", Root, true, "0", "1", "Permission denied"},
      {"a file under the rule for pipes only", Root, false, "0", "1", nullptr},
      {"a pipe under the rule for files only", Root, true, "1", "0", nullptr},
      {"a file saved by an ordinary user under the rule for pipes only", NobodyUser, false, "0", "1", nullptr},
  };
  // Results small enough for the pipe to hold them all.
  Import(File("points.txt", "P1 10 20 30\nP2 11 21 31\n"), 3);
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
  const QString Results = Dir.filePath("results.csv");
  Save(Results, 1);
  const std::string ResultBytes = ReadBytes(Results);
  ASSERT_EQ(std::count(ResultBytes.begin(), ResultBytes.end(), '\n'), 2);

  DialogHooks().SaveFileName = nullptr;
  ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const QString Folder = Dir.path() + "/" + C.What + "/folder";
    ASSERT_TRUE(QDir().mkpath(Folder));
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(Folder).path()).constData(), 0755), 0);
    SetFolder(Folder, 0, 01777);
    const QString Target = Folder + "/target.csv";
    const QByteArray TargetName = QFile::encodeName(Target);
    // The reader has the pipe open before the save, which otherwise fails
    // for want of one (ENXIO) whatever the rules say.
    TFileDescriptor Reader(-1);
    if (C.Pipe) {
      ASSERT_EQ(::mkfifo(TargetName.constData(), 0666), 0);
      ASSERT_EQ(::chown(TargetName.constData(), SomeoneElse, SomeoneElse), 0);
      ASSERT_EQ(::chmod(TargetName.constData(), 0666), 0);
      Reader = TFileDescriptor(::open(TargetName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
      ASSERT_GE(Reader.Get(), 0);
    } else {
      MakeFile(Target, OldBytes, SomeoneElse, SomeoneElse, 0666);
    }
    struct stat Before;
    ASSERT_EQ(::lstat(TargetName.constData(), &Before), 0);
    const TFileKind KindBefore = KindOf(Target, false);
    ASSERT_TRUE(ProtectedRegular.Set(C.Regular));
    ASSERT_TRUE(ProtectedFifos.Set(C.Fifos));
    ExpectSaveAs(W, Messages, C.Saver, Target, C.Error);
    const std::string Written = C.Pipe ? ReadWhatCame(Reader.Get()) : ReadBytes(Target);
    EXPECT_TRUE(Written == (C.Error ? (C.Pipe ? "" : OldBytes) : ResultBytes)) << "holds " << Written.size() << " bytes";
    EXPECT_EQ(KindOf(Target, false), KindBefore);
    struct stat After;
    ASSERT_EQ(::lstat(TargetName.constData(), &After), 0);
    if (C.Error) {
      EXPECT_EQ(After.st_ino, Before.st_ino);
    }
    EXPECT_EQ(QDir(Folder).entryList(QDir::Hidden | QDir::System | QDir::Files), QStringList{"target.csv"});
  }
}

}  // namespace
