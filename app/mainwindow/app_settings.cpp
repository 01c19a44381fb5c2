/*
 * Loads the five settings from the "Normal" section of an ini file, falling back to the default
 * key by key, and writes them back on Save. An error while opening leaves file_ null, and then
 * Save only keeps the values in memory.
 */
#include "app/mainwindow/app_settings.h"

#include <sys/stat.h>

#include <exception>

#include "app/common/program_folder.h"

namespace vexlo {

namespace {

const char kSection[] = "Normal";

void WriteAll(IniFile& file, const AppSettings& s) {
  file.WriteBool(kSection, "ShowImagesLibrary", s.ShowImagesLibrary);
  file.WriteBool(kSection, "ShowTip", s.ShowTip);
  file.WriteBool(kSection, "FirstTime", s.FirstTime);
  file.WriteInteger(kSection, "FrameRate", s.FrameRate);
  file.WriteInteger(kSection, "AspectRatio", s.AspectRatio);
}

std::unique_ptr<IniFile> ReadSettings(const std::string& path, std::string& error) {
  try {
    return std::make_unique<IniFile>(path);
  } catch (const std::exception& e) {
    // The reason is kept for Error(); the null result leaves the defaults in settings_.
    error = e.what();
  }
  return nullptr;
}

}  // namespace

std::string DefaultSettingsPath() { return ProgramFolder() + "options.dat"; }

SettingsFile::SettingsFile(const std::string& path) : file_(ReadSettings(path, error_)) {
  if (!file_) return;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    const AppSettings d;
    settings_.ShowImagesLibrary = file_->ReadBool(kSection, "ShowImagesLibrary", d.ShowImagesLibrary);
    settings_.ShowTip = file_->ReadBool(kSection, "ShowTip", d.ShowTip);
    settings_.FirstTime = file_->ReadBool(kSection, "FirstTime", d.FirstTime);
    settings_.FrameRate = file_->ReadInteger(kSection, "FrameRate", d.FrameRate);
    settings_.AspectRatio =
        static_cast<uint8_t>(file_->ReadInteger(kSection, "AspectRatio", d.AspectRatio) & 0xFF);
  } else {
    WriteAll(*file_, settings_);
  }
}

void SettingsFile::Save(const AppSettings& settings) {
  // Kept before the check, so Settings() shows the new values even when nothing can be written.
  settings_ = settings;
  if (!file_) return;
  WriteAll(*file_, settings);
  file_->UpdateFile();
}

}  // namespace vexlo
