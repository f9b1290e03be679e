// The main window's layout, its start-up and shut-down, the model choice,
// the status bar, Exit and Help > About.
#include "app/main.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "about/about.h"
#include "app/glyphs.h"
#include "app/splash.h"
#include "app/version.h"
#include "core/egm2008_full_grid.h"
#include "core/errors.h"
#include "core/f477.h"
#include "mapview/mappaint.h"

// Set by the constructor before anything else runs, and cleared by the destructor only while it
// still points at that window.
TfrmMain* frmMain = nullptr;

// Shown in labModelInfo by cmbGeoidModelChange when index 0 (EGM96) is chosen.
const QString EGM96Description = QStringLiteral(
    "EGM96 Geopotential Model to degree and order 360. This model uses a 15-minute grid of point "
    "values in the tide-free system. This block calculates geoid heights to an accuracy of 0.01 m "
    "for this model.");
// Shown in labModelInfo by cmbGeoidModelChange when index 1 (EGM2008) is chosen. It replaces the
// shorter start-up text that CreateControls puts there.
const QString EGM2008Description = QStringLiteral(
    "EGM2008 Geopotential Model to degree and order 2159. This model uses a 2.5-minute grid of "
    "point values in the tide-free system. This block calculates geoid heights to an accuracy of "
    "0.001 m for this model.");

namespace {

// The size is set in pixels, not points, to match the fixed pixel geometry of every control. A
// point size would scale with the screen's dots per inch and could spill text out of its control.
QFont PixelFont(const QString& Family, int PixelSize) {
  QFont Font(Family);
  Font.setPixelSize(PixelSize);
  return Font;
}

// Placed by absolute geometry within Parent: no layout moves or resizes it afterwards.
QLabel* NewLabel(QWidget* Parent, const QString& Text, int Left, int Top, int Width, int Height) {
  auto* Label = new QLabel(Text, Parent);
  Label->setGeometry(Left, Top, Width, Height);
  return Label;
}

// Background: 0xBBGGRR.
TEdit* NewEdit(QWidget* Parent, uint32_t Background, int Left, int Top, int Width, int Height) {
  // The Base role is the colour behind an edit's text, so only the typing area takes the colour.
  auto* Edit = new TEdit(Parent);
  Edit->setGeometry(Left, Top, Width, Height);
  QPalette Colours = Edit->palette();
  Colours.setColor(QPalette::Base, ColorFromBGR(Background));
  Edit->setPalette(Colours);
  return Edit;
}

// A raised panel at a fixed place, used as a parent for the controls of one band of the window.
QFrame* NewPanel(QWidget* Parent, int Left, int Top, int Width, int Height) {
  auto* Panel = new QFrame(Parent);
  Panel->setGeometry(Left, Top, Width, Height);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  return Panel;
}

// The glyph is drawn at 32 by 32 whatever the button's size. With auto-raise off, the button
// always shows its bevel, unlike the toolbar buttons.
QToolButton* NewSpeedButton(QWidget* Parent, const QIcon& Glyph, int Left, int Top, int Width,
                            int Height) {
  auto* Button = new QToolButton(Parent);
  Button->setGeometry(Left, Top, Width, Height);
  Button->setIcon(Glyph);
  Button->setIconSize(QSize(32, 32));
  Button->setAutoRaise(false);
  return Button;
}

// The button is square, its side the bar's icon width plus 6. For example, tlbMain's 24-pixel
// icons give 30-pixel buttons, which fill its 30-pixel height. ToolBar1's 16-pixel icons give
// 22-pixel buttons inside its 24.
QToolButton* AddToolButton(QToolBar* Bar, const QIcon& Image, const QString& Hint) {
  auto* Button = new QToolButton(Bar);
  Button->setIcon(Image);
  Button->setToolTip(Hint);
  Button->setAutoRaise(true);
  const int Side = Bar->iconSize().width() + 6;
  Button->setFixedSize(Side, Side);
  Bar->addWidget(Button);
  return Button;
}

// A map bitmap. NewMapImage raises "Out of memory" where the memory is not
// there, so that no bitmap is made and the map counts as missing rather than
// drawing into nothing.
std::unique_ptr<QImage> NewBitmap(int Width, int Height) {
  return std::make_unique<QImage>(NewMapImage(Width, Height));
}

}  // namespace

// No maximize button is asked for, and the size is fixed. The steps run in order: controls, menus,
// handlers, then FormCreate loads the engines and bitmaps. DisableMissingCommands comes last, as
// it reads which of them FormCreate managed to make.
TfrmMain::TfrmMain(QWidget* Parent)
    : QMainWindow(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  frmMain = this;
  CreateControls();
  CreateMenus();
  ConnectHandlers();
  RunHandler([this] { FormCreate(this); });
  DisableMissingCommands();
}

// The shut-down handler frees the engines, bitmaps and grid. The global is cleared only if no
// other window has since taken it.
TfrmMain::~TfrmMain() {
  RunHandler([this] { FormDestroy(this); });
  if (frmMain == this) frmMain = nullptr;
}

// Builds every control at fixed pixel positions inside a 1000 by 606 client area. Only pnlGrid
// uses a layout, for the grid that FormCreate adds later.
void TfrmMain::CreateControls() {
  setWindowTitle(ApplicationTitle);
  setWindowIcon(AppIcon());
  QPalette Colours = palette();
  setBackgroundRole(QPalette::Button);

  Client = new QWidget(this);
  // A fixed client together with the fixed size constraint in CreateMenus keeps the window from
  // being resized.
  Client->setFixedSize(1000, 606);
  setCentralWidget(Client);
  // Where the window's fonts are not installed, stand-ins of about their
  // width keep the texts inside their controls.
  for (const char* Family : {"Arial", "Helvetica", "Microsoft Sans Serif"})
    QFont::insertSubstitutions(QString::fromLatin1(Family),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
  QFont::insertSubstitutions(QStringLiteral("Arial Narrow"),
                             {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
  // Every child of the client inherits this font unless given its own.
  Client->setFont(PixelFont(QStringLiteral("Arial"), 12));

  // ImageList1 holds zoom in, zoom out, zoom window, pan, zoom extent. The toolbar below takes
  // them as indices 0, 1, 3, 4, 2, so Zoom Window ends up last.
  ImageList2 = {OpenFileImage(), SaveAsImage()};
  ImageList1 = {ZoomInImage(), ZoomOutImage(), ZoomWindowImage(), PanImage(), ZoomExtentImage()};

  tlbMain = new QToolBar(Client);
  tlbMain->setGeometry(0, 0, 1000, 30);
  tlbMain->setIconSize(QSize(24, 24));
  tlbMain->setMovable(false);
  tbtOpenFile = AddToolButton(tlbMain, ImageList2[0], QStringLiteral("Open coordinates text file."));
  tbtSaveAs = AddToolButton(tlbMain, ImageList2[1], QStringLiteral("Save geoid height text fille."));

  Panel1 = NewPanel(Client, 0, 30, 1000, 61);
  Label4 = NewLabel(Panel1, QStringLiteral("Earth Gravitational Model : "), 15, 23, 214, 25);
  cmbGeoidModel = new QComboBox(Panel1);
  cmbGeoidModel->setGeometry(192, 19, 160, 33);
  // Not editable, as a combo box is made: only the two models can be chosen,
  // and a typed text would leave Compute without a model.
  cmbGeoidModel->addItems({QStringLiteral("EGM96"), QStringLiteral("EGM2008 2.5' x 2.5'")});
  // ConnectHandlers has not yet run, so this selection calls no handler. FormCreate selects index
  // 1 again and calls cmbGeoidModelChange itself.
  cmbGeoidModel->setCurrentIndex(1);
  labModelInfo = NewLabel(Panel1,
                          QStringLiteral("Interpolate geoid undulations from the  2.5 x 2.5-Minute "
                                         "Geoid Undulation Grid file."),
                          359, 10, 620, 36);
  labModelInfo->setWordWrap(true);
  labModelInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labModelInfo->setFont(PixelFont(QStringLiteral("Microsoft Sans Serif"), 12));
  // Its own role: it would otherwise inherit the window's button face.
  labModelInfo->setAutoFillBackground(true);
  labModelInfo->setBackgroundRole(QPalette::Light);
  // The palette variable is reused for the label's own palette, so only its text colour changes.
  Colours = labModelInfo->palette();
  Colours.setColor(QPalette::WindowText, Qt::black);
  labModelInfo->setPalette(Colours);

  Panel2 = NewPanel(Client, 0, 91, 1000, 144);
  GroupBox2 = new QGroupBox(QStringLiteral("Input"), Panel2);
  GroupBox2->setGeometry(8, 4, 422, 142);
  Label1 = NewLabel(GroupBox2, QStringLiteral("Latitude : "), 78, 12, 77, 25);
  txtLat = NewEdit(GroupBox2, clMoneyGreen, 149, 8, 97, 33);
  Label2 = NewLabel(GroupBox2, QStringLiteral("Longitude : "), 65, 51, 94, 25);
  txtLong = NewEdit(GroupBox2, clMoneyGreen, 149, 47, 97, 33);
  Label6 = NewLabel(GroupBox2, QStringLiteral("Ellipsiodal Height : "), 19, 91, 151, 25);
  txtEllHi = NewEdit(GroupBox2, clPaleYellow, 149, 88, 97, 33);
  StaticText1 = NewLabel(GroupBox2, QStringLiteral("m. (above ellipsoid)"), 254, 92, 134, 17);
  // Both arrow buttons start disabled; nothing in this file enables them.
  cmdPrev = NewSpeedButton(GroupBox2, ArrowDiscGlyph(false), 10, 32, 42, 42);
  cmdPrev->setEnabled(false);
  cmdNext = NewSpeedButton(GroupBox2, ArrowDiscGlyph(true), 274, 32, 42, 42);
  cmdNext->setEnabled(false);
  cmdCompute = NewSpeedButton(Panel2, ComputeGlyph(), 440, 55, 123, 45);
  cmdCompute->setText(QStringLiteral("Compute "));
  cmdCompute->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  cmdCompute->setLayoutDirection(Qt::RightToLeft);  // the glyph right of the caption

  GroupBox3 = new QGroupBox(QStringLiteral("Output"), Panel2);
  GroupBox3->setGeometry(576, 7, 404, 139);
  Label3 = NewLabel(GroupBox3, QStringLiteral("Geoid Height : "), 43, 32, 119, 25);
  txtVardel = NewEdit(GroupBox3, clSkyBlue, 144, 28, 74, 33);
  // The two output edits only show results and take no typing.
  txtVardel->setReadOnly(true);
  Label5 = NewLabel(GroupBox3, QStringLiteral("m."), 224, 32, 20, 25);
  Label7 = NewLabel(GroupBox3, QStringLiteral("Orthometric Height : "), 4, 66, 168, 25);
  txtMslHi = NewEdit(GroupBox3, clPaleYellow, 144, 60, 74, 33);
  txtMslHi->setReadOnly(true);
  Label8 = NewLabel(GroupBox3, QStringLiteral("m. (above Mean Sea Level)"), 224, 64, 210, 25);
  // Labels stand in front of the edits they name where the two overlap.
  for (QLabel* Label : {Label1, Label2, Label6, Label3, Label7}) Label->lower();

  Panel3 = NewPanel(Client, 0, 235, 1000, 352);
  pnlGrid = new QFrame(Panel3);
  pnlGrid->setGeometry(9, 8, 412, 327);
  // The 1-pixel margin leaves the frame edge visible around the grid FormCreate puts in this
  // layout.
  auto* GridLayout = new QVBoxLayout(pnlGrid);
  GridLayout->setContentsMargins(1, 1, 1, 1);
  pnlImage = new QFrame(Panel3);
  pnlImage->setGeometry(428, 8, 562, 292);
  pnlImage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlImage->setLineWidth(3);
  // Inset inside the sunken frame, whose line width is 3, so the paint box never covers the
  // frame's bevel.
  imggeoid = new TPaintBox(pnlImage);
  imggeoid->setGeometry(4, 6, 553, 278);

  ToolBar1 = new QToolBar(Panel3);
  ToolBar1->setGeometry(861, 293, 112, 24);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setMovable(false);
  ToolBar1->setContentsMargins(0, 0, 0, 0);
  // With no border, padding or spacing, the five 22-pixel buttons take 110 of the bar's 112 pixels
  // and stay on one row.
  ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));
  tbtZoomin = AddToolButton(ToolBar1, ImageList1[0], QStringLiteral("Zoom In"));
  tbtZoomout = AddToolButton(ToolBar1, ImageList1[1], QStringLiteral("Zoom Out"));
  tbtPan = AddToolButton(ToolBar1, ImageList1[3], QStringLiteral("Pan"));
  tbtZoomextent = AddToolButton(ToolBar1, ImageList1[4], QStringLiteral("Zoom Extent"));
  tbtZoomwindow = AddToolButton(ToolBar1, ImageList1[2], QStringLiteral("Zoom Window"));

  imgScale = new TImage(Panel3);
  imgScale->setGeometry(500, 300, 334, 17);
  const QFont LegendFont = PixelFont(QStringLiteral("Arial Narrow"), 11);
  // Each entry stores the made label through its pointer into the named member, so the eleven
  // legend labels are made in one loop. They sit under imgScale at top 320.
  const struct {
    QLabel** Label;
    int Left;
    const char* Text;
  } Legend[] = {{&StaticText2, 489, "-107"}, {&StaticText8, 524, "-87"}, {&StaticText7, 557, "-67"},
                {&StaticText6, 590, "-49"},  {&StaticText5, 623, "-29"}, {&StaticText4, 656, "-10"},
                {&StaticText9, 694, "9"},    {&StaticText10, 725, "29"}, {&StaticText11, 758, "48"},
                {&StaticText12, 791, "68"},  {&StaticText3, 824, "87"}};
  for (const auto& L : Legend) {
    *L.Label = NewLabel(Panel3, QString::fromLatin1(L.Text), L.Left, 320, L.Left == 489 ? 27 : 19, 15);
    (*L.Label)->setFont(LegendFont);
  }

  // stbMainDrawPanel draws panels 0, 1 and 2 of this bar.
  stbMain = new TStatusBar(Client, {280, 480, 500});
  stbMain->setGeometry(0, 587, 1000, 19);

  dlgOpenFile.Parent = this;
  dlgOpenFile.Title = QStringLiteral("Open existing text file");
  dlgOpenFile.DefaultSuffix = QStringLiteral("txt");
  dlgOpenFile.Filter = QStringLiteral(
      "space delimited (*.txt) (*.txt *.TXT);;comma delimited (*.csv) (*.csv *.CSV);;"
      "All files (*.*) (*)");
  // An open dialog never asks about overwriting; both save dialogs below do.
  dlgOpenFile.AskOverwrite = false;
  SaveDialog1.Parent = this;
  SaveDialog1.Title = QStringLiteral("Save text file as");
  SaveDialog1.DefaultSuffix = QStringLiteral("csv");
  SaveDialog1.Filter =
      QStringLiteral("comma delimited (*.csv) (*.csv *.CSV);;space delimited (*.txt) (*.txt *.TXT)");
  SaveDialog1.AskOverwrite = true;
  // This dialog gets no title or default suffix here, only its JPEG filter.
  SaveDialog2.Parent = this;
  SaveDialog2.Filter = QStringLiteral("Jpeg (*.jpg) (*.jpg *.JPG)");
  SaveDialog2.AskOverwrite = true;

  // Centred on the desktop.
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
    // The window is sized from its fixed client first, so that rect().center() is the centre of
    // the window's real size.
    adjustSize();
    move(Screen->availableGeometry().center() - rect().center());
  }
}

// Builds the File and Help menus and the map's pop-up menu, then pins the window to its size hint.
void TfrmMain::CreateMenus() {
  mnuMain = menuBar();
  mnuFile = mnuMain->addMenu(QStringLiteral("&File"));
  mnuFileOpen = mnuFile->addAction(QStringLiteral("&Open..."));
  mnuFile->addSeparator();
  mnuFileSaveas = mnuFile->addAction(QStringLiteral("Save as..."));
  mnuFile->addSeparator();
  mnuFileExit = mnuFile->addAction(QStringLiteral("E&xit"));
  mnuHelp = mnuMain->addMenu(QStringLiteral("&Help"));
  mnuHelpAbout = mnuHelp->addAction(QStringLiteral("&About..."));

  PopupMenu1 = new QMenu(this);
  mnuPopSaveAs = PopupMenu1->addAction(QStringLiteral("Save geoid spectral color as geo jpeg file..."));
  // With SetFixedSize, the main window's layout holds the window at its size hint, so the user
  // cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Every handler runs through RunHandler. The key callbacks capture by reference, so a change the
// handler makes to Key is made to the character the edit passed in.
void TfrmMain::ConnectHandlers() {
  txtLat->OnKeyPress = [this](QChar& Key) { RunHandler([&] { txtLatKeyPress(txtLat, Key); }); };
  txtLong->OnKeyPress = [this](QChar& Key) { RunHandler([&] { txtLongKeyPress(txtLong, Key); }); };
  txtEllHi->OnKeyPress = [this](QChar& Key) { RunHandler([&] { txtEllHiKeyPress(txtEllHi, Key); }); };
  connect(txtLat, &QLineEdit::textChanged, this, [this] { RunHandler([this] { txtLatChange(txtLat); }); });
  connect(txtLong, &QLineEdit::textChanged, this, [this] { RunHandler([this] { txtLongChange(txtLong); }); });
  txtLat->OnMouseMove = [this](Qt::KeyboardModifiers Shift, int X, int Y) { RunHandler([&] { txtLatMouseMove(txtLat, Shift, X, Y); }); };
  txtLong->OnMouseMove = [this](Qt::KeyboardModifiers Shift, int X, int Y) { RunHandler([&] { txtLongMouseMove(txtLong, Shift, X, Y); }); };
  connect(cmdCompute, &QToolButton::clicked, this, [this] { RunHandler([this] { cmdComputeClick(cmdCompute); }); });
  connect(cmdNext, &QToolButton::clicked, this, [this] { RunHandler([this] { cmdNextClick(cmdNext); }); });
  connect(cmdPrev, &QToolButton::clicked, this, [this] { RunHandler([this] { cmdPrevClick(cmdPrev); }); });
  // Connected only after CreateControls chose index 1, so that first choice ran no handler.
  // Changes made later in the constructor, as in DisableMissingCommands, do run it.
  connect(cmbGeoidModel, &QComboBox::currentIndexChanged, this,
          [this] { RunHandler([this] { cmbGeoidModelChange(cmbGeoidModel); }); });
  imggeoid->OnPaint = [this](QPainter& Canvas) { RunHandler([&] { imgGeoidPaint(imggeoid, Canvas); }); };
  imggeoid->OnMouseDown = [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    RunHandler([&] { imgGeoidMouseDown(imggeoid, Button, Shift, X, Y); });
  };
  imggeoid->OnMouseMove = [this](Qt::KeyboardModifiers Shift, int X, int Y) {
    RunHandler([&] { imgGeoidMouseMove(imggeoid, Shift, X, Y); });
  };
  imggeoid->OnMouseUp = [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    RunHandler([&] { imgGeoidMouseUp(imggeoid, Button, Shift, X, Y); });
  };
  connect(tbtZoomin, &QToolButton::clicked, this, [this] { RunHandler([this] { tbtZoominClick(tbtZoomin); }); });
  connect(tbtZoomout, &QToolButton::clicked, this, [this] { RunHandler([this] { tbtZoomoutClick(tbtZoomout); }); });
  connect(tbtPan, &QToolButton::clicked, this, [this] { RunHandler([this] { tbtPanClick(tbtPan); }); });
  connect(tbtZoomextent, &QToolButton::clicked, this,
          [this] { RunHandler([this] { tbtZoomextentClick(tbtZoomextent); }); });
  connect(tbtZoomwindow, &QToolButton::clicked, this,
          [this] { RunHandler([this] { tbtZoomwindowClick(tbtZoomwindow); }); });
  connect(mnuPopSaveAs, &QAction::triggered, this, [this] { RunHandler([this] { SaveMapAsJpeg(mnuPopSaveAs); }); });
  stbMain->OnDrawPanel = [this](QPainter& Canvas, int Panel, const QRect& Rect) {
    RunHandler([&] { stbMainDrawPanel(Canvas, Panel, Rect); });
  };
  connect(mnuFileExit, &QAction::triggered, this,
          [this] { RunHandler([this] { mnuFileExitClick(mnuFileExit); }); });
  // The File menu's Open and the toolbar's open button each call their own handler.
  connect(mnuFileOpen, &QAction::triggered, this, [this] { RunHandler([this] { mnuFileOpenClick(mnuFileOpen); }); });
  connect(tbtOpenFile, &QToolButton::clicked, this, [this] { RunHandler([this] { tbtOpenFileClick(tbtOpenFile); }); });
  connect(mnuFileSaveas, &QAction::triggered, this,
          [this] { RunHandler([this] { mnuFileSaveasClick(mnuFileSaveas); }); });
  connect(tbtSaveAs, &QToolButton::clicked, this, [this] { RunHandler([this] { tbtSaveAsClick(tbtSaveAs); }); });
  connect(mnuHelpAbout, &QAction::triggered, this,
          [this] { RunHandler([this] { mnuHelpAboutClick(mnuHelpAbout); }); });
}

// ---- Start-up and shut-down -----------------------------------------------

void TfrmMain::FormCreate(QObject*) {
  // FormCreate makes the grid, loads both engines and allocates the three map bitmaps. A failure
  // of EGM96 is caught in LoadEGM96; EGM2008's construction and NewBitmap are not wrapped here.
  FCoastlines.clear();
  FGrid = new TVardelGrid(pnlGrid);
  // The grid joins pnlGrid's layout, which fills the panel less its 1-pixel margin.
  pnlGrid->layout()->addWidget(FGrid);
  FPointsLoaded = 0;
  FLines.clear();
  LoadEGM96();
  FEGM2008 = std::make_unique<TEGM2008FullGrid>();
  // The index is already 1, so no change signal fires. The direct call below sets the model text
  // and clears any results.
  cmbGeoidModel->setCurrentIndex(1);
  cmbGeoidModelChange(this);
  // The geoid bitmap is the model grid's size, NCols by NRows; the back and map bitmaps are NLon
  // by NLat.
  FGeoidBitmap = NewBitmap(FEGM2008->NCols, FEGM2008->NRows);
  FBackBitmap = NewBitmap(FEGM2008->NLon, FEGM2008->NLat);
  FMapBitmap = NewBitmap(FEGM2008->NLon, FEGM2008->NLat);
  FHasResult = false;
}

// A coefficient file that is missing or damaged disables EGM96 alone: one
// message names the file (and the line), and EGM2008 still loads.
void TfrmMain::LoadEGM96() {
  // Only this engine's failure is caught here, so FEGM96 stays null and DisableMissingCommands
  // greys its entry.
  try {
    FEGM96 = std::make_unique<TEGM96Undulation>();
  } catch (const Exception& E) {
    // The class name and the message are joined by a carriage return.
    ShowMessage(QStringLiteral("Exception class name = ") + E.ClassName() + QStringLiteral("\r") +
                QStringLiteral("Exception message = ") + QString::fromStdString(E.Message()));
  }
}

// FormShow runs once, on the first show that the program asks for. Spontaneous show events, which
// come from the window system, never run it.
void TfrmMain::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown || Event->spontaneous()) return;
  FShown = true;
  RunHandler([this] { FormShow(this); });
  // Also after a failed show handler: a splash window left on top of
  // everything would hide the program it announced.
  if (frmSplash) {
    // FormShow already deletes the splash and nulls the pointer when it ends normally, so this
    // only acts when FormShow stopped early.
    delete frmSplash;
    frmSplash = nullptr;
  }
}

void TfrmMain::FormShow(QObject*) {
  // Set before InitView and BuildMap run below.
  FMinN = -108.0f;
  FMaxN = 87.0f;
  txtLat->setFocus();
  if (frmSplash) frmSplash->StaticText2->setText(QStringLiteral("Loading Earth Gravitation Model..."));
  if (FEGM2008) {
    // The grid's values and sizes are copied before InitView, which is called next.
    FValues = FEGM2008->Data;
    FCols = FEGM2008->NCols;
    FRows = FEGM2008->NRows;
    FMapWidth = FEGM2008->NLon;
    FMapHeight = FEGM2008->NLat;
    // The aspect is rows over columns, computed in double; for example, 2 rows by 4 columns give
    // 0.5.
    FAspect = static_cast<float>(static_cast<double>(FRows) / static_cast<double>(FCols));
    InitView();
    // The map is built only when the engine and all three bitmaps exist.
    if (MapAvailable()) BuildMap();
  }
  // The titles are written here because the grid only exists from FormCreate onwards.
  FGrid->WriteTitles();
  if (frmSplash) {
    frmSplash->close();
    delete frmSplash;
    frmSplash = nullptr;
  }
  FPanTool = false;
  imggeoid->setCursor(Qt::ArrowCursor);
}

// repaint() paints at once instead of queuing a paint event, so the text shows even while a long
// load keeps the event loop busy.
void TfrmMain::ShowProgress(const QString& Text) {
  if (!frmSplash) return;
  frmSplash->StaticText2->setText(Text);
  frmSplash->repaint();
}

// The bitmaps and line lists go before the engines. The grid is deleted and nulled explicitly.
void TfrmMain::FormDestroy(QObject*) {
  FCoastlines.clear();
  FMapBitmap.reset();
  FGeoidBitmap.reset();
  FBackBitmap.reset();
  FLines.clear();
  delete FGrid;
  FGrid = nullptr;
  FEGM96.reset();
  FEGM2008.reset();
}

// The map needs the EGM2008 engine and all three bitmaps; any one missing disables the map tools.
bool TfrmMain::MapAvailable() const {
  return FEGM2008 && FGeoidBitmap && FBackBitmap && FMapBitmap;
}

// A model whose engine could not be loaded cannot be chosen; without either
// engine there is nothing to compute; without the grid and its bitmaps the
// map's tools and export have nothing to work on.
void TfrmMain::DisableMissingCommands() {
  // A combo box's default model is a QStandardItemModel. A disabled item is greyed and cannot be
  // chosen.
  auto* Items = qobject_cast<QStandardItemModel*>(cmbGeoidModel->model());
  if (!FEGM96) Items->item(0)->setEnabled(false);
  if (!FEGM2008) {
    Items->item(1)->setEnabled(false);
    // Changing the index here emits currentIndexChanged, so cmbGeoidModelChange shows the EGM96
    // description.
    if (FEGM96) cmbGeoidModel->setCurrentIndex(0);
  }
  if (!FEGM96 && !FEGM2008) {
    cmbGeoidModel->setEnabled(false);
    cmdCompute->setEnabled(false);
  }
  if (!MapAvailable()) {
    ToolBar1->setEnabled(false);
    mnuPopSaveAs->setEnabled(false);
  }
}

// ---- Model choice, status bar, Exit -----------------------------------------

void TfrmMain::cmbGeoidModelChange(QObject*) {
  // N and H computed with the model left behind would stand, and be saved,
  // under the new one's name: they go, and Compute gives the new model's.
  ClearResults();
  // The index is -1 only for an empty box; then neither text is set.
  const int Selected = cmbGeoidModel->currentIndex();
  if (Selected == 1)
    labModelInfo->setText(EGM2008Description);
  else if (Selected == 0)
    labModelInfo->setText(EGM96Description);
}

// Each of the three panels gets its own background and font style, and text in a colour picked by
// ContrastColor against that background. Any other panel index returns before painting anything.
void TfrmMain::stbMainDrawPanel(QPainter& Canvas, int32_t Panel, const QRect& Rect) {
  QFont Font(QStringLiteral("Helvetica"));
  Font.setPointSize(8);
  uint32_t Background;
  switch (Panel) {
    case 0:
      Background = clSkyBlue;
      break;
    case 1:
      Background = clMoneyGreen;
      Font.setItalic(true);
      break;
    case 2:
      Background = clPaleYellow;
      Font.setBold(true);
      break;
    default:
      return;
  }
  Canvas.setFont(Font);
  Canvas.fillRect(Rect, ColorFromBGR(Background));
  Canvas.setPen(ColorFromBGR(ContrastColor(Background)));
  // The text is inset 2 pixels from the top-left and kept to one line.
  Canvas.drawText(Rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                  stbMain->PanelText(Panel));
}

// Closes the window through the same path as its close box.
void TfrmMain::mnuFileExitClick(QObject*) { close(); }

void TfrmMain::mnuHelpAboutClick(QObject*) {
  // Without an About form, the menu item does nothing.
  if (!FrmAbout) return;
  FrmAbout->Version = QStringLiteral(ONDAVIS_VERSION);
  FrmAbout->ShowModal(*this);
}
