#pragma once
// The lines of a text file as the program reads them: CR LF, LF and CR each
// end a line, and a UTF-8 byte-order mark at the very start is not part of
// the first line. Every text file the program reads goes by this rule: the
// point files (the import and the import-format dialog's preview, so that
// what the preview shows as a line is what the import reads as one; both
// read its characters by IsValidUtf8), the EGM96 coefficient files, the
// coastline file and the settings file.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

class TTextLines {
public:
  explicit TTextLines(std::string_view Text);

  // The next line, without its line end; false after the last line. A last
  // line without a line end counts; a text that ends with a line end has no
  // empty line after it. Inline: the readers of large files call it once a
  // line.
  bool Next(std::string_view& Line) {
    const std::size_t Size = FText.size();
    if (FPosition >= Size) return false;
    // Each line end is looked for again only once a line has passed it.
    if (FLineFeed < FPosition) FLineFeed = Find('\n');
    if (FCarriageReturn < FPosition) FCarriageReturn = Find('\r');
    const std::size_t End = std::min(FLineFeed, FCarriageReturn);
    Line = std::string_view(FText.data() + FPosition, End - FPosition);
    FLineEnded = End < Size;
    FPosition = End;
    if (FLineEnded) {
      // CR LF is one line end; CR or LF alone is one too.
      ++FPosition;
      if (End == FCarriageReturn && FPosition < Size && FText[FPosition] == '\n') ++FPosition;
    }
    return true;
  }
  // Offset in the text where the next line begins.
  std::size_t Position() const noexcept { return FPosition; }
  // Whether the line that Next gave last had a line end: only the text's
  // last line can lack one (a file cut short).
  bool LineEnded() const noexcept { return FLineEnded; }

private:
  // The offset of the first Character at or after FPosition, or the text's
  // size when there is none.
  std::size_t Find(char Character) const noexcept {
    const std::size_t Rest = FText.size() - FPosition;
    const void* At = Rest > 0 ? std::memchr(FText.data() + FPosition, Character, Rest) : nullptr;
    return At ? static_cast<std::size_t>(static_cast<const char*>(At) - FText.data()) : FText.size();
  }

  std::string_view FText;
  std::size_t FPosition = 0;
  bool FLineEnded = false;
  // The offsets of the first LF and the first CR at or after the line that
  // Next gives (the text's size for none), found by memchr: the text is
  // scanned once for each, whatever its line ends.
  std::size_t FLineFeed = 0;
  std::size_t FCarriageReturn = 0;
};

// The number of lines TTextLines gives for Text.
std::size_t CountTextLines(std::string_view Text);

// Whether Text is strict UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF). A file that is shows as UTF-8; one that is not shows each
// byte as one Latin-1 character.
bool IsValidUtf8(std::string_view Text);
