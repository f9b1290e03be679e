#pragma once
// The small platform layer under the windows: the application title, message
// boxes, the default error dialog that every event handler runs through, the
// hourglass cursor and the file dialogs. Modal dialogs go through hooks so
// that tests can answer them without a display.
#include <QString>
#include <QStringList>
#include <functional>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <vector>


class QDialog;

// "Ondavis v" and the version: the caption of every message box and error
// dialog.
extern const QString ApplicationTitle;

// The named colours the windows are drawn with, written 0xBBGGRR (red in the
// low byte) as ContrastColor takes them; ColorFromBGR gives the QColor.
constexpr uint32_t clBlack = 0x000000;
constexpr uint32_t clRed = 0x0000FF;
constexpr uint32_t clMoneyGreen = 0xC0DCC0;
constexpr uint32_t clSkyBlue = 0xF0CAA6;
constexpr uint32_t clPaleYellow = 0xAAFDFD;
QColor ColorFromBGR(uint32_t Color);

// What the file dialogs are set up with: the owner window, the title,
// the default suffix ("txt", "csv"; empty for a dialog that takes names as
// typed), the filters separated by ";;", each a shown name and its
// patterns ("space delimited (*.txt) (*.txt *.TXT)"), and whether to ask
// before overwriting (save only).
struct TFileDialogOptions {
  QWidget* Parent = nullptr;
  QString Title;
  QString DefaultSuffix;
  QString Filter;
  bool AskOverwrite = true;
  // What the dialog keeps from one run to the next within the program's
  // run, as a dialog that lives with its window does: a run the user
  // accepted writes back the filter chosen (from 1) and the file's full
  // path, and the next run starts on that filter, in that folder, with that
  // file name.
  mutable int FilterIndex = 1;
  mutable QString FileName;
};

// Replaceable modal interactions. Each hook, when set, is used instead of the
// real dialog; tests set them and reset them with ResetDialogHooks().
struct TDialogHooks {
  // A message box with an OK button.
  std::function<void(const QString& Text)> Message;
  // The default error dialog: returns true for OK (go on), false for Abort.
  std::function<bool(const QString& Text)> ErrorDialog;
  // The open and save dialogs: the chosen file name, or empty when cancelled.
  std::function<QString(const TFileDialogOptions&)> OpenFileName;
  std::function<QString(const TFileDialogOptions&)> SaveFileName;
  // The import-format dialog: called on the shown dialog instead of its modal
  // run; plays the user on it and closes it (an open dialog is then closed).
  std::function<void(QDialog& Dialog)> ImportFormat;
};
TDialogHooks& DialogHooks();
void ResetDialogHooks();

// A message box captioned with the application title.
void ShowMessage(const QString& Text);

// The default error dialog for an error that left a handler. OK returns;
// Abort ends the program at once.
void ShowErrorDialog(const QString& Message);

// Runs one event handler. An error that leaves it is shown by the default
// error dialog and the rest of the handler is skipped; nothing reaches Qt's
// event loop.
void RunHandler(const std::function<void()>& Handler);

// Sets up a file dialog from its options; the filters show their names only.
// In a dialog with a default suffix, the suffix follows the filter the user
// chooses: its extension ("*.txt" gives "txt"), none for a filter that names
// no extension ("All files").
class QFileDialog;
void SetUpFileDialog(QFileDialog& Dialog, const TFileDialogOptions& Options, bool Save);
// The filter (from 1) of Filters that the dialog names Selected: with its
// patterns hidden the dialog names a filter by its shown name alone. 0 when
// none matches.
int FilterIndexOf(const QStringList& Filters, const QString& Selected);

// What keeps the files that Qt and the OpenGL driver would write of their
// own in the user's home folder off the disk: the settings file of Qt's
// dialogs, Qt's cache of compiled shaders and the driver's. Called before
// the QApplication is made (the program's main and the suites' main), and
// so before any dialog or OpenGL context.
void KeepCachesAndSettingsOffTheDisk();

// The open and save dialogs (through the hooks when set). What Qt's file
// dialog keeps in the user's settings file (the folders visited, the
// sidebar, the view) passes from one dialog to the next in memory instead,
// for the run: no settings file is read or written (see
// KeepCachesAndSettingsOffTheDisk).
QString ExecuteOpenDialog(const TFileDialogOptions& Options);
QString ExecuteSaveDialog(const TFileDialogOptions& Options);

// The screen cursor: one shape over every control of the program (the
// hourglass while long work runs, the hand point of the map's pan tool),
// until RestoreCursor brings back each control's own cursor.
void SetScreenCursor(Qt::CursorShape Shape);
void ShowHourglass();
void RestoreCursor();

// The hourglass for the length of a scope, also when an error leaves it;
// the default cursor afterwards.
struct THourglass {
  THourglass() { ShowHourglass(); }
  ~THourglass() { RestoreCursor(); }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

// ---------------------------------------------------------------------------
// Small controls the windows are built from: an edit whose typed characters
// can be filtered, a paint box and an image that draw through a handler or a
// picture, and a status bar whose panels the window draws itself.

// A line edit that hands every typed character to OnKeyPress before it takes
// it: a handler that sets the character to 0 discards it. Keys pressed with
// Control are shortcuts and bypass OnKeyPress. Mouse moves over
// the edit go to OnMouseMove.
class TEdit : public QLineEdit {
public:
  explicit TEdit(QWidget* Parent);
  std::function<void(QChar& Key)> OnKeyPress;
  std::function<void(Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseMove;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
};

// A plain drawing surface: OnPaint draws it, the mouse handlers receive the
// button, the keyboard modifiers and the position in the box's pixels.
//
// The box shows Screen, an image of its own size: every paint runs OnPaint
// on it. Drawing outside OnPaint (the rubber shapes that follow the mouse)
// goes straight onto Screen too; what it XORs into the picture is also kept
// in Overlay, which is XORed in again after each OnPaint, so that such a
// shape stays over the picture until it is drawn once more or the overlay
// is cleared.
class TPaintBox : public QWidget {
public:
  explicit TPaintBox(QWidget* Parent);
  std::function<void(QPainter& Canvas)> OnPaint;
  std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseDown;
  std::function<void(Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseMove;
  std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseUp;

  // The picture the box shows (QImage::Format_RGB32, the box's size).
  const QImage& Screen() const { return FScreen; }
  // XORs Key (0xRRGGBB) into pixel (X, Y) of Screen and of the overlay;
  // pixels outside the box are left alone.
  void XorPixel(int X, int Y, QRgb Key);
  // Shows Screen as it is now, at once, without running OnPaint.
  void ShowScreen();
  // Takes everything the overlay holds out of Screen, empties the overlay
  // and shows the result at once.
  void ClearOverlay();

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  void XorOverlayIntoScreen();
  QImage FScreen;
  QImage FOverlay;       // XOR keys, 0 where nothing is drawn
  bool FOverlayUsed = false;
  bool FShowOnly = false;  // the running paint only shows FScreen
};

// An image control: shows Picture at its top-left corner, unscaled.
class TImage : public QWidget {
public:
  explicit TImage(QWidget* Parent);
  QImage Picture;

protected:
  void paintEvent(QPaintEvent* Event) override;
};

// A status bar of side-by-side panels, each drawn by OnDrawPanel with the
// panel's index and rectangle. Setting a panel's text repaints it.
class TStatusBar : public QWidget {
public:
  TStatusBar(QWidget* Parent, const std::vector<int>& PanelWidths);
  int PanelCount() const { return static_cast<int>(FTexts.size()); }
  QString PanelText(int Panel) const { return FTexts.at(Panel); }
  void SetPanelText(int Panel, const QString& Text);
  QRect PanelRect(int Panel) const;
  std::function<void(QPainter& Canvas, int Panel, const QRect& Rect)> OnDrawPanel;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  std::vector<int> FWidths;
  std::vector<QString> FTexts;
};
