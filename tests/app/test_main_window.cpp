// The main window as start-up leaves it, the model choice, the status panels
// and Exit; start-up with a missing grid file or coefficient file; the error
// wrapper around every handler; and the window as a display shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "app/main.h"
#include "app/platform.h"
#include "app/splash.h"
#include "app/version.h"
#include "tests/app/dialog_log.h"
#include "tests/app/grid_cells.h"
#include "tests/app/screen_picture.h"
#include "tests/app/shared_main_window.h"
#include "tests/app/test_files.h"
#include "tests/core/egm2008_files.h"
#include "core/appsettings.h"
#include "core/egm2008_full_grid.h"
#include "core/errors.h"
#include "core/f477.h"

namespace {

const QString DataDir = QStringLiteral(ONDAVIS_DATA_DIR);
const QString GridFile = QStringLiteral("geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted");

// A data folder holding links to some of the real data files; the global
// settings object points at it while the folder lives.
class TDataFolder {
public:
  explicit TDataFolder(const QStringList& Files) {
    QDir(Dir.path()).mkpath(QStringLiteral("geoids"));
    for (const QString& F : Files)
      QFile::link(DataDir + F, Dir.path() + QLatin1Char('/') + F);
    FSaved = Configurations->ResourcesPath;
    Configurations->ResourcesPath = (Dir.path() + QLatin1Char('/')).toStdString();
  }
  ~TDataFolder() { Configurations->ResourcesPath = FSaved; }
  QString Path(const QString& File) const { return Dir.path() + QLatin1Char('/') + File; }

private:
  QTemporaryDir Dir;
  std::string FSaved;
};

bool ItemEnabled(QComboBox* Box, int Item) {
  return qobject_cast<QStandardItemModel*>(Box->model())->item(Item)->isEnabled();
}

// Start-up as the program runs it: splash first, then the window, shown.
TEST(MainWindow, StateRightAfterStartUp) {
  frmSplash = new TfrmSplash();
  frmSplash->show();
  ASSERT_EQ(frmSplash->StaticText2->text(), QStringLiteral("Loading Application..."));
  TfrmMain W;
  EXPECT_NE(frmSplash, nullptr);  // until the window is shown
  W.show();
  (void)QTest::qWaitForWindowExposed(&W);
  W.activateWindow();
  EXPECT_EQ(W.windowTitle(), QStringLiteral("Ondavis v" ONDAVIS_VERSION));
  EXPECT_EQ(W.Client->size(), QSize(1000, 606));
  EXPECT_EQ(W.cmbGeoidModel->currentIndex(), 1);
  EXPECT_EQ(W.cmbGeoidModel->currentText(), QStringLiteral("EGM2008 2.5' x 2.5'"));
  EXPECT_EQ(W.labModelInfo->text(), EGM2008Description);
  EXPECT_FALSE(W.cmdPrev->isEnabled());
  EXPECT_FALSE(W.cmdNext->isEnabled());
  EXPECT_TRUE(W.cmdCompute->isEnabled());
  EXPECT_TRUE(W.ToolBar1->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), W.txtLat);
  for (int Panel = 0; Panel < 3; ++Panel) EXPECT_TRUE(W.stbMain->PanelText(Panel).isEmpty());

  // The grid: two title rows above empty rows.
  ASSERT_NE(W.FGrid, nullptr);
  EXPECT_EQ(W.FGrid->parentWidget(), W.pnlGrid);
  EXPECT_EQ(GridRowCount(*W.FGrid), 100);
  EXPECT_EQ(GridCell(*W.FGrid, 0, 0), QStringLiteral("Point"));
  EXPECT_EQ(GridCell(*W.FGrid, 5, 1), QStringLiteral("Height (m.)"));
  EXPECT_TRUE(GridCell(*W.FGrid, 1, 2).isEmpty());

  // Fields: both engines, the empty point list, no marker.
  EXPECT_NE(W.FEGM96, nullptr);
  ASSERT_NE(W.FEGM2008, nullptr);
  EXPECT_TRUE(W.FLines.empty());
  EXPECT_EQ(W.FPointsLoaded, 0);
  EXPECT_EQ(W.FCurrentIndex, 0);
  EXPECT_EQ(W.FGrid->DataOrder, doNE);
  EXPECT_FALSE(W.FHasResult);
  EXPECT_FALSE(W.FFileValid);
  EXPECT_EQ(W.FMinN, -108.0f);
  EXPECT_EQ(W.FMaxN, 87.0f);

  // Bitmaps sized from the grid: the whole grid with its border, and the
  // map without it.
  ASSERT_TRUE(W.MapAvailable());
  EXPECT_EQ(W.FGeoidBitmap->size(), QSize(8659, 4339));
  EXPECT_EQ(W.FMapBitmap->size(), QSize(8640, 4321));
  EXPECT_EQ(W.FBackBitmap->size(), QSize(8640, 4321));
  EXPECT_EQ(W.FMapBitmap->format(), QImage::Format_RGB32);
  EXPECT_EQ(W.FCols, 8659);
  EXPECT_EQ(W.FRows, 4339);
  EXPECT_EQ(W.FMapWidth, 8640);
  EXPECT_EQ(W.FMapHeight, 4321);
  EXPECT_EQ(W.FValues.RefCount(), 2);  // shared with the engine
  EXPECT_TRUE(W.FViewReady);           // the world view is fitted

  // The splash window is gone once the window has been shown.
  EXPECT_EQ(frmSplash, nullptr);
}

// The description follows the model; N and H of the model left behind go
// (Compute gives the new one's), the typed height stays.
TEST(MainWindow, ChoosingAModelShowsItsDescriptionAndDropsTheOtherModelsResults) {
  TfrmMain& W = SharedMainWindow();
  W.cmbGeoidModel->setCurrentIndex(1);  // EGM2008, as start-up leaves it, whatever an earlier test chose
  W.txtEllHi->setText(QStringLiteral("100"));
  W.txtVardel->setText(QStringLiteral(" 12.3456"));
  W.txtMslHi->setText(QStringLiteral("  87.654"));
  W.cmbGeoidModel->setFocus();

  QTest::keyClick(W.cmbGeoidModel, Qt::Key_Up);
  EXPECT_EQ(W.cmbGeoidModel->currentIndex(), 0);
  EXPECT_EQ(W.labModelInfo->text(), EGM96Description);
  EXPECT_TRUE(W.txtVardel->text().isEmpty());
  EXPECT_TRUE(W.txtMslHi->text().isEmpty());
  EXPECT_EQ(W.txtEllHi->text(), QStringLiteral("100"));

  QTest::keyClick(W.cmbGeoidModel, Qt::Key_Down);
  EXPECT_EQ(W.cmbGeoidModel->currentIndex(), 1);
  EXPECT_EQ(W.labModelInfo->text(), EGM2008Description);

  // With no item selected the description stays as it was.
  W.cmbGeoidModel->setCurrentIndex(-1);
  EXPECT_EQ(W.labModelInfo->text(), EGM2008Description);

  W.cmbGeoidModel->setCurrentIndex(1);
  W.txtEllHi->clear();
}

TEST(MainWindow, StatusPanelsDrawTheirColoursAndTexts) {
  TfrmMain& W = SharedMainWindow();
  W.stbMain->SetPanelText(0, QStringLiteral("Example : 13.7563"));
  W.stbMain->SetPanelText(1, QStringLiteral("Opened file : points.txt"));
  W.stbMain->SetPanelText(2, QString(200, QLatin1Char('W')));  // longer than the visible part
  const QImage Bar = W.stbMain->grab().toImage();
  ASSERT_EQ(Bar.size(), QSize(1000, 19));
  const struct {
    int X;
    QColor Background;
  } Panels[] = {{270, QColor(166, 202, 240)}, {750, QColor(192, 220, 192)}, {995, QColor(253, 253, 170)}};
  for (const auto& P : Panels) EXPECT_EQ(Bar.pixelColor(P.X, 17), P.Background) << P.X;
  // Black text from two pixels in: the first columns of each panel stay clear.
  const auto HasDarkPixel = [&Bar](int Left, int Right) {
    for (int X = Left; X < Right; ++X)
      for (int Y = 0; Y < Bar.height(); ++Y)
        if (qGray(Bar.pixel(X, Y)) < 100) return true;
    return false;
  };
  for (int Left : {0, 280, 760}) {
    EXPECT_FALSE(HasDarkPixel(Left, Left + 2)) << Left;
    EXPECT_TRUE(HasDarkPixel(Left + 2, Left + 60)) << Left;
  }
  for (int Panel = 0; Panel < 3; ++Panel) W.stbMain->SetPanelText(Panel, QString());
}

TEST(MainWindow, MissingGridFileLetsTheProgramGoOnWithEGM96) {
  TDataFolder Data({QStringLiteral("geoids/egm96"), QStringLiteral("geoids/corrcoef")});
  TDialogLog Log;
  frmSplash = new TfrmSplash();
  TfrmMain W;
  ASSERT_EQ(Log.Errors.size(), 1);
  EXPECT_EQ(Log.Errors[0], QStringLiteral("Unable to open file \"%1\"")
                               .arg(QString::fromStdString(Configurations->ResourcesPath) +
                                    QLatin1Char('/') + GridFile));
  EXPECT_TRUE(Log.Messages.isEmpty());

  EXPECT_NE(W.FEGM96, nullptr);
  EXPECT_EQ(W.FEGM2008, nullptr);
  EXPECT_FALSE(W.MapAvailable());
  EXPECT_EQ(W.FMapBitmap, nullptr);
  EXPECT_FALSE(ItemEnabled(W.cmbGeoidModel, 1));
  EXPECT_EQ(W.cmbGeoidModel->currentIndex(), 0);
  EXPECT_EQ(W.labModelInfo->text(), EGM96Description);
  EXPECT_FALSE(W.ToolBar1->isEnabled());
  EXPECT_FALSE(W.mnuPopSaveAs->isEnabled());
  EXPECT_TRUE(W.cmdCompute->isEnabled());

  // Showing it runs the rest of start-up without touching the missing map.
  W.show();
  (void)QTest::qWaitForWindowExposed(&W);
  EXPECT_EQ(GridCell(*W.FGrid, 0, 0), QStringLiteral("Point"));
  EXPECT_EQ(W.FMapWidth, 0);
  EXPECT_EQ(frmSplash, nullptr);

  // And EGM96 computes.
  W.txtLat->setText(QStringLiteral("38.6281550"));
  W.txtLong->setText(QStringLiteral("269.7791550"));
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
  EXPECT_EQ(W.txtVardel->text().trimmed().left(6), QStringLiteral("-31.62"));
  EXPECT_EQ(Log.Errors.size(), 1);

  // Exit closes the window at once.
  W.mnuFileExit->trigger();
  EXPECT_FALSE(W.isVisible());
}

// A grid file of the right size with a damaged value would show and save a
// 31-digit N: it is refused at start-up with an error that names the file and
// the value, and the program goes on with EGM96 as without the file.
TEST(MainWindow, AGridFileWithADamagedValueLetsTheProgramGoOnWithEGM96) {
  TDataFolder Data({QStringLiteral("geoids/egm96"), QStringLiteral("geoids/corrcoef")});
  ASSERT_TRUE(QFile::copy(DataDir + GridFile, Data.Path(GridFile)));
  // The node at 40 N, 100 W (260 E).
  const qint64 Byte = RealGridByteOfNode(40, 260);
  {
    QFile Copy(Data.Path(GridFile));
    ASSERT_TRUE(Copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(Copy.seek(Byte));
    ASSERT_EQ(Copy.write(QByteArray::fromHex("7149f2ca")), 4);  // 1e30, big-endian
  }
  TDialogLog Log;
  TfrmMain W;
  const QString Path = QString::fromStdString(Configurations->ResourcesPath) + QLatin1Char('/') + GridFile;
  const QString Error = QStringLiteral(
      "Error: Egm2008GeoidGrid constructor failed: file \"%1\" holds 1e+30 at byte %2 (latitude 40.0000, "
      "longitude 260.0000), which is no undulation: every value must be a finite number of metres from -200 "
      "to 200.");
  EXPECT_EQ(Log.Errors, QStringList{Error.arg(Path).arg(Byte)});
  EXPECT_EQ(W.FEGM2008, nullptr);
  EXPECT_FALSE(W.MapAvailable());
  EXPECT_EQ(W.cmbGeoidModel->currentIndex(), 0);
  W.txtLat->setText(QStringLiteral("40"));
  W.txtLong->setText(QStringLiteral("-100"));
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
  EXPECT_EQ(W.txtVardel->text(), QString::fromStdString(FormatFixed(W.ComputeEGM96At(40, -100), 4, 8)));
}

TEST(MainWindowDeathTest, AbortOnAMissingGridFileEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TDataFolder Data({QStringLiteral("geoids/egm96"), QStringLiteral("geoids/corrcoef")});
        DialogHooks().ErrorDialog = [](const QString&) { return false; };  // Abort
        TfrmMain W;
      },
      ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

// A missing or damaged coefficient file disables EGM96 alone, with one
// message naming the file (and the line); EGM2008 loads and computes. A
// blank line at the end of the real potential file does no harm.
TEST(MainWindow, ACoefficientFileThatFailsDisablesOnlyEGM96) {
  QFile RealPotential(DataDir + QStringLiteral("geoids/egm96"));
  ASSERT_TRUE(RealPotential.open(QIODevice::ReadOnly));
  const QByteArray Potential = RealPotential.readAll();
  qsizetype After50Lines = 0;
  for (int Line = 0; Line < 50; ++Line) After50Lines = Potential.indexOf('\n', After50Lines) + 1;
  const QString Corrections = QStringLiteral("geoids/corrcoef");
  const struct {
    QStringList Linked;
    QByteArray Egm96;  // written as geoids/egm96 unless empty
    QString Message;   // %1: the data folder, which ends in a separator
  } Cases[] = {
      {{QStringLiteral("geoids/egm96")}, {},
       "Exception class name = EInOutError\rException message = File not found: file \"%1/geoids/corrcoef\""},
      {{Corrections}, Potential.left(After50Lines) + "   2   x  1.0  0.0  0.0  0.0\n" + Potential.mid(After50Lines),
       "Exception class name = EConvertError\rException message = \"x\" is an invalid integer in line 51 of "
       "file \"%1/geoids/egm96\""},
      {{Corrections}, Potential + "\n", QString()},
  };
  for (const auto& C : Cases) {
    TDataFolder Data(C.Linked + QStringList{GridFile});
    if (!C.Egm96.isEmpty()) WriteBytes(Data.Path(QStringLiteral("geoids/egm96")), C.Egm96);
    TDialogLog Log;
    TfrmMain W;
    const QString Folder = QString::fromStdString(Configurations->ResourcesPath);
    EXPECT_TRUE(Log.Errors.isEmpty()) << Log.Errors.join('|').toStdString();
    if (C.Message.isEmpty()) {
      EXPECT_TRUE(Log.Messages.isEmpty()) << Log.Messages.join('|').toStdString();
      EXPECT_NE(W.FEGM96, nullptr);
    } else {
      EXPECT_EQ(Log.Messages, QStringList{C.Message.arg(Folder)});
      EXPECT_EQ(W.FEGM96, nullptr);
    }
    EXPECT_EQ(ItemEnabled(W.cmbGeoidModel, 0), C.Message.isEmpty());
    ASSERT_NE(W.FEGM2008, nullptr);
    EXPECT_TRUE(W.MapAvailable());
    EXPECT_TRUE(ItemEnabled(W.cmbGeoidModel, 1));
    EXPECT_EQ(W.cmbGeoidModel->currentIndex(), 1);
    EXPECT_TRUE(W.cmdCompute->isEnabled());
    W.txtLat->setText(QStringLiteral("37"));
    W.txtLong->setText(QStringLiteral("241"));
    QTest::mouseClick(W.cmdCompute, Qt::LeftButton);
    EXPECT_EQ(W.txtVardel->text(), QStringLiteral("-26.1509"));
    EXPECT_EQ(Log.Messages.size(), C.Message.isEmpty() ? 0 : 1);
  }
}

TEST(RunHandler, ShowsTheErrorAndSkipsTheRestOfTheHandler) {
  TDialogLog Log;
  const struct {
    std::function<void()> Throw;
    QString Text;
  } Cases[] = {
      {[] { throw EConvertError("\"1,5\" is an invalid float"); }, "\"1,5\" is an invalid float"},
      {[] { throw Exception("Error: Egm2008GeoidGrid constructor failed."); },
       "Error: Egm2008GeoidGrid constructor failed."},
      {[] { throw std::runtime_error("out of memory"); }, "out of memory"},
  };
  for (const auto& C : Cases) {
    bool RestRan = false;
    RunHandler([&] {
      C.Throw();
      RestRan = true;
    });
    EXPECT_FALSE(RestRan);
    ASSERT_FALSE(Log.Errors.isEmpty());
    EXPECT_EQ(Log.Errors.takeLast(), C.Text);
  }
}

// The key filter sees typed characters only: copy, paste, cut and select all
// by keyboard still work in an edit whose filter admits nothing but digits.
TEST(TEdit, ControlKeysAreShortcutsNotTypedCharacters) {
  TEdit Edit(nullptr);
  QStringList Filtered;
  Edit.OnKeyPress = [&Filtered](QChar& Key) {
    Filtered << QString(Key);
    if (!Key.isDigit() && Key != QLatin1Char('\b')) Key = QChar();
  };
  QTest::keyClicks(&Edit, QStringLiteral("12x3"));
  ASSERT_EQ(Edit.text(), QStringLiteral("123"));
  QTest::keyClick(&Edit, Qt::Key_Backspace);  // filtered, and admitted
  EXPECT_EQ(Edit.text(), QStringLiteral("12"));
  EXPECT_EQ(Filtered.size(), 5);

  QTest::keyClick(&Edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Edit.selectedText(), QStringLiteral("12"));
  QTest::keyClick(&Edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
  QTest::keyClick(&Edit, Qt::Key_End);
  QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Edit.text(), QStringLiteral("1212"));
  QTest::keyClick(&Edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&Edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(Edit.text().isEmpty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1212"));
  EXPECT_EQ(Filtered.size(), 5);  // none of the shortcuts went through the filter
}

// The file dialogs show the filter names exactly as the program writes them,
// while they still filter on both letter cases.
TEST(FileDialogs, ShowTheirTitlesAndFilterNames) {
  TfrmMain& W = SharedMainWindow();
  struct Case {
    const TFileDialogOptions* Options;
    bool Save;
    QString Title;
    QStringList Shown;
    QString Suffix;
  };
  const Case Cases[] = {
      {&W.dlgOpenFile, false, "Open existing text file",
       {"space delimited (*.txt)", "comma delimited (*.csv)", "All files (*.*)"}, "txt"},
      {&W.SaveDialog1, true, "Save text file as",
       {"comma delimited (*.csv)", "space delimited (*.txt)"}, "csv"},
  };
  for (const Case& C : Cases) {
    QFileDialog Dialog;
    SetUpFileDialog(Dialog, *C.Options, C.Save);
    EXPECT_EQ(Dialog.windowTitle(), C.Title);
    EXPECT_EQ(Dialog.defaultSuffix(), C.Suffix);
    EXPECT_EQ(Dialog.testOption(QFileDialog::DontConfirmOverwrite), !C.Save);
    const QComboBox* Types = Dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(Types, nullptr);
    QStringList Shown;
    for (int i = 0; i < Types->count(); ++i) Shown << Types->itemText(i).trimmed();
    EXPECT_EQ(Shown, C.Shown);
  }
}

// On a display (a virtual X server, not offscreen): the window as the user
// sees it once a point is computed. The legend runs from violet-blue to red,
// the points grid has its sky-blue border, and the map shows the graticule,
// the coastlines and the marker's purple cross at the point.
TEST(Screenshot, TheWindowShowsLegendGridBorderAndTheMapWithItsMarker) {
  if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
    GTEST_SKIP() << "needs a display";
  TfrmMain& W = SharedMainWindow();
  QTest::keyClicks(W.txtLat, QStringLiteral("13.75"));
  QTest::keyClicks(W.txtLong, QStringLiteral("100.5"));
  QTest::mouseClick(W.cmdCompute, Qt::LeftButton);

  const QImage Legend = OnScreen(W.imgScale);
  EXPECT_EQ(Legend.pixel(0, 8), qRgb(61, 0, 255));
  EXPECT_EQ(Legend.pixel(Legend.width() - 1, 8), qRgb(237, 0, 0));
  const QImage Grid = OnScreen(W.FGrid);
  const QRgb SkyBlue = qRgb(166, 202, 240);
  EXPECT_EQ(Grid.pixel(0, Grid.height() / 2), SkyBlue);
  EXPECT_EQ(Grid.pixel(Grid.width() / 2, Grid.height() - 1), SkyBlue);

  const QImage Box = OnScreen(W.imggeoid);
  EXPECT_TRUE(GraticuleOf(W.FView, Box));
  EXPECT_TRUE(CoastlinesOf(W.FView, W.FCoastlines, Box));
  // The cross's arms reach 16 pixels from its centre in the whole-world view.
  const QPointF At = BoxPointOf(W.FView, 100.5, 13.75);
  const QRgb Purple = qRgb(128, 0, 128);
  const auto ShownAt = [&](int dX, int dY) { return Box.pixel(At.toPoint() + QPoint(dX, dY)); };
  for (const QPoint Arm : {QPoint(0, 0), QPoint(-10, 0), QPoint(10, 0), QPoint(0, -10), QPoint(0, 10)})
    EXPECT_EQ(ShownAt(Arm.x(), Arm.y()), Purple) << Arm.x() << ", " << Arm.y();
  EXPECT_NE(ShownAt(10, 10), Purple);
  EXPECT_NE(ShownAt(-10, -10), Purple);
  KeepPictureIfFailed(&W, "main_window.png");
}

}  // namespace
