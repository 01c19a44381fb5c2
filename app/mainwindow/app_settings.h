#pragma once
// AppSettings: the five user settings kept in options.dat beside the program,
// section "Normal". Read when the main window is created, written when it closes
// normally; other sections and keys of the file are kept.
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

// ProgramFolder() + "options.dat".
std::string DefaultSettingsPath();

class SettingsFile {
 public:
  // Reads the file when it exists (a missing or unreadable value gives its default);
  // otherwise the defaults, written into the in-memory file only. Throws the platform's
  // file errors when the file exists but cannot be read.
  explicit SettingsFile(const std::string& path);

  const AppSettings& Settings() const { return settings_; }
  // Writes the five values in their order and replaces the file on disk (atomically).
  // Throws the platform's write errors.
  void Save(const AppSettings& settings);

 private:
  std::unique_ptr<IniFile> file_;
  AppSettings settings_;
};

}  // namespace vexlo
