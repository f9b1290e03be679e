/*
 * Starts TTextLines past any byte-order mark, counts the lines it gives, and checks that a text is
 * strict UTF-8.
 */
#include "core/textlines.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TTextLines::TTextLines(std::string_view Text) : FText(Text) {
  // Skipped before the first searches, so both start past the mark.
  if (FText.substr(0, ByteOrderMark.size()) == ByteOrderMark) FPosition = ByteOrderMark.size();
  FLineFeed = Find('\n');
  FCarriageReturn = Find('\r');
}

std::size_t CountTextLines(std::string_view Text) {
  TTextLines Lines(Text);
  // Counts by the same Next: "a\r\nb" gives 2, "a\n" gives 1, an empty text 0.
  std::size_t Count = 0;
  std::string_view Line;
  while (Lines.Next(Line)) ++Count;
  return Count;
}

bool IsValidUtf8(std::string_view Text) {
  const auto* P = reinterpret_cast<const unsigned char*>(Text.data());
  const auto* End = P + Text.size();
  while (P < End) {
    // Runs of ASCII, eight bytes at a time.
    while (End - P >= 8) {
      uint64_t Word;
      std::memcpy(&Word, P, 8);
      // A top bit set in any of the eight bytes sends this word to the byte-by-byte path.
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
      // Lone continuation bytes (80 to BF), C0, C1 and F5 to FF cannot start a sequence.
      return false;
    }
    if (End - P < Length) return false;
    if (P[1] < Low || P[1] > High) return false;
    for (int k = 2; k < Length; ++k)
      if ((P[k] & 0xC0) != 0x80) return false;  // a continuation byte
    P += Length;
  }
  return true;
}
