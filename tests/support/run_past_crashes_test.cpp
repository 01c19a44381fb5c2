// cmake/run_past_crashes.sh, the command of the sanitizer builds' CTest entries, over crash_probe:
// after a crash every other test runs once, the crashed one never again, and the status says so.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/tool_runner.h"

namespace vexlo::test {
namespace {

const std::string kScript = VEXLO_SOURCE_DIR "/cmake/run_past_crashes.sh";
const std::string kProbe = VEXLO_BIN_DIR "/crash_probe";

const std::set<std::string> kProbeTests = {"Probe.First", "Probe.Second", "Probe.Third"};
const std::set<std::string> kParamTests = {"Sizes/ProbeParam.Runs/0", "Sizes/ProbeParam.Runs/1",
                                           "Sizes/ProbeParam.Runs/2"};
const std::set<std::string> kAllTests = {"Probe.First",       "Probe.Second",      "Probe.Third",
                                         "ProbeTyped/0.Runs", "ProbeTyped/1.Runs", "Sizes/ProbeParam.Runs/0",
                                         "Sizes/ProbeParam.Runs/1", "Sizes/ProbeParam.Runs/2"};

// What the output of the runs shows.
struct Runs {
  int programs = 0;                                  // runs of the program
  std::map<std::string, int> started;                // "[ RUN ]" lines per test
  std::map<std::string, std::set<std::string>> ends;  // the marks that ended each test
  std::vector<std::string> named_crashes;            // the tests the script's lines name
};

Runs Read(const std::string& output) {
  static const std::regex mark(R"(\[ *(RUN|OK|FAILED|SKIPPED) *\] ([A-Za-z0-9_/]+\.[A-Za-z0-9_/]+))");
  static const std::regex note(R"(^run_past_crashes\.sh: .* status 134 in (\S+);)");
  Runs runs;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[==========] Running ", 0) == 0) ++runs.programs;
    std::smatch m;
    if (std::regex_search(line, m, note)) runs.named_crashes.push_back(m[1]);
    if (!std::regex_search(line, m, mark)) continue;
    if (m[1] == "RUN")
      ++runs.started[m[2]];
    else
      runs.ends[m[2]].insert(m[1]);
  }
  return runs;
}

// The output with its marks defused, so that a failure message shows no test of this program
// as started and never ended.
std::string Shown(std::string output) {
  for (char& c : output)
    if (c == '[') c = '<';
  return output;
}

std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

bool Listed(const std::string& list, const std::string& test) {
  return (":" + list + ":").find(":" + test + ":") != std::string::npos;
}

struct Case {
  const char* what;
  std::string aborting;  // VEXLO_CRASH_PROBE_ABORT
  std::string failing;   // VEXLO_CRASH_PROBE_FAIL
  std::string args;
  std::set<std::string> tests;  // the tests the arguments select
  int programs;
  int status;
};

TEST(RunPastCrashes, EveryOtherTestRunsOnceAndTheStatusTellsTheFirstFailure) {
  const std::vector<Case> cases = {
      {"no crash: one run", "", "", "", kAllTests, 1, 0},
      {"a failure alone: one run", "", "Probe.Second", "", kAllTests, 1, 1},
      {"crashes first, in typed and parameterised tests, and last",
       "Probe.First:ProbeTyped/0.Runs:Sizes/ProbeParam.Runs/1:Sizes/ProbeParam.Runs/2", "", "", kAllTests, 4, 134},
      {"a failure, then a crash", "ProbeTyped/1.Runs", "Probe.First:Sizes/ProbeParam.Runs/0", "", kAllTests, 2, 134},
      {"the caller's filter kept in the next run", "Probe.Second", "", "--gtest_filter='Probe.*:Sizes/*'",
       Union(kProbeTests, kParamTests), 2, 134},
      {"a crash in the last test the filter selects: no run of the disabled one", "Probe.Third", "",
       "--gtest_filter='Probe.*'", kProbeTests, 1, 134},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = RunTool("VEXLO_CRASH_PROBE_ABORT=" + ShellQuote(c.aborting) +
                                          " VEXLO_CRASH_PROBE_FAIL=" + ShellQuote(c.failing) + " " +
                                          ShellQuote(kScript) + " " + ShellQuote(kProbe) + " " + c.args,
                                      Stderr::Merge);
    const Runs runs = Read(result.output);
    SCOPED_TRACE(Shown(result.output));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(runs.programs, c.programs);
    std::set<std::string> started;
    for (const auto& [test, count] : runs.started) started.insert(test);
    EXPECT_EQ(started, c.tests);
    std::set<std::string> crashed;
    for (const std::string& test : c.tests) {
      SCOPED_TRACE(test);
      EXPECT_EQ(runs.started.count(test) ? runs.started.at(test) : 0, 1);
      const std::set<std::string> ends = runs.ends.count(test) ? runs.ends.at(test) : std::set<std::string>{};
      if (Listed(c.aborting, test)) {
        EXPECT_TRUE(ends.empty());
        crashed.insert(test);
      } else {
        EXPECT_EQ(ends, std::set<std::string>{Listed(c.failing, test) ? "FAILED" : "OK"});
      }
    }
    // The script names each crash once.
    EXPECT_EQ(runs.named_crashes.size(), crashed.size());
    EXPECT_EQ(std::set<std::string>(runs.named_crashes.begin(), runs.named_crashes.end()), crashed);
  }
}

}  // namespace
}  // namespace vexlo::test
