// The handlers of the point-entry edits: their key filters, their check of
// every change and the input examples on status panel 0.
#include "app/angleinput.h"
#include "app/main.h"
#include "app/platform.h"

namespace {

const QString LatitudeExample = "eg. -12.235525 or 12 20.2542 or -12 20 28.52";
const QString LongitudeExample = "eg. 99.125524 or 99 20.2542 or -99 22 48.1421";

// Discards Key unless Edit admits it by the rules of AngleKeyAdmitted.
void FilterAngleKey(const QLineEdit* Edit, QChar& Key, const std::string& Keys) {
  // Qt hands Backspace and Delete over as characters 8 and 127; they delete
  // rather than type, so they are not the filter's business.
  if (Key.unicode() == 8 || Key.unicode() == 127) return;
  const char C = Key.unicode() < 128 ? static_cast<char>(Key.unicode()) : '\0';
  const QString Text = Edit->text();
  const int SelStart = Edit->hasSelectedText() ? Edit->selectionStart() : Edit->cursorPosition();
  const int SelLength = Edit->hasSelectedText() ? Edit->selectionLength() : 0;
  // Positions in the UTF-8 text the rules work on, also after pasted
  // characters beyond ASCII.
  const std::string Before = Text.left(SelStart).toStdString();
  const std::string Selected = Text.mid(SelStart, SelLength).toStdString();
  if (!AngleKeyAdmitted(C, Keys, Text.toStdString(), static_cast<int>(Before.size()),
                        static_cast<int>(Selected.size())))
    Key = QChar();
}

// The text exactly as the edit holds it, untrimmed, in the message.
void ReportInvalidNumber(const QLineEdit* Edit) {
  if (!IsValidAngle(Edit->text().toStdString())) ShowMessage(Edit->text() + " is invalid number.");
}

}  // namespace

void TfrmMain::txtLatKeyPress(QObject*, QChar& Key) { FilterAngleKey(txtLat, Key, LatLongKeys); }

void TfrmMain::txtLongKeyPress(QObject*, QChar& Key) { FilterAngleKey(txtLong, Key, LatLongKeys); }

void TfrmMain::txtEllHiKeyPress(QObject*, QChar& Key) { FilterAngleKey(txtEllHi, Key, HeightKeys); }

void TfrmMain::txtLatChange(QObject*) { ReportInvalidNumber(txtLat); }

void TfrmMain::txtLongChange(QObject*) { ReportInvalidNumber(txtLong); }

void TfrmMain::txtLatMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
  stbMain->SetPanelText(0, LatitudeExample);
}

void TfrmMain::txtLongMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
  stbMain->SetPanelText(0, LongitudeExample);
}
