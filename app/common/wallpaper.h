#pragma once
// The desktop wallpaper. The desktop's registry values live in a per-user settings
// file ($XDG_CONFIG_HOME/vexlopro/registry.ini, section "Control Panel\DeskTop":
// "TileWallpaper", "WallpaperStyle" and "Wallpaper", the picture's path). Applying the
// picture to the desktop itself is best effort through the desktop's own setter
// (gsettings on GNOME-like desktops), bounded by a timeout.
#include <functional>
#include <string>

namespace vexlo {

inline constexpr int kWallpaperCentred = 1001;
inline constexpr int kWallpaperTiled = 1002;
inline constexpr int kWallpaperStretched = 1003;
inline constexpr int kWallpaperNone = 1004;

// The folder that holds the wallpaper picture ($XDG_DATA_HOME/vexlopro/, else
// ~/.local/share/vexlopro/), created with mode 0700; with a trailing '/'.
std::string WindowsFolder();
// The file that stands in for the desktop's registry key.
std::string WallpaperRegistryFile();

// Puts the picture on the desktop; fileName empty removes it. Style as SetWallpaper.
using DesktopWallpaperApplier = std::function<void(const std::string& fileName, int style)>;
// Replaces the applier (tests pass one that records); null restores the default.
void SetDesktopWallpaperApplier(DesktopWallpaperApplier applier);

// Style 1001 centred, 1002 tiled, 1003 stretched, 1004 no wallpaper (fileName
// ignored); other styles change nothing. Failures are not reported.
void SetWallpaper(const std::string& fileName, int style);

}  // namespace vexlo
