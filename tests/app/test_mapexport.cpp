// The JPEG export of the map on the real main window: the file as a JPEG
// reader sees it (size, baseline frame, quality 75 tables, registered
// pixels), the image handed to the encoder (graticule, coastlines on top),
// the map on the screen left as it was, a cancelled dialog, a write that
// fails part way or on a full disk, and the command the way a user meets
// it, through the popup menu and the real save dialog with the path typed
// in, which asks before it replaces a file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/resource.h>

#include "app/main.h"
#include "core/egm2008_full_grid.h"
#include "mapview/mapexport.h"
#include "tests/app/dialog_log.h"
#include "tests/app/file_dialog_user.h"
#include "tests/app/shared_main_window.h"
#include "tests/app/small_disk.h"
#include "tests/app/test_files.h"

namespace {

void AnswerSaveDialogWith(const QString& Path) {
  DialogHooks().SaveFileName = [Path](const TFileDialogOptions&) { return Path; };
}

// The segments of a JPEG file up to its scan: marker -> payload.
std::vector<std::pair<uint8_t, QByteArray>> Segments(const QByteArray& Jpeg) {
  std::vector<std::pair<uint8_t, QByteArray>> List;
  int i = 2;  // after SOI
  while (i + 4 <= Jpeg.size() && static_cast<uint8_t>(Jpeg[i]) == 0xFF) {
    const uint8_t Marker = static_cast<uint8_t>(Jpeg[i + 1]);
    const int Length = (static_cast<uint8_t>(Jpeg[i + 2]) << 8) | static_cast<uint8_t>(Jpeg[i + 3]);
    List.emplace_back(Marker, Jpeg.mid(i + 4, Length - 2));
    if (Marker == 0xDA) break;  // start of scan
    i += 2 + Length;
  }
  return List;
}

// The quantisation table of quality 75 from the example tables of the JPEG
// standard (scaled by 50 %), in the zigzag order a file holds.
std::vector<int> Quality75(const int (&Natural)[64]) {
  static const int Zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  std::vector<int> Table;
  for (int k : Zigzag) Table.push_back(std::clamp((Natural[k] * 50 + 50) / 100, 1, 255));
  return Table;
}
const int Luminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                           14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                           18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                           49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const int Chrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                             24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                             99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                             99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

bool Near(QRgb A, QRgb B, int Tolerance) {
  return std::abs(qRed(A) - qRed(B)) <= Tolerance && std::abs(qGreen(A) - qGreen(B)) <= Tolerance &&
         std::abs(qBlue(A) - qBlue(B)) <= Tolerance;
}

TEST(MapExport, ACancelledDialogChangesNothing) {
  TfrmMain& W = SharedMainWindow();
  QTemporaryDir Folder;
  const QImage Map = W.FMapBitmap->copy();
  bool Asked = false;
  DialogHooks().SaveFileName = [&](const TFileDialogOptions& Options) {
    Asked = true;
    EXPECT_EQ(&Options, &W.SaveDialog2);
    return QString();
  };
  W.mnuPopSaveAs->trigger();
  EXPECT_TRUE(Asked);
  EXPECT_EQ(*W.FMapBitmap, Map);
  EXPECT_TRUE(QDir(Folder.path()).isEmpty());
}

TEST(MapExport, WritesTheWholeMapAsABaselineJpegOfQuality75) {
  TfrmMain& W = SharedMainWindow();
  // Zoomed in: the export is the whole world all the same.
  QTest::mouseClick(W.tbtZoomextent, Qt::LeftButton);
  QTest::mouseClick(W.tbtZoomin, Qt::LeftButton);
  const TView View = W.FView;
  const QImage Back = W.FBackBitmap->copy();
  QTemporaryDir Folder;
  const QString Path = Folder.filePath(QStringLiteral("world.jpg"));
  WriteBytes(Path, "an older file");
  AnswerSaveDialogWith(Path);
  W.mnuPopSaveAs->trigger();

  const QByteArray Jpeg = QByteArray::fromStdString(ReadBytes(Path));
  ASSERT_GT(Jpeg.size(), 100000) << "the older file is replaced";
  ASSERT_EQ(Jpeg.left(2), QByteArray("\xFF\xD8"));
  bool Baseline = false, Jfif = false;
  std::vector<std::vector<int>> Tables(2);
  for (const auto& [Marker, Data] : Segments(Jpeg)) {
    EXPECT_NE(Marker, 0xC2) << "progressive";
    if (Marker == 0xE0) Jfif = Data.startsWith(QByteArray("JFIF\0", 5));
    if (Marker == 0xC0) {
      Baseline = true;
      EXPECT_EQ(static_cast<uint8_t>(Data[0]), 8);  // bits per component
      EXPECT_EQ((static_cast<uint8_t>(Data[1]) << 8) | static_cast<uint8_t>(Data[2]), 4321);
      EXPECT_EQ((static_cast<uint8_t>(Data[3]) << 8) | static_cast<uint8_t>(Data[4]), 8640);
      EXPECT_EQ(static_cast<uint8_t>(Data[5]), 3);  // components
    }
    if (Marker == 0xDB)
      for (int i = 0; i + 65 <= Data.size(); i += 65) {
        const int Id = Data[i] & 0x0F;
        ASSERT_LT(Id, 2);
        for (int k = 0; k < 64; ++k) Tables[Id].push_back(static_cast<uint8_t>(Data[i + 1 + k]));
      }
  }
  EXPECT_TRUE(Baseline && Jfif);
  EXPECT_EQ(Tables[0], Quality75(Luminance));
  EXPECT_EQ(Tables[1], Quality75(Chrominance));

  // What the encoder was handed: the whole map with the export's graticule
  // and coastlines, no marker.
  const QImage Map = W.MapExportImage();
  ASSERT_EQ(Map.size(), W.FMapBitmap->size());
  const QImage& Geoid = *W.FGeoidBitmap;
  const int B = W.FEGM2008->NBuffer;
  const QRgb Blue = qRgb(0, 0, 255), Black = qRgb(0, 0, 0);
  // Open ocean at 230 E, 40 S: the colour of its grid node.
  EXPECT_EQ(Map.pixel(5520, 3120), Geoid.pixel(B + 5520, B + 3120));
  // The meridian of 15 E (x = 360) in the South Atlantic, 2 pixels wide.
  EXPECT_EQ(Map.pixel(359, 3120), Blue);
  EXPECT_EQ(Map.pixel(360, 3120), Blue);
  EXPECT_NE(Map.pixel(358, 3120), Blue);
  EXPECT_NE(Map.pixel(361, 3120), Blue);
  // The parallel of 45 S (y = 3240), and no meridian at 7.5 E.
  EXPECT_EQ(Map.pixel(5520, 3240), Blue);
  EXPECT_NE(Map.pixel(180, 3120), Blue);
  // Where Africa's and Europe's coasts cross that meridian, they lie on top.
  int BlackOnMeridian = 0;
  for (int y = 0; y < Map.height(); ++y) BlackOnMeridian += Map.pixel(360, y) == Black;
  EXPECT_GT(BlackOnMeridian, 6);

  // The file as a reader sees it, within the error of the encoding.
  QImageReader Reader(Path);
  EXPECT_EQ(Reader.size(), Map.size());
  QImageReader::setAllocationLimit(512);  // megabytes: the whole map
  const QImage Decoded = Reader.read();
  ASSERT_FALSE(Decoded.isNull());
  EXPECT_TRUE(Near(Decoded.pixel(5520, 3120), Map.pixel(5520, 3120), 8));
  // The 2-pixel meridian, smeared by the encoding, is still far bluer and
  // less red than the ocean 8 pixels off.
  const QRgb Line = Decoded.pixel(360, 3120), Ocean = Decoded.pixel(352, 3120);
  EXPECT_GT(qBlue(Line), qBlue(Ocean) + 40);
  EXPECT_LT(qRed(Line), qRed(Ocean) - 40);

  // The view and the clean background stay.
  EXPECT_EQ(W.FView.ScaleX, View.ScaleX);
  EXPECT_EQ(*W.FBackBitmap, Back);
}

// Zoomed in, with the marker on a computed point near a coast: the map on
// the screen is the same after an export and a repaint as before it.
TEST(MapExport, LeavesTheMapOnTheScreenAsItWas) {
  TfrmMain& W = SharedMainWindow();
  QTest::mouseClick(W.tbtZoomextent, Qt::LeftButton);
  QTest::mouseClick(W.tbtZoomin, Qt::LeftButton);
  W.txtLat->setText(QStringLiteral("-12.5"));
  W.txtLong->setText(QStringLiteral("130.8"));
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
  W.imggeoid->repaint();
  const QImage Before = W.imggeoid->grab().toImage();
  QTemporaryDir Folder;
  AnswerSaveDialogWith(Folder.filePath(QStringLiteral("world.jpg")));
  W.mnuPopSaveAs->trigger();
  ASSERT_TRUE(QFile::exists(Folder.filePath(QStringLiteral("world.jpg"))));
  W.imggeoid->repaint();
  EXPECT_TRUE(W.imggeoid->grab().toImage() == Before);
  QTest::mouseClick(W.tbtZoomextent, Qt::LeftButton);
}

TEST(MapExport, ANameWithoutExtensionIsWrittenAsTyped) {
  TfrmMain& W = SharedMainWindow();
  QTemporaryDir Folder;
  AnswerSaveDialogWith(Folder.filePath(QStringLiteral("map")));
  W.mnuPopSaveAs->trigger();
  EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("map")});
}

// A write that fails part way (here the process's file-size limit, which
// binds every user) leaves the older file as it was and shows the error.
TEST(MapExport, AFailedWriteLeavesTheOlderFileAndShowsTheError) {
  TfrmMain& W = SharedMainWindow();
  QTemporaryDir Folder;
  const QString Path = Folder.filePath(QStringLiteral("world.jpg"));
  WriteBytes(Path, "an older file");
  QStringList Errors;
  LogErrorDialogs(Errors);
  AnswerSaveDialogWith(Path);
  rlimit Saved{};
  getrlimit(RLIMIT_FSIZE, &Saved);
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Saved;
  Small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &Small);
  W.mnuPopSaveAs->trigger();
  setrlimit(RLIMIT_FSIZE, &Saved);
  std::signal(SIGXFSZ, OldHandler);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Unable to write file \"") + Path + "\": ")) << Errors[0].toStdString();
  EXPECT_EQ(ReadBytes(Path), "an older file");
  EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("world.jpg")});

  // A folder that does not exist: the error, and nothing anywhere.
  Errors.clear();
  AnswerSaveDialogWith(Folder.filePath(QStringLiteral("no such folder/world.jpg")));
  W.mnuPopSaveAs->trigger();
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Unable to create file \""))) << Errors[0].toStdString();
}

// A disk that fills while the image is written: the system's reason, and
// the older file as it was, with nothing left beside it.
TEST(MapExport, AFullDiskShowsTheSystemsReasonAndKeepsTheOlderFile) {
  TSmallDisk Disk;
  if (!Disk.Mounted) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  TfrmMain& W = SharedMainWindow();
  const QString Path = Disk.Path + QStringLiteral("/world.jpg");
  WriteBytes(Path, "an older file");
  QStringList Errors;
  LogErrorDialogs(Errors);
  AnswerSaveDialogWith(Path);
  W.mnuPopSaveAs->trigger();
  EXPECT_EQ(Errors, QStringList{"Unable to write file \"" + Path + "\": No space left on device"});
  EXPECT_EQ(ReadBytes(Path), "an older file");
  EXPECT_EQ(QDir(Disk.Path).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("world.jpg")});
}

// The user's way: right button on the map, the menu's item, the path typed
// into the real save dialog. Over an existing file the dialog asks first:
// No keeps the file, Yes replaces it.
TEST(MapExport, ThroughThePopupMenuAndTheRealSaveDialog) {
  TfrmMain& W = SharedMainWindow();
  QTemporaryDir Folder;
  const QString Path = Folder.filePath(QStringLiteral("typed.jpg"));
  WriteBytes(Path, "an older file");
  DialogHooks().SaveFileName = nullptr;
  for (const QMessageBox::StandardButton Answer : {QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(Answer == QMessageBox::Yes ? "Yes" : "No");
    bool Answered = false;
    QString Title, Question;
    // Its timers end with the round: a question that never showed is not
    // looked for in the next one.
    const QObject Round;
    // Answers the dialog once it is open, as a user would: the folder typed
    // and Return, then the file's name typed and Save clicked, and the
    // question about the existing file. After No the dialog is still open,
    // and the user cancels it.
    WhenAFileDialogOpens([&](QFileDialog& Dialog) {
      Title = Dialog.windowTitle();
      QTimer::singleShot(20, &Round, [&] { AnswerQuestion(Round, Answer, &Question, 100); });
      TypePathAndAccept(Dialog, Path);
      if (Dialog.isVisible()) QTest::keyClick(&Dialog, Qt::Key_Escape);
      Answered = true;
    });
    QTest::mousePress(W.imggeoid, Qt::RightButton, {}, {200, 100});
    ASSERT_TRUE(W.PopupMenu1->isVisible());
    // The button comes up again, as the user's does: no later test starts
    // with it held.
    QTest::mouseRelease(W.imggeoid, Qt::RightButton, {}, {200, 100});
    QTest::mouseClick(W.PopupMenu1, Qt::LeftButton, {}, W.PopupMenu1->actionGeometry(W.mnuPopSaveAs).center());
    EXPECT_TRUE(Answered);
    EXPECT_EQ(Title, QStringLiteral("Save As"));  // the platform's own title
    // The question the result file's save dialog asks.
    EXPECT_EQ(Question, QStringLiteral("typed.jpg already exists.\nDo you want to replace it?"));
    if (Answer == QMessageBox::No)
      EXPECT_EQ(ReadBytes(Path), "an older file");
    else
      EXPECT_EQ(QImageReader(Path).size(), W.FMapBitmap->size());
  }
}

}  // namespace
