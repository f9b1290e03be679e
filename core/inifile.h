#pragma once
// Settings file in INI form: "[Section]" lines followed by "Key=Value"
// lines (core/textlines.h: CR LF, LF or CR ends a line). Section and key
// names match without regard to the case of A to Z (EqualsIgnoringCase);
// values are returned exactly as stored, quotes included. The file is read
// once when the object is made (only if it exists) and rewritten whole on
// every write, with any missing folders of its path created first. With an
// empty file name nothing is ever read or written: the object then only
// holds what was written to it.
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
public:
  // Reads FileName when a file of that name exists; raises EFOpenError when
  // it exists but cannot be read.
  explicit TIniFile(std::string FileName);

  const std::string& FileName() const noexcept { return FFileName; }
  // The value of Ident in Section, or Default when either is missing.
  std::string ReadString(std::string_view Section, std::string_view Ident, const std::string& Default) const;
  // Stores the value (creating the section and key when missing) and
  // rewrites the file; raises EInOutError "Could not create directory \"%s\""
  // when a folder of the path cannot be made, or when the file cannot be
  // written.
  void WriteString(std::string_view Section, std::string_view Ident, const std::string& Value);

private:
  // A line of a section: a key with its value, or a line kept as it stands
  // (comments, blank lines, anything without "=").
  struct TEntry {
    std::string Key;
    std::string Value;
    bool IsKey = true;
  };
  struct TSection {
    std::string Name;  // empty for the lines before the first section
    std::vector<TEntry> Entries;
  };

  void ReadFile();
  void UpdateFile() const;
  TSection* FindSection(std::string_view Section);
  const TSection* FindSection(std::string_view Section) const;

  std::string FFileName;
  std::vector<TSection> FSections;
};
