#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

TEST(IniFile, MissingFileGivesDefaultsAndNoFileUntilUpdate) {
  test::TempDir dir;
  IniFile ini(dir.File("options.dat"));
  EXPECT_EQ(ini.ReadInteger("Normal", "FrameRate", 24), 24);
  EXPECT_TRUE(ini.ReadBool("Normal", "ShowTip", true));
  EXPECT_FALSE(std::filesystem::exists(dir.File("options.dat")));
}

TEST(IniFile, ReadsLfAndCrlfCaseInsensitively) {
  IniFile ini("/nonexistent/none.ini");
  ini.SetText("[Normal]\r\nShowTip=0\r\nFrameRate=25\n[other]\nkey = spaced value  \n");
  EXPECT_FALSE(ini.ReadBool("normal", "SHOWTIP", true));
  EXPECT_EQ(ini.ReadInteger("NORMAL", "framerate", 24), 25);
  // Raw value: everything after '=' (the key itself is trimmed).
  EXPECT_EQ(ini.ReadString("Other", "KEY", ""), " spaced value  ");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Normal", "other"}));
}

TEST(IniFile, IntegerParsing) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"24", 24},  {"-7", -7},         {"+5", 5},          {"  12", 12},   {"$1F", 31},
      {"0x10", 16}, {"$FFFFFFFF", -1}, {"abc", 99},        {"", 99},       {"12abc", 99},
      {"12 ", 99}, {"2147483647", INT32_MAX}, {"2147483648", 99}, {"-2147483648", INT32_MIN}, {"258", 258},
      {"$", 99},   {"-", 99},
  };
  for (const auto& c : cases) {
    IniFile ini("/nonexistent/none.ini");
    ini.SetText(std::string("[s]\nk=") + c.text + "\n");
    EXPECT_EQ(ini.ReadInteger("s", "k", 99), c.expected) << '"' << c.text << '"';
  }
}

TEST(IniFile, WritesKeepOrderAndUnknownContent) {
  IniFile ini("/nonexistent/none.ini");
  ini.SetText("; comment\n[Keep]\nodd line\nA=1\n\n[Normal]\nFrameRate=30\n");
  ini.WriteInteger("Normal", "FrameRate", 24);
  ini.WriteBool("Normal", "ShowTip", false);
  ini.WriteString("keep", "B", "x=y");
  ini.WriteString("New", "Name", "abc");
  EXPECT_EQ(ini.Text(),
            "; comment\r\n[Keep]\r\nodd line\r\nA=1\r\nB=x=y\r\n\r\n[Normal]\r\nFrameRate=24\r\nShowTip=0\r\n"
            "[New]\r\nName=abc\r\n");
  ini.DeleteKey("KEEP", "a");
  ini.EraseSection("normal");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Keep", "New"}));
  EXPECT_EQ(ini.ReadSection("keep"), (std::vector<std::string>{"B"}));
  EXPECT_FALSE(ini.ValueExists("Keep", "A"));
  EXPECT_TRUE(ini.SectionExists("NEW"));
}

TEST(IniFile, UpdateFileRoundTripsAndPythonReadsIt) {
  test::TempDir dir;
  const std::string path = dir.File("library.dat");
  {
    IniFile ini(path);
    ini.WriteString("73bb8c64", "Name", "abc");
    ini.WriteString("73bb8c64", "Path", "73bb8c64.bp");
    ini.WriteString("73bb8c64", "Thumbnail", "73bb8c64.sp");
    ini.WriteBool("Normal", "ShowImagesLibrary", true);
    ini.WriteInteger("Normal", "AspectRatio", 2);
    ini.UpdateFile();
  }
  IniFile again(path);
  EXPECT_EQ(again.ReadString("73BB8C64", "path", ""), "73bb8c64.bp");
  EXPECT_EQ(again.ReadInteger("Normal", "AspectRatio", 0), 2);

  if (!test::HaveTool("python3")) GTEST_SKIP() << "python3 not installed";
  const std::string script =
      "import configparser,sys\n"
      "c=configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform=str\n"
      "c.read(sys.argv[1])\n"
      "print(c.sections())\n"
      "print(c['73bb8c64']['Name'], c['73bb8c64']['Path'], c['73bb8c64']['Thumbnail'])\n"
      "print(c['Normal']['ShowImagesLibrary'], c['Normal']['AspectRatio'])\n";
  dir.Write("check.py", script);
  const test::ToolResult r =
      test::RunTool("python3 '" + dir.File("check.py") + "' '" + path + "'", test::Stderr::Merge);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "['73bb8c64', 'Normal']\nabc 73bb8c64.bp 73bb8c64.sp\n1 2\n");
}

TEST(IniFile, FailedUpdateLeavesTheOldFile) {
  test::TempDir dir;
  IniFile ini(dir.File("missing_folder/options.dat"));
  ini.WriteInteger("Normal", "FrameRate", 24);
  EXPECT_THROW(ini.UpdateFile(), EStreamError);
}

}  // namespace
}  // namespace vexlo
