// Point entry, Compute and point navigation through the main window: typing
// into the edits and clicking the buttons, with the real model files.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "core/egm2008_full_grid.h"
#include "core/utilities.h"
#include "tests/app/dialog_log.h"
#include "tests/app/grid_cells.h"
#include "tests/app/point_lists.h"
#include "tests/app/shared_main_window.h"
#include "tests/app/test_files.h"

namespace {

// Clears Edit and types Text into it key by key.
void Type(TEdit* Edit, const QString& Text) {
  Edit->setText(QString());
  Edit->setFocus();
  QTest::keyClicks(Edit, Text);
}

std::string Text(const QLineEdit* Edit) { return Edit->text().toStdString(); }

class ComputeTest : public ::testing::Test {
protected:
  TfrmMain& W = SharedMainWindow();
  QStringList Messages;
  QStringList Errors;

  void SetUp() override {
    DialogHooks().Message = [this](const QString& T) { Messages << T; };
    LogErrorDialogs(Errors);
    W.FLines.clear();
    W.FPointsLoaded = 0;
    W.FGrid->DataOrder = doNE;
    W.FGrid->FillFromList(W.FLines);
    W.FCurrentIndex = 0;
    W.cmbGeoidModel->setCurrentIndex(1);
    for (TEdit* E : {W.txtLat, W.txtLong, W.txtEllHi, W.txtVardel, W.txtMslHi}) E->setText(QString());
    ClearDialogs();
  }
  // The hooks above must not outlive the fixture they write into.
  void TearDown() override {
    DialogHooks().Message = [](const QString& T) { ADD_FAILURE() << "message box: " << T.toStdString(); };
    DialogHooks().ErrorDialog = [](const QString& T) {
      ADD_FAILURE() << "error dialog: " << T.toStdString();
      return true;
    };
  }

  void ClearDialogs() {
    Messages.clear();
    Errors.clear();
  }
  void Enter(const QString& Lat, const QString& Long, const QString& Height = QString()) {
    Type(W.txtLat, Lat);
    Type(W.txtLong, Long);
    Type(W.txtEllHi, Height);
    ClearDialogs();
  }
  void Compute() { QTest::mouseClick(W.cmdCompute, Qt::LeftButton); }
  void Next() { QTest::mouseClick(W.cmdNext, Qt::LeftButton); }
  void Previous() { QTest::mouseClick(W.cmdPrev, Qt::LeftButton); }
  // Picks item Model of the model box with the arrow keys.
  void ChooseModel(int Model) {
    W.cmbGeoidModel->setFocus();
    while (W.cmbGeoidModel->currentIndex() < Model) QTest::keyClick(W.cmbGeoidModel, Qt::Key_Down);
    while (W.cmbGeoidModel->currentIndex() > Model) QTest::keyClick(W.cmbGeoidModel, Qt::Key_Up);
  }
  // Opens a point file holding Text through File > Open, as item Item of
  // the import-format dialog ("N  E", "N  E  Z", "P  N  E", "P  N  E  Z").
  void Import(const std::string& Text, int Item) {
    if (!frmSpecFormat) frmSpecFormat = new TfrmSpecFormat();
    const QString Path = Dir.filePath(QStringLiteral("points.txt"));
    WriteBytes(Path, Text);
    DialogHooks().OpenFileName = [Path](const TFileDialogOptions&) { return Path; };
    DialogHooks().ImportFormat = [Item](QDialog& D) {
      auto& Format = static_cast<TfrmSpecFormat&>(D);
      Format.cmbDataOrder->setCurrentIndex(Item);
      QTest::mouseClick(Format.cmdImport, Qt::LeftButton);
    };
    W.mnuFileOpen->trigger();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join("|").toStdString();
    ClearDialogs();
  }
  // The bytes that File > Save as writes with the comma filter.
  std::string Saved() {
    const QString Path = Dir.filePath(QStringLiteral("saved.csv"));
    DialogHooks().SaveFileName = [Path](const TFileDialogOptions& O) {
      O.FilterIndex = 1;
      return Path;
    };
    W.mnuFileSaveas->trigger();
    ClearDialogs();
    return ReadBytes(Path);
  }
  // What the five boxes show: latitude, longitude, height, N, H.
  std::vector<std::string> Boxes() const {
    return {Text(W.txtLat), Text(W.txtLong), Text(W.txtEllHi), Text(W.txtVardel), Text(W.txtMslHi)};
  }
  QTemporaryDir Dir;
  // The N that the model of item Model gives at (Lat, Lon), as Compute shows it.
  double N(int Model, double Lat, double Lon) {
    return Model == 1 ? W.ComputeEGM2008At(Lat, Lon) : W.ComputeEGM96At(Lat, Lon);
  }
};

// ---- The typed point ------------------------------------------------------

TEST_F(ComputeTest, ReproducesThePublishedValuesWithBothModels) {
  const struct {
    int Model;
    const char *Lat, *Long;
    double N;
  } Cases[] = {
      {0, "38.6281550", "269.7791550", -31.629},  {0, "-14.6212170", "305.0211140", -2.966},
      {0, "46.8743190", "102.4487290", -43.572},  {0, "-23.6174460", "133.8747120", 15.868},
      {0, "38.6254730", "359.9995000", 50.065},   {0, "-0.4667440", "0.0023000", 17.330},
      {1, "37", "241", -26.151},                  {1, "37", "-119", -26.151},
      {1, "36", "242.983333", -29.170},           {1, "90", "0", 14.899},
      {1, "-90", "0", -30.150},                   {1, "-90", "359.983333", -30.150},
      // The same points typed in degrees, minutes and seconds.
      {0, "38 37 41.358", "269 46 44.958", -31.629}, {0, "-14 37 16.3812", "305 1 16.0104", -2.966},
      {0, "-0 28 0.2784", "0 0 8.28", 17.330},       {1, "37 0 0", "-119 0", -26.151},
      {1, "36", "242 59", -29.170},                  {1, "-90", "359 59 0", -30.150},
  };
  for (const auto& C : Cases) {
    W.cmbGeoidModel->setCurrentIndex(C.Model);
    Enter(C.Lat, C.Long);
    Compute();
    const double Shown = ParseFloat(Text(W.txtVardel));
    // The box shows four decimals; the published value has three.
    EXPECT_NEAR(Shown, C.N, 0.0005 + 0.00005) << C.Model << ": " << C.Lat << ", " << C.Long;
    EXPECT_TRUE(Messages.isEmpty() && Errors.isEmpty());
  }
}

TEST_F(ComputeTest, ReadsDegreesMinutesSecondsAndTheHeight) {
  const double Lat = (13 + 45.0 / 60) + 30.5 / 3600;
  const double Lon = (100 + 30.0 / 60) + 15.0 / 3600;
  for (int Model : {0, 1}) {
    W.cmbGeoidModel->setCurrentIndex(Model);
    W.FHasResult = false;
    Enter("13 45 30.5", "100 30 15", "250.5");
    Compute();
    const double Expected = N(Model, Lat, Lon);
    EXPECT_EQ(Text(W.txtVardel), FormatFixed(Expected, 4, 8)) << Model;
    EXPECT_EQ(Text(W.txtMslHi), FormatFixed(250.5 - Expected, 3, 8)) << Model;
    EXPECT_TRUE(W.FHasResult);
    EXPECT_EQ(W.FMarkerNew, W.LatLonToPixel(static_cast<float>(Lon), static_cast<float>(Lat)));
    EXPECT_EQ(W.FMarkerOld, W.FMarkerNew);
    EXPECT_TRUE(Messages.isEmpty() && Errors.isEmpty());
  }
  // The EGM2008 computation of the typed point is the spline, whatever the
  // map's read-out left.
  W.FEGM2008->UseBilinear = true;
  Compute();
  EXPECT_FALSE(W.FEGM2008->UseBilinear);
}

TEST_F(ComputeTest, OnlyTheEGM2008ComputationTakesTheCursorBackToTheDefault) {
  // The pan tool's hand stays over the program until the hourglass of a
  // single EGM2008 computation ends; EGM96 shows no hourglass.
  Enter("10", "20");
  QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
  W.cmbGeoidModel->setCurrentIndex(0);
  Compute();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  W.cmbGeoidModel->setCurrentIndex(1);
  Compute();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// Texts that are no number, latitudes beyond a pole and values that are no
// finite number (typed or pasted) give one message, and nothing changes.
TEST_F(ComputeTest, AnUnreadableCoordinateGivesOneMessageAndChangesNothing) {
  const char* const BeyondAPole = "Input latitude must lie between -90 and 90 degrees.";
  const struct {
    const char *Lat, *Long, *Height, *Message;
  } Cases[] = {
      {"", "20", "100", "Input latitude is not valid."},
      {"10", "", "100", "Input longitude is not valid."},
      {"", "", "100", "Input latitude/longitufe is not valid."},
      {"12-", "20", "100", "Input latitude is not valid."},
      {"91", "20", "100", BeyondAPole},
      {"-95", "20", "100", BeyondAPole},
      {"90 0 1", "20", "100", BeyondAPole},
      {"1e5", "20", "100", BeyondAPole},
      {"-inf", "20", "100", "Input latitude is not valid."},
      {"1 nan", "20", "100", "Input latitude is not valid."},
      {"10", "1e999", "100", "Input longitude is not valid."},
      {"10", "-nan", "100", "Input longitude is not valid."},
      {"10", "20", "-inf", "Input ellipsoidal height is not valid."},
  };
  W.txtVardel->setText("keep");
  W.txtMslHi->setText("keep too");
  W.FLines = PointListOf(doNE, {"10,20"});
  W.FPointsLoaded = 1;
  W.FHasResult = false;
  const TIntPoint Marker = W.FMarkerNew;
  for (const auto& C : Cases) {
    W.txtLat->setText(C.Lat);
    W.txtLong->setText(C.Long);
    W.txtEllHi->setText(C.Height);
    ClearDialogs();
    Compute();
    EXPECT_EQ(Messages, QStringList{C.Message}) << C.Lat << " / " << C.Long << " / " << C.Height;
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Text(W.txtVardel), "keep");
    EXPECT_EQ(Text(W.txtMslHi), "keep too");
    EXPECT_EQ(LinesOf(W.FLines), std::vector<std::string>{"10,20"});
    EXPECT_FALSE(W.FHasResult);
    EXPECT_EQ(W.FMarkerNew, Marker);
  }
}

TEST_F(ComputeTest, FourWordsOrMoreAreRejectedAndNothingIsComputed) {
  W.txtVardel->setText("keep");
  W.txtMslHi->setText("keep too");
  W.FLines = PointListOf(doNE, {"10,20"});
  W.FPointsLoaded = 1;
  W.FHasResult = false;
  const struct {
    const char *Lat, *Long, *Height;
  } Cases[] = {{"1 2 3 4", "20", ""}, {"10", "-1 2 3 4 5", ""}, {"10", "20", "1 2 3 4"}};
  for (const auto& C : Cases) {
    W.txtLat->setText(C.Lat);
    W.txtLong->setText(C.Long);
    W.txtEllHi->setText(C.Height);  // pasted: the filter takes no blank here
    ClearDialogs();
    Compute();
    ASSERT_EQ(Errors.size(), 1) << C.Lat << " / " << C.Long << " / " << C.Height;
    EXPECT_TRUE(Errors[0].contains("at most degrees, minutes and seconds")) << Errors[0].toStdString();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Text(W.txtVardel), "keep");
    EXPECT_EQ(Text(W.txtMslHi), "keep too");
    EXPECT_EQ(LinesOf(W.FLines), std::vector<std::string>{"10,20"});
    EXPECT_FALSE(W.FHasResult);
  }
}

TEST_F(ComputeTest, AWordThatIsNoNumberEndsTheClickInTheErrorDialog) {
  W.txtVardel->setText("keep");
  W.txtLat->setText("12  30");
  W.txtLong->setText("20");
  ClearDialogs();
  Compute();
  EXPECT_EQ(Errors, QStringList{"\"\" is an invalid float"});
  EXPECT_EQ(Text(W.txtVardel), "keep");
}

// Without a valid height there is no H: its box is emptied rather than keep
// the H of an earlier point beside this point's N.
TEST_F(ComputeTest, TheOrthometricHeightNeedsAValidHeight) {
  W.cmbGeoidModel->setCurrentIndex(0);
  Enter("30", "40", "250");
  Compute();
  ASSERT_EQ(Text(W.txtMslHi), FormatFixed(250 - N(0, 30, 40), 3, 8));
  Enter("10", "20");
  Compute();
  const double N10 = N(0, 10, 20);
  EXPECT_EQ(Text(W.txtVardel), FormatFixed(N10, 4, 8));
  EXPECT_EQ(Text(W.txtMslHi), "");
  W.txtEllHi->setText("100 30");  // only pasting brings a blank here
  Compute();
  EXPECT_EQ(Text(W.txtMslHi), FormatFixed(100.5 - N10, 3, 8));
  W.txtEllHi->setText(".");
  Compute();
  EXPECT_EQ(Text(W.txtMslHi), "");
}

// Latitudes up to the poles are computed; longitudes are free, folded by
// the engines.
TEST_F(ComputeTest, LatitudesToThePolesAndAnyLongitudeAreComputed) {
  const struct {
    const char *Lat, *Long;
    double Latitude, Longitude;
  } Cases[] = {{"90", "-200", 90, -200}, {"-90", "720.5", -90, 720.5}, {"-89 59 59.999", "1e3", -(89 + 59.0 / 60 + 59.999 / 3600), 1000}};
  for (int Model : {0, 1}) {
    for (const auto& C : Cases) {
      W.cmbGeoidModel->setCurrentIndex(Model);
      W.txtLat->setText(C.Lat);  // pasted: the key filter takes no letter
      W.txtLong->setText(C.Long);
      ClearDialogs();
      Compute();
      EXPECT_TRUE(Messages.isEmpty() && Errors.isEmpty()) << Model << " " << C.Lat;
      EXPECT_EQ(Text(W.txtVardel), FormatFixed(N(Model, C.Latitude, C.Longitude), 4, 8)) << Model << " " << C.Lat;
    }
  }
}

// ---- West longitudes and longitudes beyond a turn ---------------------------

// The map runs from 0 to 360 degrees east: a west longitude typed with a
// minus is marked at its place east, and the old cross is erased.
TEST_F(ComputeTest, AWestLongitudeTypedWithAMinusIsMarked) {
  W.InitView();
  for (int Model : {0, 1}) {
    W.cmbGeoidModel->setCurrentIndex(Model);
    Enter("10", "20");
    Compute();
    const TIntPoint Old = W.FMarkerNew;
    Enter("40", "-100");
    Compute();
    EXPECT_EQ(Text(W.txtVardel), FormatFixed(N(Model, 40, -100), 4, 8)) << Model;
    EXPECT_EQ(W.FMarkerNew, W.LatLonToPixel(260, 40)) << Model;
    EXPECT_TRUE(CrossDrawnAt(W, 260, 40)) << Model;
    EXPECT_EQ(W.FMapBitmap->pixel(Old.X, Old.Y), W.FBackBitmap->pixel(Old.X, Old.Y)) << Model;
    EXPECT_TRUE(Messages.isEmpty() && Errors.isEmpty());
  }
}

TEST_F(ComputeTest, NextAndPreviousMarkWestAndHugeLongitudes) {
  W.InitView();
  W.FHasResult = true;
  W.FLines = PointListOf(doNE, {"10,20", "40,-100", "-33.5,99999999999999999999", "5,-1e20"});
  W.FGrid->FillFromList(W.FLines);
  W.cmdNext->setEnabled(true);
  W.cmdPrev->setEnabled(true);
  // 10^20 degrees is 280 degrees east, -10^20 degrees 80 degrees east.
  const struct {
    QToolButton* TfrmMain::*Button;
    float Lon, Lat;
  } Steps[] = {{&TfrmMain::cmdNext, 260, 40}, {&TfrmMain::cmdNext, 280, -33.5f}, {&TfrmMain::cmdNext, 80, 5},
               {&TfrmMain::cmdPrev, 280, -33.5f}};
  for (const auto& Step : Steps) {
    QTest::mouseClick(W.*Step.Button, Qt::LeftButton);
    EXPECT_EQ(W.FMarkerNew, W.LatLonToPixel(Step.Lon, Step.Lat)) << Step.Lon;
    EXPECT_TRUE(CrossDrawnAt(W, Step.Lon, Step.Lat)) << Step.Lon;
  }
  EXPECT_TRUE(Errors.isEmpty());
}

// Typed or imported, a longitude of any size gives the N of its longitude
// folded into 0..360 (10^20 degrees is 280 degrees east), and its mark there.
TEST_F(ComputeTest, AHugeLongitudeGivesTheNOfItsFoldedLongitude) {
  W.InitView();
  W.FLines = PointListOf(doNEZ, {"40,99999999999999999999,100", "-33.5,-1e20,0"});
  W.FGrid->DataOrder = doNEZ;
  W.FPointsLoaded = 1;
  for (int Model : {0, 1}) {
    W.cmbGeoidModel->setCurrentIndex(Model);
    Enter("40", "99999999999999999999");
    Compute();
    const double Typed = N(Model, 40, 280), Imported = N(Model, -33.5, 80);
    EXPECT_EQ(W.FMarkerNew, W.LatLonToPixel(280, 40)) << Model;
    EXPECT_TRUE(CrossDrawnAt(W, 280, 40)) << Model;
    EXPECT_EQ(LinesOf(W.FLines),
              (std::vector<std::string>{"40,99999999999999999999,100," + FormatFixed(Typed, 4, 8) + "," +
                                            FormatFixed(100 - Typed, 3, 8),
                                        "-33.5,-1e20,0," + FormatFixed(Imported, 4, 8) + "," +
                                            FormatFixed(0 - Imported, 3, 8)}))
        << Model;
    // The batch shows the first point: its N as the line holds it.
    EXPECT_EQ(Text(W.txtVardel), TrimBlanks(FormatFixed(Typed, 4, 8))) << Model;
    EXPECT_TRUE(Messages.isEmpty() && Errors.isEmpty());
  }
}

// Within a turn either way a longitude gives the bits of N that it always
// gave, in both models and by both EGM2008 interpolations: the point files
// saved stay byte for byte the same.
TEST_F(ComputeTest, LongitudesWithinATurnKeepTheBitsOfTheirN) {
  const struct {
    double Lat, Lon, EGM96, Spline, Bilinear;
  } Cases[] = {
      {37, -360, 0x1.71e155676ba5ep+5, 0x1.746c1fffffffep+5, 0x1.746c2p+5},
      {-33.8688, -359.9999, 0x1.256a28abc260bp+4, 0x1.2a5284e8c73bp+4, 0x1.2a5290bd98fcep+4},
      {61.25, -270.125, -0x1.d96819f31dddp+4, -0x1.d4f2fe0000005p+4, -0x1.d4f2fe0000004p+4},
      {37, -180, -0x1.815696a22b5afp+3, -0x1.820191ffffffbp+3, -0x1.820191ffffffep+3},
      {-33.8688, -100, -0x1.82460547f92a7p+2, -0x1.7ec87e2ecbc97p+2, -0x1.7ecaf45d63886p+2},
      {61.25, -0.0001, 0x1.8f86bc578586dp+5, 0x1.8efee8d36345fp+5, 0x1.8efee40624ddp+5},
      {37, 0, 0x1.71e155676ba59p+5, 0x1.746c1fffffffep+5, 0x1.746c2p+5},
      {-33.8688, 0.0001, 0x1.256a28abc2606p+4, 0x1.2a5284e8c73b3p+4, 0x1.2a5290bd98fd3p+4},
      {61.25, 100.5, -0x1.03fd585101e7fp+5, -0x1.019754p+5, -0x1.019754p+5},
      {37, 180, -0x1.815696a22b5b6p+3, -0x1.820191ffffffbp+3, -0x1.820191ffffffep+3},
      {-33.8688, 259.875, -0x1.84bd86a30871ep+2, -0x1.80e25bb3893bp+2, -0x1.80eabbc6a7efap+2},
      {61.25, 359.9999, 0x1.8f86bc5785868p+5, 0x1.8efee8d36345fp+5, 0x1.8efee40624ddp+5},
      {37, 360, 0x1.71e155676ba5cp+5, 0x1.746c1fffffffep+5, 0x1.746c2p+5},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(W.ComputeEGM96At(C.Lat, C.Lon), C.EGM96) << C.Lat << " " << C.Lon;
    W.FEGM2008->UseBilinear = false;
    EXPECT_EQ(W.ComputeEGM2008At(C.Lat, C.Lon), C.Spline) << C.Lat << " " << C.Lon;
    W.FEGM2008->UseBilinear = true;
    EXPECT_EQ(W.ComputeEGM2008At(C.Lat, C.Lon), C.Bilinear) << C.Lat << " " << C.Lon;
  }
  W.FEGM2008->UseBilinear = false;
}

// ---- Entering the texts -----------------------------------------------------

TEST_F(ComputeTest, KeyFiltersOfTheEdits) {
  const struct {
    TEdit* TfrmMain::*Edit;
    const char* Before;
    int Caret;
    Qt::Key Key;
    char Character;
    const char* After;
  } Cases[] = {
      {&TfrmMain::txtLat, "", 0, Qt::Key_Minus, '-', "-"},
      {&TfrmMain::txtLat, "-1", 0, Qt::Key_Minus, '-', "-1"},   // a second minus
      {&TfrmMain::txtLat, "12", 1, Qt::Key_Minus, '-', "12"},   // only in front
      {&TfrmMain::txtLong, "12", 0, Qt::Key_Minus, '-', "-12"},
      {&TfrmMain::txtLat, "1.5", 3, Qt::Key_Period, '.', "1.5"},
      {&TfrmMain::txtLong, "12", 2, Qt::Key_Space, ' ', "12 "},
      {&TfrmMain::txtEllHi, "12", 2, Qt::Key_Space, ' ', "12"},
      {&TfrmMain::txtEllHi, "12", 2, Qt::Key_Period, '.', "12."},
      {&TfrmMain::txtLat, "12", 2, Qt::Key_A, 'a', "12"},
      {&TfrmMain::txtLong, "12", 2, Qt::Key_A, 'a', "12"},
      {&TfrmMain::txtEllHi, "12", 2, Qt::Key_A, 'a', "12"},
      // Backspace and Delete edit as in any text box.
      {&TfrmMain::txtLat, "12.5", 4, Qt::Key_Backspace, '\b', "12."},
      {&TfrmMain::txtLong, "-99 22", 1, Qt::Key_Backspace, '\b', "99 22"},
      {&TfrmMain::txtEllHi, "150.25", 3, Qt::Key_Backspace, '\b', "15.25"},
      {&TfrmMain::txtLat, "12", 0, Qt::Key_Backspace, '\b', "12"},  // nothing before the caret
      {&TfrmMain::txtLat, "12", 0, Qt::Key_Delete, 0, "2"},
      {&TfrmMain::txtEllHi, "-12", 0, Qt::Key_Delete, 0, "12"},
  };
  for (const auto& C : Cases) {
    TEdit* E = W.*C.Edit;
    E->setText(C.Before);
    E->setFocus();
    E->setCursorPosition(C.Caret);
    QTest::keyClick(E, C.Key, Qt::NoModifier);
    EXPECT_EQ(Text(E), C.After) << E->objectName().toStdString() << " \"" << C.Before << "\" + "
                                << int(C.Character);
  }
}

// Select all, then Backspace or Delete, empties each of the three edits; a
// selected part goes alone. The change handlers still judge what is left.
TEST_F(ComputeTest, BackspaceAndDeleteRemoveTheSelection) {
  const struct {
    TEdit* TfrmMain::*Edit;
    Qt::Key Key;
    const char* Message;  // of the change handler, for the emptied edit
  } Cases[] = {
      {&TfrmMain::txtLat, Qt::Key_Backspace, " is invalid number."},
      {&TfrmMain::txtLong, Qt::Key_Backspace, " is invalid number."},
      {&TfrmMain::txtEllHi, Qt::Key_Backspace, nullptr},
      {&TfrmMain::txtEllHi, Qt::Key_Delete, nullptr},
  };
  for (const auto& C : Cases) {
    TEdit* E = W.*C.Edit;
    E->setText("-12.5");
    E->setFocus();
    E->setSelection(1, 2);
    QTest::keyClick(E, C.Key);
    EXPECT_EQ(Text(E), "-.5") << E->objectName().toStdString();
    ClearDialogs();
    QTest::keyClick(E, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(E, C.Key);
    EXPECT_EQ(Text(E), "") << E->objectName().toStdString();
    EXPECT_EQ(Messages, C.Message ? QStringList{C.Message} : QStringList());
    // The emptied edit takes a new value under the same key rules.
    QTest::keyClicks(E, "-1-2..5");
    EXPECT_EQ(Text(E), "-12.5");
  }
}

// A text typed over a selection replaces it: its minus and its decimal
// point count against what stays, not against the selection.
TEST_F(ComputeTest, TypingOverASelectionReplacesItCharacterByCharacter) {
  const struct {
    TEdit* TfrmMain::*Edit;
    const char* Before;
    int SelStart, SelLength;
    const char* Typed;
    const char* After;
  } Cases[] = {
      {&TfrmMain::txtLat, "-33.8688", 0, 8, "-89 59 59", "-89 59 59"},
      {&TfrmMain::txtLong, "12.5", 0, 4, "13.7", "13.7"},
      {&TfrmMain::txtEllHi, "-12.5", 0, 5, "-3.25", "-3.25"},
      {&TfrmMain::txtLat, "-12", 0, 3, "-", "-"},
      {&TfrmMain::txtLat, "12.5", 1, 2, ".", "1.5"},
      {&TfrmMain::txtLat, "-12.5", 1, 2, "-", "-12.5"},  // the first minus stays: no second one
      {&TfrmMain::txtLat, "12.5", 3, 1, ".", "12.5"},   // nor a second point
  };
  for (const auto& C : Cases) {
    TEdit* E = W.*C.Edit;
    E->setText(C.Before);
    E->setFocus();
    E->setSelection(C.SelStart, C.SelLength);
    QTest::keyClicks(E, C.Typed);
    EXPECT_EQ(Text(E), C.After) << C.Before << " [" << C.SelStart << "+" << C.SelLength << "] <- " << C.Typed;
  }
  // The latitude typed over a northern one computes in the south.
  W.txtLat->setText("-33.8688");
  W.txtLat->setFocus();
  W.txtLat->selectAll();
  QTest::keyClicks(W.txtLat, "-89 59 59");
  Type(W.txtLong, "151.2093");
  ClearDialogs();
  Compute();
  EXPECT_EQ(W.FMarkerNew, W.LatLonToPixel(151.2093f, static_cast<float>(-((89 + 59.0 / 60) + 59.0 / 3600))));
  EXPECT_EQ(Text(W.txtVardel), FormatFixed(N(1, -((89 + 59.0 / 60) + 59.0 / 3600), 151.2093), 4, 8));
}

TEST_F(ComputeTest, TheChangeHandlersReportAnInvalidText) {
  W.txtLat->setText("12");
  ClearDialogs();
  W.txtLat->setFocus();
  W.txtLat->selectAll();
  QTest::keyClick(W.txtLat, Qt::Key_Delete);
  EXPECT_EQ(Messages, QStringList{" is invalid number."});
  ClearDialogs();
  QTest::keyClick(W.txtLat, Qt::Key_Period);
  EXPECT_EQ(Text(W.txtLat), ".");
  EXPECT_EQ(Messages, QStringList{". is invalid number."});
  ClearDialogs();
  W.txtLong->setText(" abc ");  // pasted text skips the key filter
  EXPECT_EQ(Messages, QStringList{" abc  is invalid number."});
  W.txtLong->setText(QString());
  ClearDialogs();
  QTest::keyClicks(W.txtLong, "-99 22 48.1421");
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
}

TEST_F(ComputeTest, TheEditsPutTheirExamplesOnPanelZero) {
  const auto MoveOver = [](QWidget* Edit) {
    QMouseEvent Move(QEvent::MouseMove, QPointF(5, 5), Edit->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Edit, &Move);
  };
  MoveOver(W.txtLong);
  EXPECT_EQ(W.stbMain->PanelText(0), "eg. 99.125524 or 99 20.2542 or -99 22 48.1421");
  MoveOver(W.txtLat);
  EXPECT_EQ(W.stbMain->PanelText(0), "eg. -12.235525 or 12 20.2542 or -12 20 28.52");
  MoveOver(W.txtEllHi);
  EXPECT_EQ(W.stbMain->PanelText(0), "eg. -12.235525 or 12 20.2542 or -12 20 28.52");
}

TEST_F(ComputeTest, TheModelBoxTakesOnlyItsTwoItems) {
  EXPECT_FALSE(W.cmbGeoidModel->isEditable());
  EXPECT_EQ(W.cmbGeoidModel->count(), 2);
  W.cmbGeoidModel->setFocus();
  QTest::keyClicks(W.cmbGeoidModel, "xyz 123");
  const int Model = W.cmbGeoidModel->currentIndex();
  EXPECT_TRUE(Model == 0 || Model == 1) << Model;
}

// ---- The batch over the point list ------------------------------------------

struct TBatchCase {
  int32_t DataOrder;
  std::vector<std::string> Lines;  // as the import stores them
  int32_t Lat, Lon, Height;        // field indexes; Height -1 when none
  int32_t Fields;                  // fields of a line after Compute
};

const TBatchCase BatchCases[] = {
    {doNE, {"10,20", "-33.5,151.25", "45,-100"}, 0, 1, -1, 3},
    {doPNE, {"A1,10,20", "\"pt 2\",-33.5,151.25", "C3,45,-100"}, 1, 2, -1, 4},
    {doPNEZ, {"A1,10,20,30", "\"pt 2\",-33.5,151.25,100.25", "C3,45,-100,-5"}, 1, 2, 3, 6},
    {doNEZ, {"10,20,30", "-33.5,151.25,100.25", "45,-100,-5"}, 0, 1, 2, 5},
};

TEST_F(ComputeTest, TheBatchRewritesEveryPointInEachDataOrder) {
  for (int Model : {0, 1}) {
    for (const TBatchCase& C : BatchCases) {
      W.cmbGeoidModel->setCurrentIndex(Model);
      W.FLines = PointListOf(C.DataOrder, C.Lines);
      W.FGrid->DataOrder = C.DataOrder;
      W.FPointsLoaded = 1;
      W.FCurrentIndex = 1;
      W.FGrid->FillFromList(W.FLines);
      W.SelectGridRow(3);
      Enter("-5", "300");
      // Twice: a second Compute replaces N and H and adds no field.
      for (int Click = 0; Click < 2; ++Click) {
        Compute();
        ASSERT_TRUE(Errors.isEmpty()) << Errors.join("|").toStdString();
        // The marker marks the point the boxes show: the current imported
        // point, not the typed one.
        const TFieldList Shown = SplitFields(C.Lines[1], ',');
        EXPECT_EQ(W.FMarkerNew, W.LatLonToPixel(static_cast<float>(ParseFloat(Shown[C.Lon])),
                                                static_cast<float>(ParseFloat(Shown[C.Lat]))));
        ASSERT_EQ(W.FLines.size(), C.Lines.size());
        for (std::size_t i = 0; i < C.Lines.size(); ++i) {
          const TFieldList Own = SplitFields(C.Lines[i], ',');
          const TFieldList F = SplitFields(W.FLines.Line(i), ',');
          ASSERT_EQ(F.Count(), C.Fields) << W.FLines.Line(i);
          for (int32_t k = 0; k < Own.Count(); ++k) EXPECT_EQ(F[k], Own[k]) << W.FLines.Line(i);
          const double Expected = N(Model, ParseFloat(Own[C.Lat]), ParseFloat(Own[C.Lon]));
          std::string Line = C.Lines[i] + "," + FormatFixed(Expected, 4, 8);
          if (C.Height >= 0) Line += ',' + FormatFixed(ParseFloat(Own[C.Height]) - Expected, 3, 8);
          EXPECT_EQ(W.FLines.Line(i), Line) << "model " << Model << ", order " << C.DataOrder;
        }
      }
      // The grid shows the results, the edits the current point; the current
      // point, the grid's row and the marker stay.
      const TFieldList Current = SplitFields(W.FLines.Line(1), ',');
      const std::string CurrentN = Current[C.Height >= 0 ? C.Fields - 2 : C.Fields - 1];
      EXPECT_EQ(GridCell(*W.FGrid, 4, 3).toStdString(), CurrentN);
      EXPECT_EQ(Text(W.txtLat), Current[C.Lat]);
      EXPECT_EQ(Text(W.txtLong), Current[C.Lon]);
      EXPECT_EQ(Text(W.txtVardel), CurrentN);  // without the leading blanks
      EXPECT_EQ(Text(W.txtEllHi), C.Height >= 0 ? Current[C.Height] : "");
      EXPECT_EQ(Text(W.txtMslHi), C.Height >= 0 ? Current[C.Fields - 1] : "");
      EXPECT_EQ(W.FCurrentIndex, 1);
      EXPECT_EQ(W.FGrid->currentIndex().row(), 1);
      EXPECT_TRUE(Messages.isEmpty());
    }
  }
}

// Lists long enough for the batch to split them over the cores: every line
// gets its own point's N and H, as one computation after another gives them.
TEST_F(ComputeTest, TheBatchOnAllCoresPutsEachResultInItsOwnLine) {
  std::mt19937_64 Random(14);
  std::uniform_real_distribution<double> Lat(-90, 90), Lon(-180, 360), Height(-50, 3000);
  for (auto [Model, Count] : {std::pair{0, 1001}, std::pair{1, 40001}}) {
    std::vector<std::string> Lines;
    for (int i = 0; i < Count; ++i) {
      char Line[100];
      std::snprintf(Line, sizeof Line, "P%d,%.7f,%.7f,%.3f", i, Lat(Random), Lon(Random), Height(Random));
      Lines.emplace_back(Line);
    }
    W.cmbGeoidModel->setCurrentIndex(Model);
    W.FLines = PointListOf(doPNEZ, Lines);
    W.FGrid->DataOrder = doPNEZ;
    W.FPointsLoaded = 1;
    Enter("10", "20");
    Compute();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join("|").toStdString();
    ASSERT_EQ(W.FLines.size(), Lines.size());
    int Mismatches = 0;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      const TFieldList F = SplitFields(Lines[i], ',');
      const double Expected = N(Model, ParseFloat(F[1]), ParseFloat(F[2]));
      const std::string Line = Lines[i] + "," + FormatFixed(Expected, 4, 8) + "," +
                               FormatFixed(ParseFloat(F[3]) - Expected, 3, 8);
      if (W.FLines.Line(i) != Line && ++Mismatches <= 5) ADD_FAILURE() << W.FLines.Line(i) << " against " << Line;
    }
    EXPECT_EQ(Mismatches, 0) << "model " << Model;
  }
}

TEST_F(ComputeTest, AQuotedPointIdSurvivesRepeatedBatches) {
  W.FLines = PointListOf(doPNEZ, {"\"pt, 1\",10,20,30"});
  W.FPointsLoaded = 1;
  Enter("10", "20");
  Compute();
  Compute();
  const TFieldList F = SplitFields(W.FLines.Line(0), ',');
  ASSERT_EQ(F.Count(), 6) << W.FLines.Line(0);
  EXPECT_EQ(F[0], "pt, 1");
}

TEST_F(ComputeTest, AnEmptyPointListSkipsTheBatch) {
  W.FPointsLoaded = 1;  // a later import took no point
  Enter("10", "20", "100");
  Compute();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("|").toStdString();
  EXPECT_EQ(GridRowCount(*W.FGrid), 2);
  EXPECT_EQ(Text(W.txtLat), "10");
  EXPECT_EQ(Text(W.txtVardel), FormatFixed(N(1, 10, 20), 4, 8));
}

// ---- Next and Previous ----------------------------------------------------

TEST_F(ComputeTest, NextAndPreviousStepWithinTheList) {
  W.FLines = PointListOf(doNE, {"1,10", "2,20", "3,30", "4,40", "5,50"});
  W.FGrid->FillFromList(W.FLines);
  W.cmdNext->setEnabled(true);
  W.cmdPrev->setEnabled(true);
  const auto Expect = [&](int32_t Index) {
    EXPECT_EQ(W.FCurrentIndex, Index);
    EXPECT_EQ(W.FGrid->currentIndex().row(), Index);  // grid row Index + 2
    EXPECT_EQ(Text(W.txtLat), std::to_string(Index + 1));
    EXPECT_EQ(W.FMarkerNew, W.LatLonToPixel(10.0f * (Index + 1), static_cast<float>(Index + 1)));
  };
  W.txtLat->setText("untouched");
  ClearDialogs();
  Previous();  // at the first point
  EXPECT_EQ(W.FCurrentIndex, 0);
  EXPECT_EQ(Text(W.txtLat), "untouched");
  for (int32_t i = 1; i <= 4; ++i) {
    Next();
    Expect(i);
  }
  Next();  // at the last point
  Expect(4);
  Previous();
  Expect(3);
  EXPECT_TRUE(Errors.isEmpty() && Messages.isEmpty());
}

// After Compute the boxes, the grid's current row and Next and Previous all
// stay on the point the user had reached.
TEST_F(ComputeTest, ComputeKeepsThePointThatNextAndPreviousStepFrom) {
  Import("1 10 100\n2 20 200\n3 30 300\n4 40 400\n5 50 500\n", 1);  // "N  E  Z"
  const auto ExpectPoint = [&](int32_t Index) {
    const double Lat = Index + 1, Lon = 10.0 * (Index + 1), Height = 100.0 * (Index + 1);
    const double Undulation = N(1, Lat, Lon);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{std::to_string(Index + 1), std::to_string(10 * (Index + 1)),
                                        std::to_string(100 * (Index + 1)), TrimBlanks(FormatFixed(Undulation, 4, 8)),
                                        TrimBlanks(FormatFixed(Height - Undulation, 3, 8))}));
    EXPECT_EQ(W.FCurrentIndex, Index);
    EXPECT_EQ(W.FGrid->currentIndex().row(), Index);  // grid row Index + 2
  };
  for (int Click = 0; Click < 3; ++Click) Next();
  Compute();
  ExpectPoint(3);
  Next();
  ExpectPoint(4);
  Previous();
  Previous();
  ExpectPoint(2);
  EXPECT_TRUE(Errors.isEmpty() && Messages.isEmpty()) << Errors.join("|").toStdString();
}

// Compute with a point file loaded ends with the boxes on the list's
// current point: the marker marks that point, not the typed one.
TEST_F(ComputeTest, AfterTheBatchTheMarkerMarksThePointTheBoxesShow) {
  W.InitView();
  Import("10 20\n-33.5 151.25\n40 -100\n", 0);  // "N  E"
  Next();
  Next();
  Enter("-5", "300");
  Compute();
  ASSERT_TRUE(Errors.isEmpty() && Messages.isEmpty()) << Errors.join("|").toStdString();
  EXPECT_EQ(Text(W.txtLat), "40");
  EXPECT_EQ(Text(W.txtLong), "-100");
  EXPECT_EQ(W.FMarkerNew, W.LatLonToPixel(260, 40));
  EXPECT_TRUE(CrossDrawnAt(W, 260, 40));
  EXPECT_FALSE(CrossDrawnAt(W, 300, -5));
}

// Wherever the boxes show a point they show all of it: the height, N and H
// of a point that has none (yet) are empty, never another point's; and the
// grid's current row is that point.
TEST_F(ComputeTest, TheBoxesShowOnePointWhole) {
  using TBoxes = std::vector<std::string>;
  Enter("10", "20", "100");
  Compute();
  ASSERT_NE(Text(W.txtMslHi), "");
  Import("1.5 2.5\n3.5 4.5\n", 0);  // "N  E": no height at all
  EXPECT_EQ(Boxes(), (TBoxes{"1.5", "2.5", "", "", ""}));
  Compute();
  EXPECT_EQ(Boxes(), (TBoxes{"1.5", "2.5", "", TrimBlanks(FormatFixed(N(1, 1.5, 2.5), 4, 8)), ""}));
  Next();
  EXPECT_EQ(Boxes(), (TBoxes{"3.5", "4.5", "", TrimBlanks(FormatFixed(N(1, 3.5, 4.5), 4, 8)), ""}));
  Import("P 5.5 6.5 70\nQ 7.5 8.5 90\n", 3);  // "P  N  E  Z", not computed yet
  EXPECT_EQ(Boxes(), (TBoxes{"5.5", "6.5", "70", "", ""}));
  // The grid's current row is the point shown, not the row Next left.
  EXPECT_EQ(W.FCurrentIndex, 0);
  EXPECT_EQ(W.FGrid->currentIndex().row(), 0);
  Next();
  EXPECT_EQ(Boxes(), (TBoxes{"7.5", "8.5", "90", "", ""}));
  EXPECT_TRUE(Errors.isEmpty() && Messages.isEmpty()) << Errors.join("|").toStdString();
}

// Another model's N and H are never shown or saved under the chosen one's
// name: a switch empties them in the boxes, the grid and the point list
// until Compute gives the chosen model's own.
TEST_F(ComputeTest, SwitchingTheModelDropsTheOtherModelsResults) {
  using TBoxes = std::vector<std::string>;
  Enter("10", "20", "100");
  ChooseModel(0);
  Compute();
  ASSERT_NE(Text(W.txtVardel), "");
  ChooseModel(1);
  EXPECT_EQ(Boxes(), (TBoxes{"10", "20", "100", "", ""}));

  Import("P1 13.75 100.5 12.3\nP2 -33.9 18.4 1500\n", 3);  // "P  N  E  Z"
  const std::string Own = "P1,13.75,100.5,12.3\r\nP2,-33.9,18.4,1500\r\n";
  // The saved bytes of the list computed with Model.
  const auto Results = [&](int Model) {
    const struct {
      const char* Own;
      double Lat, Lon, Height;
    } Points[] = {{"P1,13.75,100.5,12.3", 13.75, 100.5, 12.3}, {"P2,-33.9,18.4,1500", -33.9, 18.4, 1500}};
    std::string Bytes;
    for (const auto& P : Points) {
      const double Undulation = N(Model, P.Lat, P.Lon);
      Bytes += std::string(P.Own) + "," + FormatFixed(Undulation, 4, 8) + "," +
               FormatFixed(P.Height - Undulation, 3, 8) + "\r\n";
    }
    return Bytes;
  };
  for (const int Model : {0, 1}) {
    SCOPED_TRACE(Model);
    ChooseModel(Model);
    Compute();
    ASSERT_EQ(Saved(), Results(Model));
    ChooseModel(1 - Model);
    EXPECT_EQ(Boxes(), (TBoxes{"13.75", "100.5", "12.3", "", ""}));
    for (int Row : {2, 3})
      for (int Col : {4, 5}) EXPECT_EQ(GridCell(*W.FGrid, Col, Row).toStdString(), "") << Col << ", " << Row;
    EXPECT_EQ(GridCell(*W.FGrid, 3, 3).toStdString(), "1500");
    EXPECT_EQ(Saved(), Own);
    Next();
    EXPECT_EQ(Boxes(), (TBoxes{"-33.9", "18.4", "1500", "", ""}));
    Previous();
  }
  // Computed again, the list holds what the chosen model gives from the start.
  Compute();
  EXPECT_EQ(Saved(), Results(0));
  EXPECT_TRUE(Errors.isEmpty() && Messages.isEmpty()) << Errors.join("|").toStdString();
}

TEST_F(ComputeTest, AListOfOnePointDoesNotStep) {
  W.FLines = PointListOf(doNE, {"1,10"});
  W.txtLat->setText("untouched");
  W.cmdNextClick(nullptr);
  W.cmdPrevClick(nullptr);
  EXPECT_EQ(W.FCurrentIndex, 0);
  EXPECT_EQ(Text(W.txtLat), "untouched");
}

TEST_F(ComputeTest, ShowPointFillsTheBoxesByDataOrder) {
  const struct {
    int32_t DataOrder;
    const char* Line;
    double N;  // NaN: not computed yet
    const char *Lat, *Long, *Vardel, *EllHi, *MslHi;
    TPoint2D Position;
  } Cases[] = {
      {doNE, "1.5,2.5", NAN, "1.5", "2.5", "", "", "", {2.5f, 1.5f}},
      {doNE, "1.5,2.5", 5.5, "1.5", "2.5", "5.5000", "", "", {2.5f, 1.5f}},
      {doPNE, "P,1.5,2.5", -3.25, "1.5", "2.5", "-3.2500", "", "", {2.5f, 1.5f}},
      {doPNEZ, "P,1.5,2.5,10", NAN, "1.5", "2.5", "", "10", "", {2.5f, 1.5f}},
      {doPNEZ, "P,1.5,2.5,10", 5.5, "1.5", "2.5", "5.5000", "10", "4.500", {2.5f, 1.5f}},
      {doNEZ, "1.5,2.5,10", NAN, "1.5", "2.5", "", "10", "", {2.5f, 1.5f}},
      {doNEZ, "1.5,2.5,10", 5.5, "1.5", "2.5", "5.5000", "10", "4.500", {2.5f, 1.5f}},
  };
  for (const auto& C : Cases) {
    W.FLines = PointListOf(C.DataOrder, {C.Line});
    if (!std::isnan(C.N)) W.FLines.SetUndulations({C.N});
    for (TEdit* E : {W.txtVardel, W.txtEllHi, W.txtMslHi}) E->setText("another point's");
    const TPoint2D P = W.ShowPoint(0);
    EXPECT_EQ(Text(W.txtLat), C.Lat) << C.Line;
    EXPECT_EQ(Text(W.txtLong), C.Long) << C.Line;
    EXPECT_EQ(Text(W.txtVardel), C.Vardel) << C.Line;
    EXPECT_EQ(Text(W.txtEllHi), C.EllHi) << C.Line;
    EXPECT_EQ(Text(W.txtMslHi), C.MslHi) << C.Line;
    EXPECT_EQ(P.X, C.Position.X);
    EXPECT_EQ(P.Y, C.Position.Y);
  }
}

}  // namespace
