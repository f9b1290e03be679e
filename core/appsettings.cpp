/*
 * Keeps one global settings object. InitializeAppSettings creates it, and its constructor reads
 * ResourcesPath from the "UNIX" section of the settings file, falling back to the executable's
 * folder. FinalizeAppSettings deletes it, and its destructor writes ResourcesPath back.
 */
#include "core/appsettings.h"

#include "core/inifile.h"

TConfigurations* Configurations = nullptr;

namespace {
const char* const SettingsSection = "UNIX";
const char* const ResourcesPathKey = "ResourcesPath";
}  // namespace

TConfigurations::TConfigurations(const std::string& ExecutablePath)
    : ResourcesPath(GetDefaultResourcesPath(ExecutablePath)), FExecutablePath(ExecutablePath) {
  LoadSettings();
}

TConfigurations::~TConfigurations() noexcept(false) { SaveSettings(); }

std::string TConfigurations::GetDefaultResourcesPath(const std::string& ExecutablePath) {
  const std::size_t delimiter = ExecutablePath.find_last_of("\\/:");
  if (delimiter == std::string::npos) return std::string();
  // For example, "/opt/x/ondavis" gives "/opt/x/", a Windows "C:app" gives "C:", and a bare
  // "ondavis" gives empty text.
  return ExecutablePath.substr(0, delimiter + 1);
}

void TConfigurations::LoadSettings() {
  const TIniFile settings(IniFileName);
  // The fallback is recomputed from FExecutablePath, so a missing key leaves the value the
  // constructor already set.
  ResourcesPath = settings.ReadString(SettingsSection, ResourcesPathKey, GetDefaultResourcesPath(FExecutablePath));
}

void TConfigurations::SaveSettings() {
  TIniFile settings(IniFileName);
  settings.WriteString(SettingsSection, ResourcesPathKey, ResourcesPath);
}

void InitializeAppSettings(const std::string& ExecutablePath) { Configurations = new TConfigurations(ExecutablePath); }

void FinalizeAppSettings() {
  // The variable is cleared first, so that nothing can reach a half-freed
  // object if saving the settings fails.
  TConfigurations* configurations = Configurations;
  Configurations = nullptr;
  delete configurations;
}
