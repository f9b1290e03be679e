#include "app/platform.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QSettings>
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "app/version.h"
#include "core/appsettings.h"
#include "core/errors.h"

const QString ApplicationTitle = QStringLiteral("Ondavis v" ONDAVIS_VERSION);

QColor ColorFromBGR(uint32_t Color) {
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TDialogHooks& DialogHooks() {
  static TDialogHooks Hooks;
  return Hooks;
}

void ResetDialogHooks() { DialogHooks() = TDialogHooks(); }

static QWidget* ActiveOwner() { return QApplication::activeWindow(); }

// At start-up the splash window stays on top of everything; a box that did
// not would open hidden behind it.
static void KeepOnTop(QMessageBox& Box) { Box.setWindowFlag(Qt::WindowStaysOnTopHint); }

void ShowMessage(const QString& Text) {
  if (DialogHooks().Message) {
    DialogHooks().Message(Text);
    return;
  }
  QMessageBox Box(QMessageBox::NoIcon, ApplicationTitle, Text, QMessageBox::Ok, ActiveOwner());
  KeepOnTop(Box);
  Box.exec();
}

// Abort: the settings object is finalised as on a normal shut-down, then the
// process ends; the windows go with it.
[[noreturn]] static void EndProgram() {
  FinalizeAppSettings();
  std::exit(EXIT_FAILURE);
}

void ShowErrorDialog(const QString& Message) {
  bool GoOn;
  if (DialogHooks().ErrorDialog) {
    GoOn = DialogHooks().ErrorDialog(Message);
  } else {
    QMessageBox Box(QMessageBox::Critical, ApplicationTitle, Message,
                    QMessageBox::Ok | QMessageBox::Abort, ActiveOwner());
    Box.setDefaultButton(QMessageBox::Ok);
    KeepOnTop(Box);
    GoOn = Box.exec() != QMessageBox::Abort;
  }
  if (!GoOn) EndProgram();
}

void RunHandler(const std::function<void()>& Handler) {
  QString Message;
  try {
    Handler();
    return;
  } catch (const Exception& E) {
    Message = QString::fromStdString(E.Message());
  } catch (const std::exception& E) {
    Message = QString::fromLocal8Bit(E.what());
  } catch (...) {
    Message = QStringLiteral("Unknown error");
  }
  ShowErrorDialog(Message);
}

namespace {

// The patterns of a filter "name (patterns)": the text inside its last
// parentheses.
QString FilterPatterns(const QString& Filter) {
  const qsizetype Open = Filter.lastIndexOf(QLatin1Char('('));
  if (Open < 0 || !Filter.endsWith(QLatin1Char(')'))) return QString();
  return Filter.mid(Open + 1, Filter.size() - Open - 2);
}

// The name a dialog shows for a filter when it hides the patterns.
QString ShownFilterName(const QString& Filter) {
  const qsizetype Open = Filter.lastIndexOf(QLatin1Char('('));
  if (Open <= 0 || !Filter.endsWith(QLatin1Char(')'))) return Filter;
  return Filter.left(Open).trimmed();
}

// The extension of a filter's first pattern ("*.txt" gives "txt"); empty
// for a pattern such as "*" that names none.
QString FilterExtension(const QString& Filter) {
  const QString First = FilterPatterns(Filter).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
  if (!First.startsWith(QStringLiteral("*."))) return QString();
  const QString Extension = First.mid(2);
  for (const QChar C : Extension)
    if (C == QLatin1Char('*') || C == QLatin1Char('?') || C == QLatin1Char('[')) return QString();
  return Extension;
}

// The suffix that a name typed without one gets under filter Index (from
// 1): none in a dialog without a default extension; else the filter's own
// extension, none for a filter such as "All files" that names no extension.
QString SuffixForFilter(const QStringList& Filters, int Index, const QString& DefaultSuffix) {
  if (DefaultSuffix.isEmpty()) return QString();
  if (Index < 1 || Index > Filters.size()) return DefaultSuffix;
  return FilterExtension(Filters.at(Index - 1));
}

QStringList FiltersOf(const TFileDialogOptions& Options) {
  return Options.Filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

}  // namespace

int FilterIndexOf(const QStringList& Filters, const QString& Selected) {
  for (qsizetype i = 0; i < Filters.size(); ++i)
    if (Filters.at(i) == Selected || ShownFilterName(Filters.at(i)) == Selected) return static_cast<int>(i) + 1;
  return 0;
}

void SetUpFileDialog(QFileDialog& Dialog, const TFileDialogOptions& Options, bool Save) {
  // A dialog without a title of its own keeps the platform's ("Save As").
  if (!Options.Title.isEmpty()) Dialog.setWindowTitle(Options.Title);
  Dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  Dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Each filter is "name (patterns)" where the name may show its own
  // patterns, as in "space delimited (*.txt) (*.txt *.TXT)"; only the name
  // is shown.
  Dialog.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList Filters = FiltersOf(Options);
  Dialog.setNameFilters(Filters);
  const int Index = Options.FilterIndex >= 1 && Options.FilterIndex <= Filters.size() ? Options.FilterIndex : 1;
  if (!Filters.isEmpty()) Dialog.selectNameFilter(Filters.at(Index - 1));
  Dialog.setDefaultSuffix(SuffixForFilter(Filters, Index, Options.DefaultSuffix));
  QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog,
                   [&Dialog, Filters, DefaultSuffix = Options.DefaultSuffix](const QString& Selected) {
                     Dialog.setDefaultSuffix(SuffixForFilter(Filters, FilterIndexOf(Filters, Selected), DefaultSuffix));
                   });
  if (!Options.FileName.isEmpty()) {
    const QFileInfo Last(Options.FileName);
    Dialog.setDirectory(Last.absolutePath());
    Dialog.selectFile(Last.fileName());
  }
  if (!Options.AskOverwrite) Dialog.setOption(QFileDialog::DontConfirmOverwrite);
}

namespace {

// Qt's file dialog keeps its folder history, sidebar and view in the user's
// Qt settings file, which it reads when it is made and writes when it goes.
// Below /dev/null no folder can ever be made: with the settings kept there,
// that file can be neither read nor created, and the disk stays untouched.
void KeepQtSettingsOffTheDisk() {
  for (const QSettings::Scope Scope : {QSettings::UserScope, QSettings::SystemScope})
    QSettings::setPath(QSettings::NativeFormat, Scope, QStringLiteral("/dev/null"));
}

}  // namespace

// The program writes no file but those that the user saves. The About
// scene's few shaders are then compiled anew whenever its view is made,
// which Mesa's software renderer does in a few tenths of a second.
void KeepCachesAndSettingsOffTheDisk() {
  KeepQtSettingsOffTheDisk();
  // Qt's cache of linked shader programs, qtshadercache-* in the user's
  // cache folder.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  // Mesa, the OpenGL driver of most Linux systems and of the virtual X
  // server, keeps its own cache of compiled shaders (mesa_shader_cache)
  // unless this switch says otherwise. It reads the switch from the
  // environment when it makes the first context, so the program sets it
  // before; a user who set it himself keeps his choice.
  if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE")) qputenv("MESA_SHADER_CACHE_DISABLE", "true");
}

namespace {

// What the settings file carried from one file dialog to the next, kept for
// the run instead: the state the last dialog ended in.
QByteArray& FileDialogState() {
  static QByteArray State;
  return State;
}

}  // namespace

static QString RunFileDialog(const TFileDialogOptions& Options, bool Save) {
  QFileDialog Dialog(Options.Parent);
  Dialog.restoreState(FileDialogState());
  SetUpFileDialog(Dialog, Options, Save);
  const bool Accepted = Dialog.exec() == QDialog::Accepted;
  FileDialogState() = Dialog.saveState();
  if (!Accepted || Dialog.selectedFiles().isEmpty()) return QString();
  Options.FilterIndex = std::max(FilterIndexOf(FiltersOf(Options), Dialog.selectedNameFilter()), 1);
  Options.FileName = Dialog.selectedFiles().constFirst();
  return Options.FileName;
}

QString ExecuteOpenDialog(const TFileDialogOptions& Options) {
  if (DialogHooks().OpenFileName) return DialogHooks().OpenFileName(Options);
  return RunFileDialog(Options, false);
}

QString ExecuteSaveDialog(const TFileDialogOptions& Options) {
  if (DialogHooks().SaveFileName) return DialogHooks().SaveFileName(Options);
  return RunFileDialog(Options, true);
}

// The screen cursor is one setting, not a stack: a shape replaces whatever
// cursor is set, and the restore brings back the default arrow.
void SetScreenCursor(Qt::CursorShape Shape) {
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(Shape);
  else
    QGuiApplication::setOverrideCursor(Shape);
}

void ShowHourglass() { SetScreenCursor(Qt::WaitCursor); }

void RestoreCursor() {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent) { setMouseTracking(true); }

void TEdit::keyPressEvent(QKeyEvent* Event) {
  const QString Text = Event->text();
  // Control combinations are the edit's shortcuts (copy, paste, select all),
  // not typed characters, even where the platform gives them a text.
  const bool Shortcut = Event->modifiers().testFlag(Qt::ControlModifier);
  if (!OnKeyPress || Shortcut || Text.size() != 1) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  QChar Key = Text.at(0);
  OnKeyPress(Key);
  if (Key.isNull()) {
    Event->accept();
    return;
  }
  if (Key == Text.at(0)) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  QKeyEvent Changed(Event->type(), Event->key(), Event->modifiers(), QString(Key));
  QLineEdit::keyPressEvent(&Changed);
}

void TEdit::mouseMoveEvent(QMouseEvent* Event) {
  QLineEdit::mouseMoveEvent(Event);
  if (OnMouseMove) {
    const QPoint P = Event->position().toPoint();
    OnMouseMove(Event->modifiers(), P.x(), P.y());
  }
}

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {
  setMouseTracking(true);
  // Every paint covers the whole box from FScreen.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  FScreen = QImage(size(), QImage::Format_RGB32);
  FScreen.fill(palette().color(backgroundRole()));
  FOverlay = QImage(size(), QImage::Format_RGB32);
  FOverlay.fill(0);
  FOverlayUsed = false;
}

void TPaintBox::XorPixel(int X, int Y, QRgb Key) {
  if (X < 0 || Y < 0 || X >= FScreen.width() || Y >= FScreen.height()) return;
  reinterpret_cast<QRgb*>(FScreen.scanLine(Y))[X] ^= Key;
  reinterpret_cast<QRgb*>(FOverlay.scanLine(Y))[X] ^= Key;
  FOverlayUsed = true;
}

void TPaintBox::XorOverlayIntoScreen() {
  if (!FOverlayUsed) return;
  for (int y = 0; y < FScreen.height(); ++y) {
    auto* Pixel = reinterpret_cast<QRgb*>(FScreen.scanLine(y));
    const auto* Key = reinterpret_cast<const QRgb*>(FOverlay.constScanLine(y));
    for (int x = 0; x < FScreen.width(); ++x) Pixel[x] ^= Key[x];
  }
}

void TPaintBox::ShowScreen() {
  FShowOnly = true;
  repaint();
  FShowOnly = false;
}

void TPaintBox::ClearOverlay() {
  XorOverlayIntoScreen();
  FOverlay.fill(0);
  FOverlayUsed = false;
  ShowScreen();
}

void TPaintBox::paintEvent(QPaintEvent*) {
  if (!FShowOnly && OnPaint && !FScreen.isNull()) {
    {
      QPainter Canvas(&FScreen);
      OnPaint(Canvas);
    }
    XorOverlayIntoScreen();
  }
  QPainter Shown(this);
  Shown.drawImage(0, 0, FScreen);
}

void TPaintBox::mousePressEvent(QMouseEvent* Event) {
  if (!OnMouseDown) return;
  const QPoint P = Event->position().toPoint();
  OnMouseDown(Event->button(), Event->modifiers(), P.x(), P.y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent* Event) {
  if (!OnMouseMove) return;
  const QPoint P = Event->position().toPoint();
  OnMouseMove(Event->modifiers(), P.x(), P.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* Event) {
  if (!OnMouseUp) return;
  const QPoint P = Event->position().toPoint();
  OnMouseUp(Event->button(), Event->modifiers(), P.x(), P.y());
}

TImage::TImage(QWidget* Parent) : QWidget(Parent) {}

void TImage::paintEvent(QPaintEvent*) {
  if (Picture.isNull()) return;
  QPainter Canvas(this);
  Canvas.drawImage(0, 0, Picture);
}

TStatusBar::TStatusBar(QWidget* Parent, const std::vector<int>& PanelWidths)
    : QWidget(Parent), FWidths(PanelWidths), FTexts(PanelWidths.size()) {}

void TStatusBar::SetPanelText(int Panel, const QString& Text) {
  FTexts.at(Panel) = Text;
  update(PanelRect(Panel));
}

QRect TStatusBar::PanelRect(int Panel) const {
  int Left = 0;
  for (int i = 0; i < Panel; ++i) Left += FWidths.at(i);
  return QRect(Left, 0, FWidths.at(Panel), height());
}

void TStatusBar::paintEvent(QPaintEvent* Event) {
  if (!OnDrawPanel) return;
  QPainter Canvas(this);
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect Rect = PanelRect(i);
    if (!Rect.intersects(Event->rect())) continue;
    Canvas.save();
    Canvas.setClipRect(Rect);
    OnDrawPanel(Canvas, i, Rect);
    Canvas.restore();
  }
}
