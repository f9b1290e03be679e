#include "app/previewmemo.h"

#include <QApplication>
#include <QColor>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int CutMarkIndicator = 8;  // 0..7 belong to lexers

bool IsLineEnd(char C) { return C == '\n' || C == '\r'; }

bool IsContinuationByte(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view Text) {
  const auto* P = reinterpret_cast<const unsigned char*>(Text.data());
  const auto* End = P + Text.size();
  while (P < End) {
    // Runs of ASCII, eight bytes at a time.
    while (End - P >= 8) {
      uint64_t Word;
      std::memcpy(&Word, P, 8);
      if (Word & 0x8080808080808080ull) break;
      P += 8;
    }
    if (P == End) break;
    const unsigned char Lead = *P;
    if (Lead < 0x80) {
      ++P;
      continue;
    }
    int Length;
    unsigned char Low = 0x80, High = 0xBF;  // bounds of the second byte
    if (Lead >= 0xC2 && Lead <= 0xDF) {
      Length = 2;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
      Length = 3;
      if (Lead == 0xE0) Low = 0xA0;
      if (Lead == 0xED) High = 0x9F;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
      Length = 4;
      if (Lead == 0xF0) Low = 0x90;
      if (Lead == 0xF4) High = 0x8F;
    } else {
      return false;
    }
    if (End - P < Length) return false;
    if (P[1] < Low || P[1] > High) return false;
    for (int k = 2; k < Length; ++k)
      if (!IsContinuationByte(static_cast<char>(P[k]))) return false;
    P += Length;
  }
  return true;
}

// A line too long to show whole: where it starts, where its shown part ends
// and where the line ends (at its line end or the end of the text).
struct TLongLine {
  size_t Start;
  size_t ShownEnd;
  size_t End;
};

size_t LineEndFrom(std::string_view Text, size_t From) {
  const char* Begin = Text.data() + From;
  const size_t Rest = Text.size() - From;
  const void* Lf = std::memchr(Begin, '\n', Rest);
  const size_t Scan = Lf ? static_cast<size_t>(static_cast<const char*>(Lf) - Begin) : Rest;
  const void* Cr = std::memchr(Begin, '\r', Scan);
  return From + (Cr ? static_cast<size_t>(static_cast<const char*>(Cr) - Begin) : Scan);
}

// The bytes of Word (little-endian) that are CR or LF: the high bit of each
// such byte set, every other bit clear.
uint64_t LineEndBytes(uint64_t Word) {
  constexpr uint64_t Ones = 0x0101010101010101ull, Lows = 0x7F7F7F7F7F7F7F7Full;
  const auto ZeroBytes = [](uint64_t X) { return ~(((X & Lows) + Lows) | X | Lows); };
  return ZeroBytes(Word ^ (Ones * '\n')) | ZeroBytes(Word ^ (Ones * '\r'));
}

// The lines of Text longer than MaxShown characters; CR LF, LF and CR each
// end a line. A cut never splits a UTF-8 character.
std::vector<TLongLine> FindLongLines(std::string_view Text, size_t MaxShown, bool Utf8) {
  std::vector<TLongLine> Long;
  size_t LineStart = 0;
  size_t i = 0;
  // Where the line that starts at LineStart is cut, and where its line end
  // is: the scan goes on there.
  const auto Cut = [&] {
    size_t ShownEnd = LineStart + MaxShown;
    if (Utf8)
      while (ShownEnd > LineStart && IsContinuationByte(Text[ShownEnd])) --ShownEnd;
    const size_t End = LineEndFrom(Text, LineStart + MaxShown);
    Long.push_back({LineStart, ShownEnd, End});
    LineStart = i = End;
  };
  // Eight bytes at a time: within eight bytes only the line that goes on
  // from before can grow too long.
  while (Text.size() - i >= 8) {
    uint64_t Word;
    std::memcpy(&Word, Text.data() + i, 8);
    const uint64_t Ends = LineEndBytes(Word);
    const size_t FirstEnd = i + (Ends ? std::countr_zero(Ends) / 8 : 8);
    if (FirstEnd - LineStart > MaxShown) {
      Cut();
      continue;
    }
    if (Ends) LineStart = i + (63 - std::countl_zero(Ends)) / 8 + 1;
    i += 8;
  }
  while (i < Text.size()) {
    if (IsLineEnd(Text[i])) {
      LineStart = i + 1;
    } else if (i - LineStart == MaxShown) {
      Cut();
      continue;
    }
    ++i;
  }
  return Long;
}

std::string_view WithoutByteOrderMark(std::string_view Bytes) {
  constexpr std::string_view Mark = "\xEF\xBB\xBF";
  if (Bytes.substr(0, Mark.size()) == Mark) Bytes.remove_prefix(Mark.size());
  return Bytes;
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
  // Esc belongs to the dialog (it presses Cancel).
  SendScintilla(SCI_CLEARCMDKEY, SCK_ESCAPE);
  SendScintilla(SCI_INDICSETSTYLE, CutMarkIndicator, INDIC_FULLBOX);
  SendScintilla(SCI_INDICSETFORE, CutMarkIndicator, QColor(255, 160, 0));
  SendScintilla(SCI_INDICSETALPHA, CutMarkIndicator, 110);
  SendScintilla(SCI_INDICSETOUTLINEALPHA, CutMarkIndicator, 255);
  SendScintilla(SCI_INDICSETUNDER, CutMarkIndicator, 1);
}

void TPreviewMemo::ShowFile(std::string_view Bytes) {
  Bytes = WithoutByteOrderMark(Bytes);
  FUtf8 = IsValidUtf8(Bytes);
  const std::vector<TLongLine> Long = FindLongLines(Bytes, MaxShownLine, FUtf8);
  size_t Shown = Bytes.size();
  for (const TLongLine& Line : Long)
    Shown = Shown - (Line.End - Line.ShownEnd) + CutMarkText(Line.End - Line.Start).size();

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

  size_t From = 0;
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
