// The main window's map as start-up builds it: the colour image and its
// registration with the map's pixels, the coastlines, the legend, the
// splash window's progress texts, a coastline file that fails; and the
// paint handler with its graticule, marker and stretched copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/main.h"
#include "app/platform.h"
#include "app/splash.h"
#include "core/appsettings.h"
#include "core/egm2008_full_grid.h"
#include "mapview/geoidimage.h"
#include "mapview/mappaint.h"
#include "tests/app/dialog_log.h"
#include "tests/app/grid_cells.h"
#include "tests/app/shared_main_window.h"
#include "tests/app/test_files.h"

namespace {

const QRgb Black = qRgb(0, 0, 0), Blue = qRgb(0, 0, 255), Purple = qRgb(128, 0, 128);

// The colour of grid node (row, column) of the bordered grid, row 0 the
// northernmost held.
uint32_t NodeColour(const TfrmMain& W, int32_t Row, int32_t Column) {
  return GeoidPixel(W.FValues[static_cast<std::size_t>(Row) * W.FCols + Column], W.FMinN, W.FMaxN);
}

// The world view as start-up leaves it, with the marker state of a test.
// The map is rebuilt as a zoom rebuilds it: the graticule of a view that an
// earlier test left would otherwise stay in it.
TfrmMain& WorldView(bool HasResult) {
  TfrmMain& W = SharedMainWindow();
  W.InitView();
  W.RebuildMap();
  W.FHasResult = HasResult;
  return W;
}

TEST(MapBuild, TheColourImageIsTheGridNodeForNode) {
  TfrmMain& W = SharedMainWindow();
  const int32_t Border = W.FEGM2008->NBuffer;
  ASSERT_EQ(W.FGeoidBitmap->size(), QSize(W.FCols, W.FRows));
  EXPECT_FLOAT_EQ(W.FAspect, 4339.0f / 8659.0f);  // the bordered grid's, not the map's
  // The top-left pixel is the north-western buffer corner.
  EXPECT_EQ(W.FGeoidBitmap->pixel(0, 0), NodeColour(W, 0, 0));
  EXPECT_EQ(W.FGeoidBitmap->pixel(W.FCols - 1, W.FRows - 1), NodeColour(W, W.FRows - 1, W.FCols - 1));
  // Open ocean, far from coastlines and graticule: the map pixel of a
  // position is the grid node of that position, through LatLonToPixel.
  const struct {
    float Lon, Lat;
  } Places[] = {{200, -30}, {77.5f, -2.5f}, {330, 40}, {140, 30}};
  for (const auto& P : Places) {
    const TIntPoint Pixel = W.LatLonToPixel(P.Lon, P.Lat);
    const uint32_t Node = NodeColour(W, Border + Pixel.Y, Border + Pixel.X);
    EXPECT_EQ(W.FBackBitmap->pixel(Pixel.X, Pixel.Y), Node) << P.Lon << ", " << P.Lat;
    EXPECT_EQ(W.FGeoidBitmap->pixel(Border + Pixel.X, Border + Pixel.Y), Node);
    // The grid's own position of that node agrees (2.5-minute spacing).
    double N = 0;
    W.FEGM2008->BilinearInterpolate(P.Lat * M_PI / 180, P.Lon * M_PI / 180, N);
    EXPECT_NEAR(W.FValues[static_cast<std::size_t>(Border + Pixel.Y) * W.FCols + Border + Pixel.X], N, 0.5);
  }
  // The Indian Ocean low is blue-violet, New Guinea's high red.
  const TIntPoint Low = W.LatLonToPixel(78, 5), High = W.LatLonToPixel(145, -5);
  EXPECT_GT(qBlue(W.FBackBitmap->pixel(Low.X, Low.Y)), 200);
  EXPECT_LT(qRed(W.FBackBitmap->pixel(Low.X, Low.Y)), 80);
  EXPECT_GT(qRed(W.FBackBitmap->pixel(High.X, High.Y)), 200);
  EXPECT_LT(qGreen(W.FBackBitmap->pixel(High.X, High.Y)), 80);
}

TEST(MapBuild, CoastlinesAndLegendAreDrawn) {
  TfrmMain& W = SharedMainWindow();
  ASSERT_EQ(W.FCoastlines.size(), 1432u);
  // Vertices well inside their polylines are black in the clean map.
  int Checked = 0;
  for (std::size_t i = 0; i < W.FCoastlines.size(); i += 97) {
    const TPolygonArray& Line = W.FCoastlines[i];
    const TPoint2D P = Line.Points[static_cast<std::size_t>(Line.Count / 2)];
    const TIntPoint Pixel = W.LatLonToPixel(P.X < 0 ? P.X + 360 : P.X, P.Y);
    EXPECT_EQ(W.FBackBitmap->pixel(Pixel.X, Pixel.Y), Black) << P.X << ", " << P.Y;
    ++Checked;
  }
  EXPECT_EQ(Checked, 15);
  EXPECT_EQ(W.imgScale->Picture, ScaleBarImage(334, 17));
}

// Records the text of a label each time it is painted.
class TPaintedTexts : public QObject {
public:
  QStringList Texts;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) Texts << static_cast<QLabel*>(Watched)->text();
    return false;
  }
};

TEST(MapBuild, SplashPaintsTheProgressTextsInOrder) {
  TfrmMain& W = SharedMainWindow();
  frmSplash = new TfrmSplash();
  frmSplash->show();
  QCoreApplication::processEvents();
  TPaintedTexts Painted;
  frmSplash->StaticText2->installEventFilter(&Painted);
  W.FCoastlines.clear();
  W.FormShow(&W);
  // "Loading Earth Gravitation Model..." comes first but is not painted:
  // no message loop runs before the next text.
  EXPECT_EQ(Painted.Texts, (QStringList{QStringLiteral("Drawing Earth Gravitation Model..."),
                                        QStringLiteral("Drawing World map...")}));
  EXPECT_EQ(frmSplash, nullptr);
  EXPECT_EQ(W.FCoastlines.size(), 1432u);
}

TEST(MapBuild, AFailingCoastlineFileLeavesTheColourMapAndLegend) {
  TfrmMain& W = SharedMainWindow();
  const std::string Saved = Configurations->ResourcesPath;
  const struct {
    const char* Content;  // null: no file
    QString Error;        // %1: the file
  } Cases[] = {{nullptr, QStringLiteral("File not found: file \"%1\"")},
               {"1 2 0,3 4 0\n5 x 0,6 7 0\n", QStringLiteral("\"x\" is an invalid float")},
               // Cut short inside its last vertex: no line to (0, 0).
               {"1 2 0,3 4 0\n5 6 0,6 7",
                QStringLiteral("File \"%1\" ends inside line 2: the line is cut short.")}};
  for (const auto& C : Cases) {
    QTemporaryDir Dir;
    // As the program names it: the data folder ends in a slash of its own.
    const QString CoastlineFile = Dir.path() + QStringLiteral("//resources/wm.csv");
    QDir(Dir.path()).mkpath(QStringLiteral("resources"));
    if (C.Content) WriteBytes(CoastlineFile, C.Content);
    Configurations->ResourcesPath = (Dir.path() + QLatin1Char('/')).toStdString();
    QStringList Errors;
    LogErrorDialogs(Errors);
    frmSplash = new TfrmSplash();
    W.imgScale->Picture = QImage();
    W.FCoastlines.clear();
    W.FormShow(&W);
    Configurations->ResourcesPath = Saved;
    const bool Named = C.Error.contains(QStringLiteral("%1"));
    EXPECT_EQ(Errors, QStringList{Named ? C.Error.arg(CoastlineFile) : C.Error});
    // The splash is gone, the map is the colour image without coastlines,
    // clean copy and legend are there, and the map still paints.
    EXPECT_EQ(frmSplash, nullptr);
    EXPECT_TRUE(W.FCoastlines.empty());
    const int32_t Border = W.FEGM2008->NBuffer;
    for (const TIntPoint Pixel : {TIntPoint{0, 0}, TIntPoint{4321, 1000}, TIntPoint{8639, 4320}})
      EXPECT_EQ(W.FBackBitmap->pixel(Pixel.X, Pixel.Y), NodeColour(W, Border + Pixel.Y, Border + Pixel.X));
    EXPECT_EQ(W.imgScale->Picture, ScaleBarImage(334, 17));
    W.imggeoid->repaint();
    EXPECT_EQ(GridCell(*W.FGrid, 0, 0), QStringLiteral("Point"));
  }
  // Back to the map with its coastlines.
  DialogHooks().ErrorDialog = [](const QString& Text) {
    ADD_FAILURE() << "unexpected error dialog: " << Text.toStdString();
    return true;
  };
  W.FormShow(&W);
  EXPECT_EQ(W.FCoastlines.size(), 1432u);
}

TEST(MapPaint, GraticuleGoesIntoTheMapAndThePaintBoxShowsIt) {
  TfrmMain& W = WorldView(false);
  W.imggeoid->repaint();
  // The meridian at 45 degrees and the equator, 16 pixels wide, in the
  // displayed map only; the clean copy keeps the colours.
  const TIntPoint Meridian = W.LatLonToPixel(45, -60), Equator = W.LatLonToPixel(200, 0);
  EXPECT_EQ(W.FMapBitmap->pixel(Meridian.X, Meridian.Y), Blue);
  EXPECT_EQ(W.FMapBitmap->pixel(Meridian.X + 7, Meridian.Y), Blue);
  EXPECT_NE(W.FMapBitmap->pixel(Meridian.X + 9, Meridian.Y), Blue);
  EXPECT_EQ(W.FMapBitmap->pixel(Equator.X, Equator.Y), Blue);
  EXPECT_NE(W.FBackBitmap->pixel(Meridian.X, Meridian.Y), Blue);
  // The paint box shows the whole map shrunk: each of its pixels is a map
  // pixel from the place it stands for.
  const QImage Box = W.imggeoid->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Box.size(), QSize(553, 278));
  for (int y = 5; y < 278; y += 37)
    for (int x = 5; x < 553; x += 41) {
      const int MapX = x * 8640 / 553, MapY = y * 4321 / 278;
      bool Found = false;
      for (int dy = 0; dy <= 16 && !Found; ++dy)
        for (int dx = 0; dx <= 16 && !Found; ++dx) Found = Box.pixel(x, y) == W.FMapBitmap->pixel(MapX + dx, MapY + dy);
      EXPECT_TRUE(Found) << x << ", " << y;
    }
}

TEST(MapPaint, PlaceMarkerMovesThePurpleCross) {
  TfrmMain& W = WorldView(true);
  W.PlaceMarker(100, 10);
  const TIntPoint First = W.LatLonToPixel(100, 10);
  EXPECT_EQ(W.FMapBitmap->pixel(First.X, First.Y), Purple);
  EXPECT_EQ(W.FMapBitmap->pixel(First.X + 250, First.Y), Purple);  // arm of 258 pixels
  W.PlaceMarker(200, -30);
  const TIntPoint Second = W.LatLonToPixel(200, -30);
  EXPECT_EQ(W.FMapBitmap->pixel(Second.X, Second.Y), Purple);
  for (const TIntPoint P : {First, TIntPoint{First.X + 250, First.Y}, TIntPoint{First.X, First.Y - 250}})
    EXPECT_EQ(W.FMapBitmap->pixel(P.X, P.Y), W.FBackBitmap->pixel(P.X, P.Y));
  // A second repaint draws the same picture.
  const QRect Around(Second.X - 300, Second.Y - 300, 600, 600);
  const QImage Before = W.FMapBitmap->copy(Around);
  W.imggeoid->repaint();
  EXPECT_EQ(W.FMapBitmap->copy(Around), Before);
  // Without a result nothing is erased or drawn.
  W.FHasResult = false;
  W.PlaceMarker(300, 50);
  const TIntPoint Third = W.LatLonToPixel(300, 50);
  EXPECT_EQ(W.FMapBitmap->pixel(Third.X, Third.Y), W.FBackBitmap->pixel(Third.X, Third.Y));
  EXPECT_EQ(W.FMapBitmap->pixel(Second.X, Second.Y), Purple);
  W.FHasResult = true;
  W.imggeoid->repaint();
  EXPECT_EQ(W.FMapBitmap->pixel(Third.X, Third.Y), Purple);
}

TEST(MapPaint, ASourceBeyondTheMapIsNotRead) {
  TfrmMain& W = WorldView(true);
  // As after a zoom window dragged past the world's corner.
  W.FSrcRect = {-4320, -2160, 4320, 2160};
  W.imggeoid->repaint();
  const QImage Box = W.imggeoid->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb Outside = W.palette().color(QPalette::Window).rgb();
  EXPECT_EQ(Box.pixel(100, 50), Outside);
  EXPECT_EQ(Box.pixel(500, 50), Outside);
  EXPECT_EQ(Box.pixel(100, 250), Outside);
  EXPECT_NE(Box.pixel(400, 200), Outside);
  W.FSrcRect = {std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 10};
  W.imggeoid->repaint();
  W.InitView();
}

}  // namespace
