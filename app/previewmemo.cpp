#include "app/previewmemo.h"

#include "app/hugepages.h"
#include "core/textlines.h"

#include <QColor>
#include <QKeyEvent>
#include <string>
#include <vector>

namespace {

constexpr int CutMarkIndicator = 8;  // 0..7 belong to lexers

bool IsContinuationByte(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// A line too long to show whole: where it starts, where its shown part ends
// and where the line ends (at its line end or the end of the text).
struct TLongLine {
  size_t Start;
  size_t ShownEnd;
  size_t End;
};

// The lines of Text longer than MaxShown bytes, found by the import's line
// rule. A cut never splits a UTF-8 character.
std::vector<TLongLine> FindLongLines(std::string_view Text, size_t MaxShown, bool Utf8) {
  std::vector<TLongLine> Long;
  TTextLines Lines(Text);
  std::string_view Line;
  while (Lines.Next(Line)) {
    if (Line.size() <= MaxShown) continue;
    const size_t Start = static_cast<size_t>(Line.data() - Text.data());
    size_t ShownEnd = Start + MaxShown;
    if (Utf8)
      while (ShownEnd > Start && IsContinuationByte(Text[ShownEnd])) --ShownEnd;
    Long.push_back({Start, ShownEnd, Start + Line.size()});
  }
  return Long;
}

}  // namespace

std::string CutMarkText(size_t LineLength) {
  return " [... line of " + std::to_string(LineLength) + " bytes cut here]";
}

TPreviewMemo::TPreviewMemo(QWidget* Parent) : QsciScintillaBase(Parent) { SetUpLook(); }

void TPreviewMemo::SetUpLook() {
  // A plain memo in the dialog's font: no margins, no styling, no wrapping.
  const QFont Font = font();
  SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, Font.family().toUtf8().constData());
  SendScintilla(SCI_STYLESETSIZE, STYLE_DEFAULT, Font.pointSize() > 0 ? Font.pointSize() : 9);
  SendScintilla(SCI_STYLECLEARALL);
  for (int Margin = 0; Margin < 5; ++Margin) SendScintilla(SCI_SETMARGINWIDTHN, Margin, 0L);
  SendScintilla(SCI_SETLEXER, SCLEX_NULL);
  SendScintilla(SCI_SETSCROLLWIDTH, 1);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
  SendScintilla(SCI_INDICSETSTYLE, CutMarkIndicator, INDIC_FULLBOX);
  SendScintilla(SCI_INDICSETFORE, CutMarkIndicator, QColor(255, 160, 0));
  SendScintilla(SCI_INDICSETALPHA, CutMarkIndicator, 110);
  SendScintilla(SCI_INDICSETOUTLINEALPHA, CutMarkIndicator, 255);
  SendScintilla(SCI_INDICSETUNDER, CutMarkIndicator, 1);
}

void TPreviewMemo::keyPressEvent(QKeyEvent* Event) {
  // Esc belongs to the dialog, where it presses Cancel. The component
  // accepts Esc even with no command of its own bound to it, so the key
  // must not reach it.
  if (Event->matches(QKeySequence::Cancel)) {
    Event->ignore();
    return;
  }
  QsciScintillaBase::keyPressEvent(Event);
}

bool TPreviewMemo::focusNextPrevChild(bool Next) { return QWidget::focusNextPrevChild(Next); }

void TPreviewMemo::ShowFile(std::string_view Bytes) {
  // The byte-order mark is no part of the text.
  const size_t First = TTextLines(Bytes).Position();
  FUtf8 = IsValidUtf8(Bytes);
  const std::vector<TLongLine> Long = FindLongLines(Bytes, MaxShownLine, FUtf8);
  size_t Shown = Bytes.size() - First;
  for (const TLongLine& Line : Long)
    Shown = Shown - (Line.End - Line.ShownEnd) + CutMarkText(Line.End - Line.Start).size();

  // The component's buffers for the text and its line index are large.
  const THugePageScope HugePages;
  // A fresh document of the right size, without style bytes, replaces the
  // old one (and frees it).
  const int Options = SC_DOCUMENTOPTION_STYLES_NONE | (Shown >= (1u << 30) ? SC_DOCUMENTOPTION_TEXT_LARGE : 0);
  void* Document = reinterpret_cast<void*>(SendScintilla(SCI_CREATEDOCUMENT, Shown + 1, static_cast<long>(Options)));
  SendScintilla(SCI_SETDOCPOINTER, 0, Document);
  SendScintilla(SCI_RELEASEDOCUMENT, 0, Document);
  SendScintilla(SCI_SETCODEPAGE, FUtf8 ? SC_CP_UTF8 : 0);
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
  // Nobody needs to hear of the text going in; told, the component would
  // convert all of it to UTF-16 for the accessibility layer.
  const long EventMask = SendScintilla(SCI_GETMODEVENTMASK);
  SendScintilla(SCI_SETMODEVENTMASK, 0L);

  size_t From = First;
  for (const TLongLine& Line : Long) {
    AppendBytes(Bytes.substr(From, Line.ShownEnd - From));
    AppendCutMark(Line.End - Line.Start);
    From = Line.End;
  }
  AppendBytes(Bytes.substr(From));

  SendScintilla(SCI_SETMODEVENTMASK, EventMask);
  SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETSAVEPOINT);
  SendScintilla(SCI_GOTOPOS, 0L);
}

void TPreviewMemo::AppendBytes(std::string_view Bytes) {
  if (!Bytes.empty()) SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(Bytes.size()), Bytes.data());
}

void TPreviewMemo::AppendCutMark(size_t LineLength) {
  const std::string Mark = CutMarkText(LineLength);
  const long Start = SendScintilla(SCI_GETLENGTH);
  AppendBytes(Mark);
  SendScintilla(SCI_SETINDICATORCURRENT, CutMarkIndicator);
  SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(Start), static_cast<long>(Mark.size()));
}

QString TPreviewMemo::Text() const {
  const long Length = SendScintilla(SCI_GETLENGTH);
  const char* Bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  const QByteArrayView View(Bytes, Length);
  return FUtf8 ? QString::fromUtf8(View) : QString::fromLatin1(View);
}

int64_t TPreviewMemo::LineCount() const { return SendScintilla(SCI_GETLINECOUNT); }

std::vector<int64_t> TPreviewMemo::CutLines() const {
  std::vector<int64_t> Lines;
  const long Length = SendScintilla(SCI_GETLENGTH);
  long Position = 0;
  while (Position < Length) {
    const long End = SendScintilla(SCI_INDICATOREND, CutMarkIndicator, Position);
    if (SendScintilla(SCI_INDICATORVALUEAT, CutMarkIndicator, Position) != 0)
      Lines.push_back(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(Position)));
    if (End <= Position) break;
    Position = End;
  }
  return Lines;
}
