#pragma once
// AppSettings: the five user settings kept in options.dat beside the program,
// section "Normal". Read when the main window is created, written when it closes
// normally; other sections and keys of the file are kept. A file that cannot be read
// gives the defaults and is never written over.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ini_file.h"

namespace vexlo {

struct AppSettings {
  bool ShowImagesLibrary = true;
  bool ShowTip = true;
  bool FirstTime = true;
  int32_t FrameRate = 24;
  uint8_t AspectRatio = 2;  // low 8 bits of the stored integer
};

// Shown at start, followed by the reason, when options.dat cannot be read.
inline constexpr char kSettingsUnreadableText[] =
    "The settings file cannot be read, so the default settings are used and the file is left as it is: ";

// ProgramFolder() + "options.dat".
std::string DefaultSettingsPath();

class SettingsFile {
 public:
  // Reads the file when it exists (a missing or unreadable value gives its default);
  // otherwise the defaults, written into the in-memory file only. Something at path
  // that cannot be read (not a regular file, more than kMaxIniFileBytes, no permission)
  // gives the defaults as well and makes the object Failed().
  explicit SettingsFile(const std::string& path);

  const AppSettings& Settings() const { return settings_; }
  bool Failed() const { return !error_.empty(); }
  // Why the file could not be read.
  const std::string& Error() const { return error_; }
  // Writes the five values in their order and replaces the file on disk (atomically).
  // Throws the platform's write errors. When Failed(), only keeps the values: the
  // file stays as it is.
  void Save(const AppSettings& settings);

 private:
  std::string error_;
  std::unique_ptr<IniFile> file_;
  AppSettings settings_;
};

}  // namespace vexlo
