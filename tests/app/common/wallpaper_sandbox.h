#pragma once
// The desktop wallpaper of a test: the stand-in registry and Windows folder under a
// temporary folder (XDG_CONFIG_HOME and XDG_DATA_HOME), and the desktop's setter
// replaced by a record of its calls. Everything is put back on destruction.
#include <string>
#include <utility>
#include <vector>

#include "app/common/wallpaper.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vexlo::test {

class WallpaperSandbox {
 public:
  explicit WallpaperSandbox(const TempDir& dir)
      : config_("XDG_CONFIG_HOME", dir.File("config")), data_("XDG_DATA_HOME", dir.File("data")) {
    SetDesktopWallpaperApplier([this](const std::string& file, int style) { applied.push_back({file, style}); });
  }
  ~WallpaperSandbox() { SetDesktopWallpaperApplier(nullptr); }
  WallpaperSandbox(const WallpaperSandbox&) = delete;
  WallpaperSandbox& operator=(const WallpaperSandbox&) = delete;

  // The picture and style of each call of the desktop's setter ("" removes the picture).
  std::vector<std::pair<std::string, int>> applied;

 private:
  ScopedEnv config_, data_;
};

}  // namespace vexlo::test
