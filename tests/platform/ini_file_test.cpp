#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/exceptions.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/test_seed.h"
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

  ASSERT_TRUE(test::HaveTool("python3")) << "python3 missing (scripts/deps.sh installs it)";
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

// Anything but a regular file of at most the cap is refused at once with the file's name;
// a FIFO is not waited on (the reading runs in a child so that a wait shows as a hang).
TEST(IniFile, RefusesAnythingButARegularFileWithoutWaiting) {
  test::TempDir dir;
  const std::string fifo = dir.File("fifo.dat");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(dir.File("folder.dat"));
  const std::string big = dir.Write("big.dat", "[Normal]\n" + std::string(size_t(kMaxIniFileBytes), ';'));
  for (const std::string& path : {fifo, dir.File("folder.dat"), std::string("/dev/null"), big}) {
    SCOPED_TRACE(path);
    const test::ChildResult r = test::RunInChild([&]() -> std::string {
      try {
        IniFile ini(path);
        return "read " + std::to_string(ini.ReadSections().size()) + " sections";
      } catch (const EFOpenError& e) {
        return e.what();
      }
    });
    ASSERT_TRUE(r.Exited()) << r.Describe();
    EXPECT_EQ(r.output.rfind("Cannot open file \"" + path + "\". ", 0), 0u) << r.output;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // Exactly at the cap is read; a smaller cap can be asked for.
  const std::string atCap = dir.Write("cap.dat", "[s]\n" + std::string(size_t(kMaxIniFileBytes) - 4, ';'));
  EXPECT_EQ(IniFile(atCap).ReadSections(), std::vector<std::string>{"s"});
  EXPECT_THROW(IniFile(atCap, 100), EFOpenError);
}

// A UTF-8 byte order mark at the start hides nothing and is not written back.
TEST(IniFile, SkipsAUtf8ByteOrderMark) {
  test::TempDir dir;
  const std::string path = dir.Write("library.dat", "\xEF\xBB\xBF[73bb8c64]\r\nName=abc\r\n[6b9b9319]\r\nName=a\r\n");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"73bb8c64", "6b9b9319"}));
  EXPECT_EQ(ini.ReadString("73bb8c64", "Name", ""), "abc");
  EXPECT_EQ(ini.Text(), "[73bb8c64]\r\nName=abc\r\n[6b9b9319]\r\nName=a\r\n");
  // Only at the very start; elsewhere the bytes are a line's own.
  ini.SetText("[s]\n\xEF\xBB\xBFk=v\n");
  EXPECT_EQ(ini.ReadSection("s"), std::vector<std::string>{"\xEF\xBB\xBFk"});
  // After blanks on the first line they are a key's too, and stay its own once written and
  // read again (fuzzing found the key lost).
  ini.SetText("\t\xEF\xBB\xBFk=v\n[s]\nx=1\n");
  const std::string written = ini.Text();
  IniFile again(path);
  again.SetText(written);
  EXPECT_NE(written.find("\xEF\xBB\xBFk=v\r\n"), std::string::npos);
  EXPECT_EQ(again.Text(), written);
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Reading a file at the cap and looking up every section takes time linear in the file:
// 104,857 one-line sections, each looked up three times, and a file that repeats one
// section (about 0.05 s of CPU in a release build, under 1 s with the sanitizers on a busy
// machine; read quadratically, 90 s and more: the bound only has to part the two).
TEST(IniFile, ReadingAndLookupsTakeLinearTime) {
  std::string sections, repeated;
  while (sections.size() + 10 <= size_t(kMaxIniFileBytes)) {
    char line[24];
    std::snprintf(line, sizeof line, "[%07zx]\n", sections.size() / 10);
    sections += line;
  }
  while (repeated.size() + 8 <= size_t(kMaxIniFileBytes)) repeated += "[a]\nk=v\n";
  const double start = ThreadCpuSeconds();
  IniFile ini("");
  ini.SetText(sections);
  const std::vector<std::string> names = ini.ReadSections();
  ASSERT_EQ(names.size(), 104857u);
  size_t found = 0;
  for (const std::string& name : names)
    found += ini.SectionExists(name) + ini.ReadString(name, "Name", "x").size() + ini.ValueExists(name, "Path");
  EXPECT_EQ(found, names.size() * 2);
  EXPECT_EQ(ini.Text().size(), sections.size() + names.size());  // CRLF for LF
  ini.SetText(repeated);
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"a"});
  EXPECT_EQ(ini.ReadSection("a").size(), repeated.size() / 8);
  EXPECT_LT(ThreadCpuSeconds() - start, 10.0);
}

// Section lookups stay right through any order of erasures, writes and copies (a model:
// the names in file order, compared without regard to ASCII case).
TEST(IniFile, LookupsFollowErasuresAndNewSections) {
  const uint32_t seed = test::TestSeed();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  IniFile ini("");
  std::vector<std::string> model;
  auto same = [](const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(x) == std::tolower(y); });
  };
  for (int step = 0; step < 400; ++step) {
    const std::string name = std::string(1, "aBcD"[random() % 4]) + std::to_string(random() % 40);
    const auto it = std::find_if(model.begin(), model.end(), [&](const std::string& m) { return same(m, name); });
    if (random() % 3 == 0) {
      ini.EraseSection(name);
      if (it != model.end()) model.erase(it);
    } else {
      ini.WriteString(name, "Name", name);
      if (it == model.end()) model.push_back(name);
    }
    if (step % 50 == 0) ini = IniFile(ini);
    ASSERT_EQ(ini.ReadSections(), model) << "step " << step;
  }
  for (const std::string& m : model) {
    std::string upper = m;
    for (char& c : upper) c = char(std::toupper(c));
    EXPECT_TRUE(ini.SectionExists(upper)) << m;
  }
  // Parsed back from its text, the same sections and values.
  IniFile again("");
  again.SetText(ini.Text());
  ASSERT_EQ(again.ReadSections(), model);
  for (const std::string& m : model) EXPECT_EQ(again.ReadString(m, "name", ""), ini.ReadString(m, "NAME", "-"));
}

}  // namespace
}  // namespace vexlo
