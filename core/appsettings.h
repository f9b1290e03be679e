#pragma once
// The settings object: where the program's data files lie. One instance, the
// global Configurations, lives from start-up to shut-down. ResourcesPath is
// the folder of the executable with its trailing delimiter; every data file is
// opened as ResourcesPath followed by a fixed relative path.
#include <string>

class TConfigurations {
public:
  // Sets ResourcesPath from the executable's full path, then LoadSettings.
  explicit TConfigurations(const std::string& ExecutablePath);
  // Calls SaveSettings, whose errors (possible only with a named settings
  // file) pass on to the caller.
  ~TConfigurations() noexcept(false);

  // The executable's full path cut after its last delimiter (\, / or :),
  // the delimiter kept; empty text when the path holds none.
  static std::string GetDefaultResourcesPath(const std::string& ExecutablePath);
  void LoadSettings();
  void SaveSettings();

  std::string IniFileName;  // never assigned: no settings file is read or written
  std::string ResourcesPath;

private:
  std::string FExecutablePath;
};

extern TConfigurations* Configurations;

// Create Configurations at start-up and free it at shut-down.
void InitializeAppSettings(const std::string& ExecutablePath);
void FinalizeAppSettings();
