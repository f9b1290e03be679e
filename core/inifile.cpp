/*
 * Holds a settings file in memory as sections of entries in file order, so that a rewrite keeps
 * comments and other lines it does not parse. The constructor reads the file once; ReadString and
 * WriteString find the section by FindSection and the key by a case-blind match, and each
 * WriteString ends in UpdateFile, which writes every section out again.
 */
#include "core/inifile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/errors.h"
#include "core/textlines.h"
#include "core/utilities.h"

TIniFile::TIniFile(std::string FileName) : FFileName(std::move(FileName)) {
  // An empty name names no file, so there is nothing to read.
  if (FFileName.empty()) return;
  std::error_code error;
  // A missing path, or one that cannot be examined, gives false through the error code rather than
  // an exception, and the object starts empty.
  if (std::filesystem::is_regular_file(FFileName, error)) ReadFile();
}

void TIniFile::ReadFile() {
  std::ifstream file(FFileName, std::ios::binary);
  if (!file) throw EFOpenError("Unable to open file " + Quoted(FFileName));
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw EInOutError("Could not read file " + Quoted(FFileName));
  // The unnamed section comes first even for an empty text, giving lines before any header a place
  // that FindSection skips by position.
  FSections.push_back(TSection{});
  TTextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const std::string trimmed = TrimBlanks(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      FSections.push_back(TSection{TrimBlanks(std::string_view(trimmed).substr(1, trimmed.size() - 2)), {}});
      continue;
    }
    const std::size_t equals = trimmed.find('=');
    // Testing for "=" first keeps front() off an empty line; a non-key line keeps its untrimmed
    // text for UpdateFile. A key splits at the first "=": "a = b=c" gives key "a", value "b=c".
    if (equals == std::string::npos || trimmed.front() == ';' || trimmed.front() == '#')
      FSections.back().Entries.push_back(TEntry{std::string(), std::string(line), false});
    else
      FSections.back().Entries.push_back(TEntry{TrimBlanks(std::string_view(trimmed).substr(0, equals)),
                                                TrimBlanks(std::string_view(trimmed).substr(equals + 1)), true});
  }
}

// Among sections of the same name the first is used for reading and writing alike.
const TIniFile::TSection* TIniFile::FindSection(std::string_view Section) const {
  // The lines before the first section header belong to no section.
  for (std::size_t i = 0; i < FSections.size(); ++i)
    if (!(i == 0 && FSections[0].Name.empty()) && EqualsIgnoringCase(FSections[i].Name, Section)) return &FSections[i];
  return nullptr;
}

TIniFile::TSection* TIniFile::FindSection(std::string_view Section) {
  return const_cast<TSection*>(static_cast<const TIniFile*>(this)->FindSection(Section));
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Ident, const std::string& Default) const {
  if (const TSection* section = FindSection(Section))
    for (const TEntry& entry : section->Entries)
      if (entry.IsKey && EqualsIgnoringCase(entry.Key, Ident)) return entry.Value;
  return Default;
}

void TIniFile::WriteString(std::string_view Section, std::string_view Ident, const std::string& Value) {
  TSection* section = FindSection(Section);
  if (section == nullptr) {
    // With no file read this becomes section 0, named, so FindSection does not skip it and
    // UpdateFile writes its header.
    FSections.push_back(TSection{std::string(Section), {}});
    section = &FSections.back();
  }
  bool stored = false;
  for (TEntry& entry : section->Entries)
    if (entry.IsKey && EqualsIgnoringCase(entry.Key, Ident)) {
      entry.Value = Value;
      stored = true;
      break;
    }
  // The change stays in memory even when UpdateFile then throws.
  if (!stored) section->Entries.push_back(TEntry{std::string(Ident), Value, true});
  UpdateFile();
}

void TIniFile::UpdateFile() const {
  if (FFileName.empty()) return;
  const std::filesystem::path path(FFileName);
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
      throw EInOutError("Could not create directory " + Quoted(folder.string()));
  }
  // Write a fresh copy beside the file and put it in place in one step, so
  // that a failed write never leaves half a settings file.
  const std::filesystem::path fresh = FFileName + ".new";
  {
    std::ofstream file(fresh, std::ios::binary | std::ios::trunc);
    bool headedBefore = false;
    // Blank lines in headed sections are dropped and one is written before each later header, and
    // keys lose their blanks around "=": the lines "[A]", "x = 1", "", "[B]" come back as "[A]",
    // "x=1", "", "[B]".
    for (std::size_t i = 0; i < FSections.size(); ++i) {
      const TSection& section = FSections[i];
      const bool headed = !(i == 0 && section.Name.empty());
      if (headed) {
        if (headedBefore) file << '\n';
        file << '[' << section.Name << "]\n";
        headedBefore = true;
      }
      for (const TEntry& entry : section.Entries) {
        if (entry.IsKey)
          file << entry.Key << '=' << entry.Value << '\n';
        else if (!(headed && TrimBlanks(entry.Value).empty()))  // blank lines between sections are written anew
          file << entry.Value << '\n';
      }
    }
    file.close();
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(fresh, ignored);
      throw EInOutError("Could not write file " + Quoted(FFileName));
    }
  }
  std::error_code error;
  // On failure the fresh copy is removed, its own error ignored.
  std::filesystem::rename(fresh, path, error);
  if (error) {
    std::filesystem::remove(fresh, error);
    throw EInOutError("Could not write file " + Quoted(FFileName));
  }
}
