#pragma once
// The lines of a text file as the program reads them: CR LF, LF and CR each
// end a line, and a UTF-8 byte-order mark at the very start is not part of
// the first line. Every text file the program reads goes by this rule: the
// point files (the import and the import-format dialog's preview, so that
// what the preview shows as a line is what the import reads as one; both
// read its characters by IsValidUtf8), the EGM96 coefficient files and the
// coastline file.
#include <cstddef>
#include <string_view>

class TTextLines {
public:
  explicit TTextLines(std::string_view Text);

  // The next line, without its line end; false after the last line. A last
  // line without a line end counts; a text that ends with a line end has no
  // empty line after it.
  bool Next(std::string_view& Line);
  // Offset in the text where the next line begins.
  std::size_t Position() const noexcept { return FPosition; }
  // Whether the line that Next gave last had a line end: only the text's
  // last line can lack one (a file cut short).
  bool LineEnded() const noexcept { return FLineEnded; }

private:
  std::size_t NextOf(char Character, std::size_t& Found) const noexcept;

  std::string_view FText;
  std::size_t FPosition = 0;
  bool FLineEnded = false;
  // The offsets of the next LF and the next CR (the text's size for none),
  // each looked for again only once a line has passed it: the text is
  // scanned once for each, whatever its line ends.
  static constexpr std::size_t NotLookedFor = std::string_view::npos;
  std::size_t FLineFeed = NotLookedFor;
  std::size_t FCarriageReturn = NotLookedFor;
};

// The number of lines TTextLines gives for Text.
std::size_t CountTextLines(std::string_view Text);

// Whether Text is strict UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF). A file that is shows as UTF-8; one that is not shows each
// byte as one Latin-1 character.
bool IsValidUtf8(std::string_view Text);
