#pragma once
// Typed angles and heights: the text grammar of the point-entry edits, its
// validity test and the per-key rules of their key filters. An angle text is
// decimal degrees, or degrees and minutes, or degrees, minutes and seconds,
// separated by single blanks, with one optional leading minus for the whole
// value ("-12 20 28.52" is -(12 + 20/60 + 28.52/3600)). A height text goes
// through the same grammar and is then in metres. None of this depends on a
// window, so that the rules can be checked on their own.
#include <string>

// The characters each edit admits from the keyboard. The decimal separator
// is always ".", whatever the user's locale.
extern const std::string LatLongKeys;  // blank, minus, digits, "."
extern const std::string HeightKeys;   // minus, digits, "." (no blank)

// The value of an angle text in decimal degrees (of a height text in
// metres). Callers pass only texts that IsValidAngle accepts. Raises
// Exception "Invalid input angle." when a minus stands after the first
// character, Exception for a text of more than three blank-separated words,
// and EConvertError (from ParseFloat) for a word that is not a number.
double ParseAngle(const std::string& Text);

// Whether Text may be handed to ParseAngle: after trimming it holds at least
// one blank, minus or digit, and no minus after its first character.
bool IsValidAngle(const std::string& Text);

// Whether an edit whose keys are Admitted, holding Text with SelLength
// characters selected from SelStart (0 and the caret when nothing is
// selected), takes the typed character Key, which replaces the selection.
// The rules look at the text as it will be: a second decimal separator or
// minus is refused, unless the first lies in the selection, and a minus
// only goes in front.
bool AngleKeyAdmitted(char Key, const std::string& Admitted, const std::string& Text, int SelStart,
                      int SelLength);
