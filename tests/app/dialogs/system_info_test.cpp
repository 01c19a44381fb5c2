// The about box's system queries against what the system itself reports.
#include "app/dialogs/system_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/tool_runner.h"

namespace vexlo {
namespace {

// A command's standard output without its last line end.
std::string CommandOutput(const std::string& command) {
  // Every trailing newline is removed, not just one, so output ending in blank lines still
  // compares equal.
  std::string out = test::RunTool(command).output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// MemTotal of /proc/meminfo, in KB as the kernel prints it.
std::string MemTotalKb() {
  std::ifstream in("/proc/meminfo");
  std::string key, value;
  // Reads whitespace-separated tokens in pairs, such as "MemTotal:" and its number; the rest of
  // each line, like the unit "kB", is skipped up to the newline, at most 1024 characters.
  while (in >> key >> value) {
    if (key == "MemTotal:") return value;
    in.ignore(1 << 10, '\n');
  }
  // An empty result means no MemTotal line was found, which the test rejects before comparing.
  return {};
}

TEST(SystemInfo, MemoryLabelIsMemTotalOfProcMeminfo) {
  const std::string kb = MemTotalKb();
  ASSERT_FALSE(kb.empty());
  EXPECT_EQ(MemoryLabelText(TotalPhysicalMemory()), kb + " KB");
}

TEST(SystemInfo, MemoryLabelShiftsBytesRightByTen) {
  // 512 << 20 is 536870912 bytes, and 536870912 >> 10 = 524288 KB; adding 1023 bytes to 64 << 30
  // still gives 67108864 KB, because anything under one KB drops.
  EXPECT_EQ(MemoryLabelText(uint64_t{512} << 20), "524288 KB");
  EXPECT_EQ(MemoryLabelText((uint64_t{64} << 30) + 1023), "67108864 KB");  // above 32 bits
  EXPECT_EQ(MemoryLabelText(1023), "0 KB");
  EXPECT_EQ(MemoryLabelText(0), "0 KB");
}

TEST(SystemInfo, PrettyNameOfOsRelease) {
  const struct {
    const char* text;
    const char* name;  // null: none
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Single quoted \\ stays'\n", "Single quoted \\ stays"},
      {"PRETTY_NAME=Bare\n", "Bare"},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"", "Say \"hi\" \\ $HOME"},
      {"PRETTY_NAME=\"CRLF line\"\r\nID=x\r\n", "CRLF line"},
      {"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"second\"\n", "second"},
      {"  PRETTY_NAME=\"indented\"\n", "indented"},
      {"#PRETTY_NAME=\"comment\"\nNAME=x\n", nullptr},
      {"NOT_PRETTY_NAME=\"other key\"\n", nullptr},
      {"PRETTY_NAME=\"\"\n", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto name = OsReleasePrettyName(c.text);
    if (c.name) {
      ASSERT_TRUE(name) << c.text;
      EXPECT_EQ(*name, c.name) << c.text;
    } else {
      EXPECT_FALSE(name) << c.text;
    }
  }
}

TEST(SystemInfo, OperatingSystemTextIsPrettyNameAndKernelRelease) {
  EXPECT_EQ(OperatingSystemText(std::string("Debian GNU/Linux 12 (bookworm)"), "6.1.0-18-amd64"),
            "Debian GNU/Linux 12 (bookworm) 6.1.0-18-amd64");
  // Without a pretty name the text falls back to "Linux"; with an empty kernel release no trailing
  // blank is added.
  EXPECT_EQ(OperatingSystemText(std::nullopt, "6.1.0"), "Linux 6.1.0");
  EXPECT_EQ(OperatingSystemText(std::string("Name"), ""), "Name");
  // The running system, against the shell's reading of os-release and uname -r.
  std::string pretty = CommandOutput(
      "sh -c 'for f in /etc/os-release /usr/lib/os-release; do if [ -r \"$f\" ]; then . \"$f\"; "
      "printf %s \"$PRETTY_NAME\"; break; fi; done'");
  // Matches that same fallback when neither os-release file is readable or PRETTY_NAME is unset.
  if (pretty.empty()) pretty = "Linux";
  EXPECT_EQ(OperatingSystemText(), pretty + " " + CommandOutput("uname -r"));
}

}  // namespace
}  // namespace vexlo
