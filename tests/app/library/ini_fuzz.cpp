// Fuzz target: any bytes as an ini file. Parsed from text and queried; written back, the text
// reads back to itself; a value written in memory reads back; then read from a file as the
// Images Library index (photos/library.dat) and as the settings file (options.dat).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/library/library_index.h"
#include "app/mainwindow/app_settings.h"
#include "platform/exceptions.h"
#include "platform/ini_file.h"

namespace {

// A folder of this process for the file the readers take, removed at exit.
class Folder {
 public:
  Folder()
      : path_(std::filesystem::temp_directory_path() / ("vexlo_ini_fuzz_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A broken promise of the reader: a crash the fuzzer reports.
void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  static const Folder folder;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    IniFile ini(folder.File("absent.ini"));
    ini.SetText(text);
    for (const std::string& section : ini.ReadSections()) {
      Check(ini.SectionExists(section));
      for (const std::string& key : ini.ReadSection(section)) {
        Check(ini.ValueExists(section, key));
        (void)ini.ReadString(section, key, "");
        (void)ini.ReadInteger(section, key, 0);
      }
    }
    const std::string written = ini.Text();
    IniFile again(folder.File("absent.ini"));
    again.SetText(written);
    Check(again.Text() == written);
    ini.WriteInteger("Normal", "FrameRate", 30);
    Check(ini.ReadInteger("Normal", "FrameRate", 0) == 30);
    ini.DeleteKey("Normal", "FrameRate");
    if (!ini.ReadSections().empty()) ini.EraseSection(ini.ReadSections().front());

    const std::string path = folder.File("library.dat");
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
      const bool whole = std::fwrite(data, 1, size, file) == size;
      if (std::fclose(file) != 0 || !whole) return 0;
    } else {
      return 0;
    }
    const LibraryIndex index(path);
    for (int row = 0; row < index.Count(); ++row) {
      const LibraryEntry& entry = index.Entry(row);
      const int found = index.FindKey(entry.Key);
      Check(found == row);
      const int named = index.FindName(entry.Name);
      Check(named >= 0 && named <= row);
    }
    const SettingsFile settings(path);
    (void)settings.Settings();
  } catch (const Exception&) {
  }
  return 0;
}
