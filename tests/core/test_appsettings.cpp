/*
 * Tests the settings layer: how TConfigurations derives its resources folder from the executable
 * path, how it loads that folder from a named ini file and saves it back when destroyed, and how
 * TIniFile reads, rewrites and refuses files. Tests that touch disk use the TempFolder fixture,
 * which gives each test its own folder and lists, reads and writes files in it.
 * InitializeAppSettings and FinalizeAppSettings create and clear the global Configurations
 * pointer. Several tests change the current folder so that any stray relative write lands in the
 * temporary folder, then restore it.
 */
#include "core/appsettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "core/inifile.h"
#include "tests/core/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// FFolder is declared after FTemp, so member order guarantees the folder exists before its path is
// copied.
class TempFolder : public ::testing::Test {
protected:
  // Full paths of every entry at any depth; comparing a listing taken before and after proves that
  // nothing was created.
  static std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().string());
    return names;
  }
  // Binary mode, so line endings are compared exactly as stored.
  static std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The temporary stream is flushed and closed at the end of the statement, before the test reads
  // the file.
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

  TTempFolder FTemp{"ondavis-settings"};
  const fs::path FFolder = FTemp.Path();
};

// '/', '\\' and ':' all count as delimiters, and the cut keeps the last one. A path without any
// gives the empty string.
TEST(GetDefaultResourcesPath, CutsAfterTheLastDelimiter) {
  struct Case {
    const char* executable;
    const char* expected;
  };
  const Case cases[] = {
      {"/usr/local/bin/ondavis", "/usr/local/bin/"},
      {"C:\\Programs\\Ondavis\\ondavis.exe", "C:\\Programs\\Ondavis\\"},
      {"C:ondavis.exe", "C:"},
      {"dir\\sub/ondavis", "dir\\sub/"},
      {"/ondavis", "/"},
      {"ondavis", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TConfigurations::GetDefaultResourcesPath(c.executable), c.expected) << c.executable;
}

// With no ini name, LoadSettings must leave the executable's folder in place.
TEST(TConfigurations, DataFolderIsTheExecutablesFolder) {
  const std::string executable = std::string(ONDAVIS_DATA_DIR) + "ondavis";
  TConfigurations configurations(executable);
  EXPECT_EQ(configurations.ResourcesPath, ONDAVIS_DATA_DIR);
  EXPECT_TRUE(configurations.IniFileName.empty());
  // The relative paths begin with a delimiter of their own: the doubled one
  // must still name the file.
  std::ifstream potential(configurations.ResourcesPath + "/geoids/egm96");
  EXPECT_TRUE(potential.is_open());

  const std::string before = configurations.ResourcesPath;
  configurations.LoadSettings();
  EXPECT_EQ(configurations.ResourcesPath, before);
}

// Running from a different current folder shows that InitializeAppSettings and FinalizeAppSettings
// write nothing, whether relative to the executable or to the current folder.
TEST_F(TempFolder, RunningWritesNoSettingsFile) {
  const fs::path executableFolder = FFolder / "bin";
  const fs::path currentFolder = FFolder / "work";
  fs::create_directories(executableFolder);
  fs::create_directories(currentFolder);
  const fs::path previous = fs::current_path();
  fs::current_path(currentFolder);
  const auto listing = Listing(FFolder);

  InitializeAppSettings((executableFolder / "ondavis").string());
  ASSERT_NE(Configurations, nullptr);
  EXPECT_EQ(Configurations->ResourcesPath, executableFolder.string() + "/");
  FinalizeAppSettings();
  EXPECT_EQ(Configurations, nullptr);

  fs::current_path(previous);
  EXPECT_EQ(Listing(FFolder), listing);
}

// The destructor of the first object writes the file. The second object clears its name so its own
// destructor does not write it again.
TEST_F(TempFolder, NamedSettingsFileRoundTrip) {
  const fs::path file = FFolder / "new" / "folders" / "ondavis.ini";
  {
    TConfigurations configurations((FFolder / "ondavis").string());
    configurations.IniFileName = file.string();
    configurations.ResourcesPath = "/data/geoid/";
  }  // freeing saves, creating the missing folders
  EXPECT_EQ(Contents(file), "[UNIX]\nResourcesPath=/data/geoid/\n");

  TConfigurations configurations((FFolder / "ondavis").string());
  configurations.IniFileName = file.string();
  configurations.LoadSettings();
  EXPECT_EQ(configurations.ResourcesPath, "/data/geoid/");
  configurations.IniFileName.clear();  // leave the file as it is
}

// A ResourcesPath under a section other than UNIX does not count. LoadSettings then falls back to
// the executable's folder, overwriting the earlier value.
TEST_F(TempFolder, NamedSettingsFileWithoutTheKeyGivesTheExecutablesFolder) {
  const fs::path file = FFolder / "ondavis.ini";
  Write(file, "[Other]\nResourcesPath=/elsewhere/\n");
  TConfigurations configurations("/opt/ondavis/ondavis");
  configurations.ResourcesPath = "/changed/";
  configurations.IniFileName = file.string();
  configurations.LoadSettings();
  EXPECT_EQ(configurations.ResourcesPath, "/opt/ondavis/");
  configurations.IniFileName.clear();
}

// The cases show that spaces around the key and value are trimmed and quotes are kept. The value
// runs from the first '=' to the line's end, so "Other=1=2" reads as "1=2".
TEST_F(TempFolder, IniMatchesNamesWithoutCaseAndKeepsValuesAsStored) {
  const fs::path file = FFolder / "a.ini";
  Write(file,
        "; settings\r\n"
        "[unix]\r\n"
        "resourcespath = \"/quoted path/\" \r\n"
        "Other=1=2\r\n"
        "\r\n"
        "[Ä]\r"  // CR alone ends a line as well
        "k=v\r\n");
  const TIniFile ini(file.string());
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"UNIX", "ResourcesPath", "\"/quoted path/\""},
      {"Unix", "OTHER", "1=2"},
      {"UNIX", "Missing", "default"},
      {"Missing", "ResourcesPath", "default"},
      {"Ä", "K", "v"},
      {"ä", "k", "default"},  // only A to Z match without case
  };
  for (const Case& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected) << c.section << '/' << c.key;
}

// The existing key is replaced in place with the name as already stored, and an unknown section is
// appended after a blank line. The test also checks that no ".new" file is left behind.
TEST_F(TempFolder, IniWriteRewritesTheWholeFileKeepingTheRest) {
  const fs::path file = FFolder / "a.ini";
  Write(file, "; kept comment\n[Other]\nx=1\n\n[UNIX]\nResourcesPath=/old/\ny=2\n");
  TIniFile ini(file.string());
  ini.WriteString("unix", "RESOURCESPATH", "/new/");
  ini.WriteString("Third", "z", "3");
  EXPECT_EQ(Contents(file), "; kept comment\n[Other]\nx=1\n\n[UNIX]\nResourcesPath=/new/\ny=2\n\n[Third]\nz=3\n");
  EXPECT_FALSE(fs::exists(file.string() + ".new"));
  EXPECT_EQ(TIniFile(file.string()).ReadString("UNIX", "ResourcesPath", ""), "/new/");
}

// An empty name is a file name too. Switching into FFolder makes any write under it visible to
// is_empty.
TEST_F(TempFolder, IniWithoutNameNeverTouchesAFile) {
  const fs::path previous = fs::current_path();
  fs::current_path(FFolder);
  TIniFile ini("");
  ini.WriteString("UNIX", "ResourcesPath", "/x/");
  EXPECT_EQ(ini.ReadString("UNIX", "ResourcesPath", ""), "/x/");  // kept in memory only
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(FFolder));
}

// "plain" is a regular file, so its "sub" folder cannot be made.
TEST_F(TempFolder, IniWriteFailsWhenAFolderCannotBeMade) {
  Write(FFolder / "plain", "not a folder");
  const fs::path folder = FFolder / "plain" / "sub";
  TIniFile ini((folder / "a.ini").string());
  try {
    ini.WriteString("UNIX", "ResourcesPath", "/x/");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Could not create directory \"" + folder.string() + "\"");
  }
}

// The save error escapes FinalizeAppSettings, yet the global pointer is still cleared.
TEST_F(TempFolder, SavingErrorsPassOnFromFinalization) {
  Write(FFolder / "plain", "not a folder");
  InitializeAppSettings((FFolder / "ondavis").string());
  Configurations->IniFileName = (FFolder / "plain" / "sub" / "a.ini").string();
  EXPECT_THROW(FinalizeAppSettings(), EInOutError);
  EXPECT_EQ(Configurations, nullptr);
}

}  // namespace
