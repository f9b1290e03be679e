#pragma once
// The memo of the import-format dialog: a view of a whole point file, fast
// and lean however large the file is. The user may edit its text, but
// nothing reads it back: the import reads the file's bytes as they were read
// for the preview. It is built on the Scintilla editing component, which
// keeps the text as bytes with an index of line starts, lays out only the
// lines in view, and ends a line at CR LF, LF or CR, as the import does.
//
// What it shows is the file as the import reads it: a UTF-8 byte-order mark
// at the start is left out; the text is shown as UTF-8 when it is valid UTF-8,
// else one byte is one Latin-1 character. A line longer than MaxShownLine
// bytes is cut there (never inside a UTF-8 character) and ends in a
// highlighted mark that gives its full length, so that neither memory nor
// layout depend on one huge line.
#include <Qsci/qsciscintillabase.h>

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TPreviewMemo : public QsciScintillaBase {
public:
  explicit TPreviewMemo(QWidget* Parent = nullptr);

  // Bytes of a line that are shown at most before the line is cut.
  static constexpr size_t MaxShownLine = 100000;

  // Replaces the text with Bytes, the content of a point file. Nothing of
  // this is undoable; the user's edits afterwards are (and change only what
  // the memo shows).
  void ShowFile(std::string_view Bytes);

  // The text as shown, the cut marks included.
  QString Text() const;
  // Number of lines shown (a text that ends with a line end has an empty
  // last line).
  int64_t LineCount() const;
  // The marks of the cut lines, in line order: the line numbers from 0.
  std::vector<int64_t> CutLines() const;

protected:
  // Esc goes on to the dialog.
  void keyPressEvent(QKeyEvent* Event) override;
  // Tab and Shift+Tab move the focus on and back, as in any other control
  // of the dialog, instead of typing a tab.
  bool focusNextPrevChild(bool Next) override;

private:
  void SetUpLook();
  void AppendBytes(std::string_view Bytes);
  void AppendCutMark(size_t LineLength);
  bool FUtf8 = true;
};

// The text of a cut line's mark, shown after the line's first bytes.
std::string CutMarkText(size_t LineLength);
