/*
 * Records the wallpaper in an INI file that stands in for a registry key, then applies the picture
 * to the desktop. SetWallpaper checks the style and writes the values. It then calls the applier
 * set through SetDesktopWallpaperApplier, or, if there is none, runs gsettings on GNOME-like
 * desktops, each command bounded by timeout. The applier is shared state guarded by a mutex. It is
 * copied out before the call, so it runs without the lock held.
 */
#include "app/common/wallpaper.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "app/common/program_folder.h"
#include "platform/ini_file.h"

extern char** environ;

namespace vexlo {

namespace {

const char kDeskTopKey[] = "Control Panel\\DeskTop";

std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  // Only an absolute value is used; an unset or relative one falls back to $HOME plus the suffix,
  // or to /tmp plus the suffix when HOME is empty.
  if (value && *value == '/') return AppendBackslash(value);
  const char* home = std::getenv("HOME");
  return AppendBackslash(std::string(home && *home ? home : "/tmp") + fallback);
}

// Creates each missing folder of path; the last one with mode.
void MakeFolders(const std::string& path, mode_t mode) {
  // Creates each prefix ending before a '/', then the whole path; mkdir failing on an existing
  // folder is ignored. Example: "/a/b" creates "/a" with 0755, then "/a/b" with mode.
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string part = path.substr(0, i);
      mkdir(part.c_str(), i >= path.size() - 1 ? mode : 0755);
    }
  }
}

// Runs a command with a time limit (timeout(1)), waiting for it to end.
void RunBounded(std::vector<std::string> args) {
  // Running the command as "timeout 5 ..." stops it after five seconds, so the wait below is
  // bounded.
  args.insert(args.begin(), {"timeout", "5"});
  std::vector<char*> argv;
  // argv points into the strings of args, which stay alive until the child has ended.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "timeout", nullptr, nullptr, argv.data(), environ) != 0) return;
  int status;
  // The wait is retried only when a signal interrupts it; waiting also reaps the child.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

bool GnomeLikeDesktop() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  if (!desktop) return false;
  const std::string d(desktop);
  // Substring match, so a colon-separated desktop list that contains one of these names also
  // counts.
  for (const char* name : {"GNOME", "Unity", "Budgie", "Pantheon", "Cinnamon", "MATE"})
    if (d.find(name) != std::string::npos) return true;
  return false;
}

void ApplyWithDesktopSetter(const std::string& fileName, int style) {
  if (!GnomeLikeDesktop()) return;
  // An empty file name turns the picture off whatever the style; tiled maps to gsettings'
  // "wallpaper" option.
  const char* options = fileName.empty()          ? "none"
                        : style == kWallpaperTiled ? "wallpaper"
                        : style == kWallpaperStretched ? "stretched"
                                                       : "centered";
  const std::string uri = fileName.empty() ? "" : "file://" + fileName;
  RunBounded({"gsettings", "set", "org.gnome.desktop.background", "picture-options", options});
  if (!uri.empty()) {
    // Both the light and the dark URI are set, so the picture shows in either style.
    RunBounded({"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri});
    RunBounded({"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri});
  }
}

std::mutex gApplierMutex;
DesktopWallpaperApplier gApplier;

}  // namespace

std::string WindowsFolder() {
  const std::string folder = XdgFolder("XDG_DATA_HOME", "/.local/share") + "vexlopro/";
  // The trailing '/' is cut before the folders are made, and the last folder gets mode 0700.
  MakeFolders(folder.substr(0, folder.size() - 1), 0700);
  return folder;
}

std::string WallpaperRegistryFile() {
  return XdgFolder("XDG_CONFIG_HOME", "/.config") + "vexlopro/registry.ini";
}

void SetDesktopWallpaperApplier(DesktopWallpaperApplier applier) {
  std::lock_guard<std::mutex> lock(gApplierMutex);
  gApplier = std::move(applier);
}

void SetWallpaper(const std::string& fileName, int style) {
  // A style outside 1001..1004 returns before anything is written or applied.
  if (style < kWallpaperCentred || style > kWallpaperNone) return;
  const std::string wallpaper = style == kWallpaperNone ? std::string() : fileName;
  try {
    const std::string path = WallpaperRegistryFile();
    MakeFolders(path.substr(0, path.rfind('/')), 0700);
    IniFile registry(path);
    // With no wallpaper, only the Wallpaper value is cleared; TileWallpaper and WallpaperStyle
    // keep their old values.
    if (style != kWallpaperNone) {
      // Indexed by style minus 1001, each row holding {TileWallpaper, WallpaperStyle}: centred
      // "0","0", tiled "1","1", stretched "0","2".
      static const char* const kValues[3][2] = {{"0", "0"}, {"1", "1"}, {"0", "2"}};
      registry.WriteString(kDeskTopKey, "TileWallpaper", kValues[style - kWallpaperCentred][0]);
      registry.WriteString(kDeskTopKey, "WallpaperStyle", kValues[style - kWallpaperCentred][1]);
    }
    registry.WriteString(kDeskTopKey, "Wallpaper", wallpaper);
    // Nothing reaches the file until UpdateFile; an exception at any step skips the rest of the
    // write, but the desktop is still applied below.
    registry.UpdateFile();
  } catch (...) {
    // Not reported, as a registry key that could not be opened.
  }
  DesktopWallpaperApplier applier;
  {
    std::lock_guard<std::mutex> lock(gApplierMutex);
    // Copied under the lock so that a concurrent SetDesktopWallpaperApplier cannot replace it
    // during the call.
    applier = gApplier;
  }
  if (applier) applier(wallpaper, style);
  else ApplyWithDesktopSetter(wallpaper, style);
}

}  // namespace vexlo
