/*
 * Splits text into lines as views into it, without copying. The constructor skips a leading UTF-8
 * byte-order mark; each Next call returns the next line and steps past its CR, LF or CR LF end.
 * CountTextLines counts them.
 */
#include "app/textlines.h"

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TTextLines::TTextLines(std::string_view Text) : FText(Text) {
  if (FText.substr(0, ByteOrderMark.size()) == ByteOrderMark) FPosition = ByteOrderMark.size();
}

bool TTextLines::Next(std::string_view& Line) {
  const std::size_t Size = FText.size();
  // Stops once past the last line end: "a\n" gives one line, not a trailing empty one, and empty
  // text gives none.
  if (FPosition >= Size) return false;
  const char* Data = FText.data();
  std::size_t End = FPosition;
  while (End < Size && Data[End] != '\n' && Data[End] != '\r') ++End;
  Line = FText.substr(FPosition, End - FPosition);
  FPosition = End;
  if (FPosition < Size) {
    // CR LF is one line end; CR or LF alone is one too.
    const bool CarriageReturn = Data[FPosition] == '\r';
    ++FPosition;
    if (CarriageReturn && FPosition < Size && Data[FPosition] == '\n') ++FPosition;
  }
  return true;
}

std::size_t CountTextLines(std::string_view Text) {
  TTextLines Lines(Text);
  std::size_t Count = 0;
  std::string_view Line;
  while (Lines.Next(Line)) ++Count;
  return Count;
}
