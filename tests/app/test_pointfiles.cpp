// The import's line rules for the four data orders and the result-file
// writer, without a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <string>
#include <sys/resource.h>

#include "app/pointfiles.h"
#include "core/errors.h"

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
                             "\"Point A\",1,2, 5.5000"};
  const QString Csv = Dir.filePath("out.csv");
  SaveResultFile(Csv, Lines, false);
  EXPECT_EQ(ReadBytes(Csv),
            "13.75,100.5,-27.1234\r\n"
            "A1,13.75,100.5,12.3, -5.1234,  17.423\r\n"
            "\"Point A\",1,2, 5.5000\r\n");
  const QString Txt = Dir.filePath("out.txt");
  SaveResultFile(Txt, Lines, true);
  EXPECT_EQ(ReadBytes(Txt),
            "13.75\t100.5\t-27.1234\r\n"
            "A1\t13.75\t100.5\t12.3\t -5.1234\t  17.423\r\n"
            "\"Point A\"\t1\t2\t 5.5000\r\n");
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

}  // namespace
