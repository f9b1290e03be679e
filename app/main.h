#pragma once
// The main window: model choice, point entry, Compute and point navigation,
// point files, the points grid, the geoid map and the status bar. One class
// spans several source files, one per subject: app/main.cpp (layout,
// start-up, model choice, status bar, Exit, Help > About),
// app/pointentry.cpp, app/compute.cpp, app/pointfiles.cpp and mapview/*.cpp.
//
// Every handler is a plain member function; ConnectHandlers binds the
// controls to them, each through RunHandler, so that an error leaving a
// handler ends in the error dialog and never in Qt's event loop.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/inoutgrid.h"
#include "app/platform.h"
#include "core/utilities.h"
#include "mapview/mapview.h"

class TEGM96Undulation;
class TEGM2008FullGrid;

// The model descriptions that labModelInfo shows.
extern const QString EGM96Description;
extern const QString EGM2008Description;

class TfrmMain : public QMainWindow {
public:
  // Builds the controls, then runs FormCreate, which loads both models from
  // the data folder of Configurations.
  explicit TfrmMain(QWidget* Parent = nullptr);
  // Runs FormDestroy.
  ~TfrmMain() override;

  // ---- Fields ------------------------------------------------------------
  std::unique_ptr<TEGM96Undulation> FEGM96;     // null when its loading failed
  std::unique_ptr<TEGM2008FullGrid> FEGM2008;  // null when its loading failed
  TVardelGrid* FGrid = nullptr;                // child of pnlGrid
  TPointList FLines;                           // the point list
  int32_t FCurrentIndex = 0;
  int32_t FPointsLoaded = 0;
  std::unique_ptr<QImage> FGeoidBitmap;  // Format_RGB32; null until made
  std::unique_ptr<QImage> FBackBitmap;
  std::unique_ptr<QImage> FMapBitmap;
  int32_t FRows = 0;
  int32_t FCols = 0;
  int32_t FMapHeight = 0;
  int32_t FMapWidth = 0;
  TFloatArray FValues;
  float FWorldMinX = 0;
  float FWorldMinY = 0;
  float FWorldMaxX = 0;
  float FWorldMaxY = 0;
  bool FViewReady = false;
  bool FZoomDragging = false;
  float FAspect = 0;
  TIntPoint FDownPt;
  TIntPoint FCurPt;
  TIntPoint FLastPt;
  TView FView;
  bool FPanning = false;
  bool FPanTool = false;
  bool FRubberLine = false;
  TIntRect FSrcRect;
  float FMinN = 0;
  float FMaxN = 0;
  std::vector<TPolygonArray> FCoastlines;
  TIntPoint FMarkerNew;
  TIntPoint FMarkerOld;
  bool FHasResult = false;
  bool FFileValid = false;

  // ---- Controls ----------------------------------------------------------
  QWidget* Client = nullptr;  // the 1000 x 606 client area below the menu
  QMenuBar* mnuMain = nullptr;
  QMenu* mnuFile = nullptr;
  QAction* mnuFileOpen = nullptr;
  QAction* mnuFileSaveas = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpAbout = nullptr;
  QToolBar* tlbMain = nullptr;
  QToolButton* tbtOpenFile = nullptr;
  QToolButton* tbtSaveAs = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* cmbGeoidModel = nullptr;
  QLabel* labModelInfo = nullptr;
  QFrame* Panel2 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label1 = nullptr;
  TEdit* txtLat = nullptr;
  QLabel* Label2 = nullptr;
  TEdit* txtLong = nullptr;
  QLabel* Label6 = nullptr;
  TEdit* txtEllHi = nullptr;
  QLabel* StaticText1 = nullptr;
  QToolButton* cmdPrev = nullptr;
  QToolButton* cmdNext = nullptr;
  QToolButton* cmdCompute = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QLabel* Label3 = nullptr;
  TEdit* txtVardel = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label7 = nullptr;
  TEdit* txtMslHi = nullptr;
  QLabel* Label8 = nullptr;
  QFrame* Panel3 = nullptr;
  QFrame* pnlGrid = nullptr;
  QFrame* pnlImage = nullptr;
  TPaintBox* imggeoid = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* tbtZoomin = nullptr;
  QToolButton* tbtZoomout = nullptr;
  QToolButton* tbtPan = nullptr;
  QToolButton* tbtZoomextent = nullptr;
  QToolButton* tbtZoomwindow = nullptr;
  TImage* imgScale = nullptr;
  QLabel* StaticText2 = nullptr;
  QLabel* StaticText3 = nullptr;
  QLabel* StaticText4 = nullptr;
  QLabel* StaticText5 = nullptr;
  QLabel* StaticText6 = nullptr;
  QLabel* StaticText7 = nullptr;
  QLabel* StaticText8 = nullptr;
  QLabel* StaticText9 = nullptr;
  QLabel* StaticText10 = nullptr;
  QLabel* StaticText11 = nullptr;
  QLabel* StaticText12 = nullptr;
  TStatusBar* stbMain = nullptr;
  // Non-visual parts.
  TFileDialogOptions dlgOpenFile;
  TFileDialogOptions SaveDialog1;
  TFileDialogOptions SaveDialog2;
  QMenu* PopupMenu1 = nullptr;
  QAction* mnuPopSaveAs = nullptr;
  std::vector<QIcon> ImageList1;  // 16 x 16: the map tools
  std::vector<QIcon> ImageList2;  // 24 x 24: open and save

  // ---- Start-up, shut-down, model choice, status bar, Exit ---------------
  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void cmbGeoidModelChange(QObject* Sender);
  void stbMainDrawPanel(QPainter& Canvas, int32_t Panel, const QRect& Rect);
  void mnuFileExitClick(QObject* Sender);
  // The map's bitmaps and the EGM2008 engine all exist: the map may be
  // painted, zoomed, read out and exported.
  bool MapAvailable() const;
  // Shows a new progress text on the splash window, if it is still there, at
  // once: no message loop runs during the start-up build.
  void ShowProgress(const QString& Text);

  // ---- Angle input -------------------------------------------------------
  // ParseAngle and IsValidAngle are free functions of app/angleinput.h.
  void txtLatKeyPress(QObject* Sender, QChar& Key);
  void txtLongKeyPress(QObject* Sender, QChar& Key);
  void txtEllHiKeyPress(QObject* Sender, QChar& Key);
  void txtLatChange(QObject* Sender);
  void txtLongChange(QObject* Sender);
  void txtLatMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
  void txtLongMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);

  // ---- Compute and point navigation --------------------------------------
  void cmdComputeClick(QObject* Sender);
  void cmdNextClick(QObject* Sender);
  void cmdPrevClick(QObject* Sender);
  // Fills the edits from point Index of the list, by the list's own data
  // order; returns its position for the map, the longitude folded into
  // 0..360.
  TPoint2D ShowPoint(int32_t Index);
  // Sets the EGM2008 engine's point (degrees; the longitude as EngineLongitude
  // hands it on) and runs Compute with the interpolation that UseBilinear
  // chooses; returns its status (1: the grid gives no N there).
  int32_t RunEGM2008At(double Lat, double Lon);
  // RunEGM2008At, then the engine's N (0 where it gives none).
  double ComputeEGM2008At(double Lat, double Lon);
  double ComputeEGM96At(double Lat, double Lon);
  // The batch of Compute: every imported point with the model of item Model.
  void ComputePointList(int Model);
  // Shows point FCurrentIndex in the edits and the grid and moves the marker.
  void ShowCurrentPoint();
  // Empties N and H in their boxes, the point list and the grid: results
  // of a model that is no longer chosen. The typed point and the imported
  // points stay.
  void ClearResults();
  // Makes Row (counted with the two title rows) the grid's current row.
  void SelectGridRow(int32_t Row);

  // ---- Point files -------------------------------------------------------
  void mnuFileOpenClick(QObject* Sender);
  void tbtOpenFileClick(QObject* Sender);
  void mnuFileSaveasClick(QObject* Sender);
  void tbtSaveAsClick(QObject* Sender);

  // ---- Map view geometry -------------------------------------------------
  TIntPoint LatLonToPixel(float Lon, float Lat);
  TPoint2D ScreenToWorld(TIntPoint P);
  void SetView(double MinX, double MaxX, double MinY, double MaxY, int32_t MarginX, int32_t MarginY);
  void ZoomToWindow(double MinX, double MaxX, double MinY, double MaxY);
  void InitView();
  // Moves the marker to (Lon, Lat) in degrees, any longitude folded into
  // 0..360, and repaints the map at once.
  void PlaceMarker(double Lon, double Lat);

  // ---- Colour legend, coastlines, geoid image, start-up build ------------
  // The free drawing functions under these are in mapview/ (colourscale.h,
  // coastlines.h, geoidimage.h, mappaint.h).
  void DrawScaleBar();
  // Appends the polylines of ResourcesPath + "/resources/wm.csv" to List.
  void LoadWorldMap(std::vector<TPolygonArray>& List);
  // Draws Lines onto Bitmap (map-image pixels, LatLonToPixel) with the black
  // pen of view scale Scale (pixels per degree).
  void DrawCoastlines(QImage& Bitmap, double Scale, const std::vector<TPolygonArray>& Lines);
  // Colours the block of the grid Values (rows of FCols values) into Bitmap,
  // which becomes ColCount x RowCount, on the scale MinN..MaxN metres.
  void DrawGeoidImage(QImage& Bitmap, double MinN, double MaxN, const TFloatArray& Values,
                      int32_t FirstRow, int32_t RowCount, int32_t FirstCol, int32_t ColCount);
  // Copies the border-free part of FGeoidBitmap onto the whole of FMapBitmap.
  void CopyMapFromGeoidImage();
  // The same onto Target, an image of FMapBitmap's size.
  void CopyGeoidImageOnto(QImage& Target);
  // Copies the whole of FMapBitmap onto FBackBitmap: the clean background.
  void CopyBackgroundFromMap();
  // The map steps of the show handler: colour image, border cut, coastlines
  // (a failure there is reported and the map goes on without them), clean
  // background copy, legend; behind the splash window's progress texts.
  void BuildMap();

  // ---- Map painting, graticule and marker --------------------------------
  // Draws marker and graticule into FMapBitmap, then stretches FSrcRect of
  // it onto the paint box.
  void imgGeoidPaint(QObject* Sender, QPainter& Canvas);
  // Graticule on a canvas of map-image pixels at view scale Scale.
  void DrawGraticule(QPainter& Canvas, double Scale);
  // Restores the marker's old area from FBackBitmap and draws the cross at
  // NewPt, on a canvas of map-image pixels; nothing before a result.
  void DrawMarker(QPainter& Canvas, TIntPoint OldPt, TIntPoint NewPt);

  // ---- Zoom, pan, read-out and export ------------------------------------
  // The arithmetic is in mapview/viewtools.h, the rubber shapes in
  // mapview/rubber.h, the JPEG file in mapview/mapexport.h.
  void imgGeoidMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void imgGeoidMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
  void imgGeoidMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void tbtZoominClick(QObject* Sender);
  void tbtZoomoutClick(QObject* Sender);
  void tbtPanClick(QObject* Sender);
  void tbtZoomextentClick(QObject* Sender);
  void tbtZoomwindowClick(QObject* Sender);
  // Shifts the view by the world distance between paint-box pixels (X1, Y1)
  // and (X2, Y2) and moves FSrcRect; no rebuild, no repaint.
  void PanView(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The map images for the view's scale: the border-free colour image with
  // the coastlines of that scale, into FMapBitmap and FBackBitmap.
  void RebuildMap();
  // Sets FSrcRect to the map-image pixels between the edges of FView.
  void SetSrcRectFromView();
  // Longitude, latitude and the bilinear EGM2008 undulation under paint-box
  // pixel (X, Y), into status panel 2.
  void ShowReadOut(int32_t X, int32_t Y);
  // The map's popup-menu command: the whole map as a JPEG file.
  void SaveMapAsJpeg(QObject* Sender);
  // The image the export encodes: the border-free colour image with the
  // graticule and the coastlines of the export's fixed scale, no marker.
  QImage MapExportImage();

  // ---- About -------------------------------------------------------------
  void mnuHelpAboutClick(QObject* Sender);

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void CreateControls();
  void CreateMenus();
  // Binds every control's events to its handler, each through RunHandler.
  void ConnectHandlers();
  // Disables what needs an engine or a bitmap that start-up could not make.
  void DisableMissingCommands();
  // Makes FEGM96; leaves it null, with a message, when its files fail.
  void LoadEGM96();
  bool FShown = false;
  // FMapBitmap and FBackBitmap hold the map: painting may use them.
  bool FMapBuilt = false;
};

// The main window, from its creation to the end of the program.
extern TfrmMain* frmMain;
