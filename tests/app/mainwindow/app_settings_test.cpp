/*
 * Tests how SettingsFile loads, validates and saves the "Normal" section of an INI-style options
 * file, using gtest and temporary folders. A SettingsFile is built on a path, Settings() gives
 * what was read (or the defaults 1, 1, 1, 24, 2), and Save() writes a given AppSettings back.
 * Saved files are checked with Python's configparser, read separately, so the format is judged by
 * another INI reader. Unreadable files are opened in a child process, so a blocking open shows up
 * as a hang rather than stalling the suite.
 */
#include "app/mainwindow/app_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/exceptions.h"
#include "support/child_process.h"
#include "support/file_io.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

// Reads section "Normal" with Python's configparser, one "key=value" per line.
std::string ReadWithConfigParser(const std::string& path) {
  // optionxform=str keeps key case, so the joined output matches the exact key names written.
  const std::string command =
      "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str; "
      "c.read(sys.argv[1]); print(';'.join(k+'='+v for k,v in c['Normal'].items()))\" '" + path + "'";
  std::string out = test::RunTool(command).output;
  // print() ends with a newline; removing it lets the result be compared to a literal.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(AppSettings, MissingFileGivesDefaultsAndWritesNothingUntilSaved) {
  test::TempDir dir;
  const std::string path = dir.File("options.dat");
  SettingsFile file(path);
  const AppSettings& s = file.Settings();
  EXPECT_TRUE(s.ShowImagesLibrary);
  EXPECT_TRUE(s.ShowTip);
  EXPECT_TRUE(s.FirstTime);
  EXPECT_EQ(s.FrameRate, 24);
  EXPECT_EQ(s.AspectRatio, 2);
  struct stat st;
  // A nonzero stat result shows that neither construction nor Settings() created the file.
  EXPECT_NE(stat(path.c_str(), &st), 0);

  AppSettings shown = s;
  shown.FirstTime = false;
  file.Save(shown);
  EXPECT_EQ(ReadWithConfigParser(path),
            "ShowImagesLibrary=1;ShowTip=1;FirstTime=0;FrameRate=24;AspectRatio=2");
}

TEST(AppSettings, ReadingRules) {
  struct Case {
    const char* text;  // the "Normal" section's lines
    AppSettings expected;
  };
  // Each value that fails to parse keeps its default, per key. For example "$1E" and "0x3" read as
  // hex (30 and 3), " 25" reads as 25, and -5 is accepted. 258, 99999999999, an empty value,
  // "yes", 2 and -1 all fall back to the default.
  const Case cases[] = {
      {"FrameRate=abc\n", {true, true, true, 24, 2}},
      {"FrameRate=$1E\nAspectRatio=0x3\n", {true, true, true, 30, 3}},
      {"FrameRate= 25\nAspectRatio=258\n", {true, true, true, 25, 2}},
      {"AspectRatio=7\nShowTip=0\n", {true, false, true, 24, 7}},
      {"ShowImagesLibrary=2\nShowTip=-1\nFirstTime=yes\n", {true, true, true, 24, 2}},
      {"ShowImagesLibrary=0\nFirstTime=0\nFrameRate=-5\n", {false, true, false, -5, 2}},
      {"FrameRate=99999999999\nAspectRatio=\n", {true, true, true, 24, 2}},
      {"", {true, true, true, 24, 2}},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write("options.dat", std::string("[Normal]\n") + c.text);
    SettingsFile file(path);
    const AppSettings& s = file.Settings();
    SCOPED_TRACE(c.text);
    EXPECT_EQ(s.ShowImagesLibrary, c.expected.ShowImagesLibrary);
    EXPECT_EQ(s.ShowTip, c.expected.ShowTip);
    EXPECT_EQ(s.FirstTime, c.expected.FirstTime);
    EXPECT_EQ(s.FrameRate, c.expected.FrameRate);
    EXPECT_EQ(s.AspectRatio, c.expected.AspectRatio);
  }
}

TEST(AppSettings, SaveKeepsOtherSectionsAndKeys) {
  test::TempDir dir;
  const std::string path =
      dir.Write("options.dat", "[Window]\nLeft=10\n[Normal]\nExtra=keep me\nAspectRatio=7\nFrameRate=abc\n");
  SettingsFile file(path);
  AppSettings s = file.Settings();
  EXPECT_EQ(s.AspectRatio, 7);
  s.ShowTip = false;
  file.Save(s);
  const std::string text = test::ReadText(path);
  EXPECT_NE(text.find("[Window]"), std::string::npos);
  EXPECT_NE(text.find("Left=10"), std::string::npos);
  // Keys already present keep their order, including "Extra", which the settings don't know. Keys
  // that were missing are appended. The bad FrameRate=abc is rewritten as the default 24.
  EXPECT_EQ(ReadWithConfigParser(path),
            "Extra=keep me;AspectRatio=7;FrameRate=24;ShowImagesLibrary=1;ShowTip=0;FirstTime=1");
}

TEST(AppSettings, WriteFailureThrows) {
  test::TempDir dir;
  const std::string folder = dir.File("gone");
  mkdir(folder.c_str(), 0700);
  const std::string path = folder + "/options.dat";
  test::WriteText(path, "[Normal]\nFrameRate=30\n");
  SettingsFile file(path);
  EXPECT_EQ(file.Settings().FrameRate, 30);
  // Removing the folder after the load makes only Save's write fail, and that failure must throw.
  std::filesystem::remove_all(folder);
  EXPECT_THROW(file.Save(file.Settings()), Exception);
}

// Something that cannot be read (a FIFO, never waited on; a folder; a file over the cap)
// gives the defaults and is left as it is, also by Save. (In a child, so that a wait
// shows as a hang.)
TEST(AppSettings, AFileThatCannotBeReadGivesDefaultsAndIsKept) {
  test::TempDir dir;
  // Adding kMaxIniFileBytes bytes after the header puts the file over the cap, even though it
  // starts with a valid section.
  const std::string big = "[Normal]\r\nFrameRate=25\r\n" + std::string(size_t(kMaxIniFileBytes), ';');
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"too large", [&](const std::string& p) { test::WriteText(p, big); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::to_string(n++) + "/options.dat");
    // n was already incremented on the line above, so n - 1 names this case's own folder.
    std::filesystem::create_directory(dir.File(std::to_string(n - 1)));
    c.make(path);
    const auto type = std::filesystem::status(path).type();
    const test::ChildResult r = test::RunInChild([&] {
      SettingsFile file(path);
      const AppSettings& s = file.Settings();
      std::string failures;
      if (!file.Failed() || file.Error().find(path) == std::string::npos) failures += "error \"" + file.Error() + "\"; ";
      if (!s.ShowImagesLibrary || !s.ShowTip || !s.FirstTime || s.FrameRate != 24 || s.AspectRatio != 2)
        failures += "not the defaults; ";
      AppSettings changed = s;
      changed.FrameRate = 30;
      file.Save(changed);
      // Save must not touch the file, but Settings() must still return the values passed to Save.
      if (file.Settings().FrameRate != 30) failures += "not kept; ";
      return failures;
    });
    ASSERT_TRUE(r.Exited()) << r.Describe();
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(std::filesystem::status(path).type(), type);
    if (type == std::filesystem::file_type::regular) {
      EXPECT_EQ(test::ReadText(path), big);
    }
    // Exactly one entry in the folder means Save left no temporary or replacement file beside the
    // original.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File(std::to_string(n - 1))), {}), 1);
  }
}

}  // namespace
}  // namespace vexlo
