/*
 * Tests SetWallpaper against the sandbox: for each style, the values written under Control
 * Panel\DeskTop in the registry file below XDG_CONFIG_HOME and the picture and style passed to the
 * recorded desktop setter. It also checks where WindowsFolder puts its folder below XDG_DATA_HOME
 * and which permissions it sets.
 */
#include "app/common/wallpaper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "app/common/wallpaper_sandbox.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

class Wallpaper : public ::testing::Test {
 protected:
  std::string Value(const std::string& key) {
    IniFile registry(WallpaperRegistryFile());
    return registry.ReadString("Control Panel\\DeskTop", key, "<none>");
  }

  test::TempDir dir_;
  test::WallpaperSandbox desktop_{dir_};
  // Members are built in order: dir_ must exist before desktop_ takes it, and applied_ then refers
  // into desktop_'s vector.
  std::vector<std::pair<std::string, int>>& applied_ = desktop_.applied;
};

TEST_F(Wallpaper, StylesWriteTheDesktopValues) {
  EXPECT_EQ(WallpaperRegistryFile(), dir_.File("config") + "/vexlopro/registry.ini");
  const struct {
    int style;
    const char* tile;
    const char* wallpaperStyle;
  } cases[] = {{1001, "0", "0"}, {1002, "1", "1"}, {1003, "0", "2"}};
  for (const auto& c : cases) {
    SetWallpaper("/pictures/frame.bmp", c.style);
    EXPECT_EQ(Value("TileWallpaper"), c.tile) << c.style;
    EXPECT_EQ(Value("WallpaperStyle"), c.wallpaperStyle) << c.style;
    EXPECT_EQ(Value("Wallpaper"), "/pictures/frame.bmp");
    EXPECT_EQ(applied_.back(), std::make_pair(std::string("/pictures/frame.bmp"), c.style));
  }
  // No wallpaper: only the picture goes; the style values stay.
  SetWallpaper("/ignored.bmp", 1004);
  EXPECT_EQ(Value("Wallpaper"), "");
  EXPECT_EQ(Value("WallpaperStyle"), "2");
  EXPECT_EQ(applied_.back(), std::make_pair(std::string(), 1004));
  // Other styles change nothing.
  const size_t calls = applied_.size();
  SetWallpaper("/x.bmp", 1000);
  SetWallpaper("/x.bmp", 1005);
  EXPECT_EQ(applied_.size(), calls);
  EXPECT_EQ(Value("Wallpaper"), "");
}

TEST_F(Wallpaper, WindowsFolderIsPrivate) {
  const std::string folder = WindowsFolder();
  EXPECT_EQ(folder, dir_.File("data") + "/vexlopro/");
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Only the owner may read, write or enter the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace vexlo
