#include "app/angleinput.h"

#include "app/main.h"
#include "app/platform.h"
#include "core/errors.h"
#include "core/utilities.h"

const std::string LatLongKeys = " -0123456789.";
const std::string HeightKeys = "-0123456789.";

namespace {

const std::string Blank = " ";

// Degrees, minutes and seconds of an unsigned part with Words words (0 for
// a part without blanks). The words are converted minutes first, so that
// the error of a bad text names the minutes before the degrees.
double UnsignedAngleValue(const std::string& Part, int32_t Words) {
  if (Words == 0) return ParseFloat(Part);
  if (Words == 2) {
    const double M = ParseFloat(ExtractWord(Part, 2, Blank));
    const double D = ParseFloat(ExtractWord(Part, 1, Blank));
    return D + M / 60;
  }
  if (Words == 3) {
    const double M = ParseFloat(ExtractWord(Part, 2, Blank));
    const double D = ParseFloat(ExtractWord(Part, 1, Blank));
    const double S = ParseFloat(ExtractWord(Part, 3, Blank));
    return (D + M / 60) + S / 3600;
  }
  // Four words or more have no meaning as an angle or a height; taking any
  // number for them would compute a point the user never typed.
  throw Exception("\"" + Part + "\" is an invalid angle: give at most degrees, minutes and seconds.");
}

}  // namespace

double ParseAngle(const std::string& Text) {
  const std::string Trimmed = TrimBlanks(Text);
  double Sign = 1.0;
  std::string Part = Trimmed;
  const std::size_t Minus = Trimmed.find('-');
  if (Minus == 0) {
    Sign = -1.0;
    Part = ExtractSetWord(Trimmed, 1, "-");
  } else if (Minus != std::string::npos) {
    throw Exception("Invalid input angle.");
  }
  // Blanks between the minus and the number do not count.
  Part = TrimBlanks(Part);
  return Sign * UnsignedAngleValue(Part, WordCount(Part, Blank));
}

bool IsValidAngle(const std::string& Text) {
  const std::string Trimmed = TrimBlanks(Text);
  bool Valid = false;
  for (std::size_t i = 0; i < Trimmed.size(); ++i) {
    const char C = Trimmed[i];
    if (C == '-' && i > 0) return false;
    if (C == ' ' || C == '-' || (C >= '0' && C <= '9')) Valid = true;
  }
  return Valid;
}

bool AngleKeyAdmitted(char Key, const std::string& Admitted, const std::string& Text,
                      int SelStart) {
  if (Key == '\0' || Admitted.find(Key) == std::string::npos) return false;
  if ((Key == '.' || Key == '-') && Text.find(Key) != std::string::npos) return false;
  if (Key == '-' && SelStart != 0) return false;
  return true;
}

// ---- The handlers of the point-entry edits --------------------------------

namespace {

const QString LatitudeExample = "eg. -12.235525 or 12 20.2542 or -12 20 28.52";
const QString LongitudeExample = "eg. 99.125524 or 99 20.2542 or -99 22 48.1421";

// Discards Key unless Edit admits it by the rules of AngleKeyAdmitted.
void FilterAngleKey(const QLineEdit* Edit, QChar& Key, const std::string& Keys) {
  // Qt hands the Delete key over as character 127; it deletes rather than
  // types, so it is not the filter's business.
  if (Key.unicode() == 127) return;
  const char C = Key.unicode() < 128 ? static_cast<char>(Key.unicode()) : '\0';
  const int SelStart = Edit->hasSelectedText() ? Edit->selectionStart() : Edit->cursorPosition();
  if (!AngleKeyAdmitted(C, Keys, Edit->text().toStdString(), SelStart)) Key = QChar();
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
