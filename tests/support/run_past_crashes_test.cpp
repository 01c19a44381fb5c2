// cmake/run_past_crashes.sh, the command of the sanitizer builds' CTest entries, over crash_probe:
// after a crash (an abort, an exit with status 0, in a test or a suite's set-up or tear-down)
// every other test runs once, the crashed one never again, each crash is named once, and the
// status says so.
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
const std::set<std::string> kSuiteTests = {"ProbeSuite.One", "ProbeSuite.Two"};
const std::set<std::string> kAllTests = {"ProbeDeathTest.ChildrenEndTheirOwnProcess",
                                         "Probe.First",
                                         "Probe.Second",
                                         "Probe.Third",
                                         "ProbeSuite.One",
                                         "ProbeSuite.Two",
                                         "ProbeTyped/0.Runs",
                                         "ProbeTyped/1.Runs",
                                         "Sizes/ProbeParam.Runs/0",
                                         "Sizes/ProbeParam.Runs/1",
                                         "Sizes/ProbeParam.Runs/2"};

// What the output of the runs shows.
struct Runs {
  int programs = 0;                                  // runs of the program
  std::map<std::string, int> started;                // "[ RUN ]" lines per test
  std::map<std::string, std::set<std::string>> ends;  // the marks that ended each test
  std::vector<std::string> named_crashes;            // what the script's lines name, in order
};

Runs Read(const std::string& output) {
  static const std::regex mark(R"(\[ *(RUN|OK|FAILED|SKIPPED) *\] ([A-Za-z0-9_/]+\.[A-Za-z0-9_/]+))");
  static const std::regex note(R"(^run_past_crashes\.sh: ((suite )?\S+) took the program down)");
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

std::set<std::string> Minus(std::set<std::string> a, const std::set<std::string>& b) {
  for (const std::string& x : b) a.erase(x);
  return a;
}

bool Listed(const std::string& list, const std::string& test) {
  return (":" + list + ":").find(":" + test + ":") != std::string::npos;
}

struct Case {
  const char* what;
  std::string aborting;  // VEXLO_CRASH_PROBE_ABORT
  std::string exiting;   // VEXLO_CRASH_PROBE_EXIT: ends the process with status 0
  std::string failing;   // VEXLO_CRASH_PROBE_FAIL
  bool children;         // VEXLO_CRASH_PROBE_CHILDREN: the death test's children exit and abort
  std::string args;
  std::set<std::string> tests;  // the tests that start: those the arguments select but a crashed suite's
  int programs;
  int status;
  std::vector<std::string> named;  // the crashes the script names, in order
};

TEST(RunPastCrashes, EveryOtherTestRunsOnceAndTheStatusTellsTheFirstFailure) {
  const std::string first_and_last =
      "Probe.First:ProbeTyped/0.Runs:Sizes/ProbeParam.Runs/1:Sizes/ProbeParam.Runs/2";
  const std::vector<Case> cases = {
      {"no crash: one run", "", "", "", false, "", kAllTests, 1, 0, {}},
      {"a failure alone: one run", "", "", "Probe.Second", false, "", kAllTests, 1, 1, {}},
      {"crashes first, in typed and parameterised tests, and last", first_and_last, "", "", false, "", kAllTests, 4,
       134, {"Probe.First", "ProbeTyped/0.Runs", "Sizes/ProbeParam.Runs/1", "Sizes/ProbeParam.Runs/2"}},
      {"a failure, then a crash", "ProbeTyped/1.Runs", "", "Probe.First:Sizes/ProbeParam.Runs/0", false, "",
       kAllTests, 2, 134, {"ProbeTyped/1.Runs"}},
      {"the caller's filter kept in the next run", "Probe.Second", "", "", false, "--gtest_filter='Probe.*:Sizes/*'",
       Union(kProbeTests, kParamTests), 2, 134, {"Probe.Second"}},
      {"a crash in the last test the filter selects: no run of the disabled one", "Probe.Third", "", "", false,
       "--gtest_filter='Probe.*'", kProbeTests, 1, 134, {"Probe.Third"}},
      // The children of the death test, which exit and abort, do not count as ends of the program.
      {"death tests, an exit with status 0 in a test, a suite's set-up aborts: its tests left out",
       "ProbeSuite.SetUpTestSuite", "Probe.First", "", true, "", Minus(kAllTests, kSuiteTests), 3, 1,
       {"Probe.First", "suite ProbeSuite"}},
      {"exits with status 0 in a suite's tear-down and in the last test", "",
       "ProbeSuite.TearDownTestSuite:Sizes/ProbeParam.Runs/2", "", false, "", kAllTests, 2, 1,
       {"suite ProbeSuite", "Sizes/ProbeParam.Runs/2"}},
      {"no test selected: one run", "", "", "", false, "--gtest_filter=None", {}, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result =
        RunTool("VEXLO_CRASH_PROBE_ABORT=" + ShellQuote(c.aborting) + " VEXLO_CRASH_PROBE_EXIT=" +
                    ShellQuote(c.exiting) + " VEXLO_CRASH_PROBE_FAIL=" + ShellQuote(c.failing) +
                    (c.children ? " VEXLO_CRASH_PROBE_CHILDREN=1 " : " ") + ShellQuote(kScript) + " " +
                    ShellQuote(kProbe) + " " + c.args,
                Stderr::Merge);
    const Runs runs = Read(result.output);
    SCOPED_TRACE(Shown(result.output));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(runs.programs, c.programs);
    std::set<std::string> started;
    for (const auto& [test, count] : runs.started) started.insert(test);
    EXPECT_EQ(started, c.tests);
    for (const std::string& test : c.tests) {
      SCOPED_TRACE(test);
      EXPECT_EQ(runs.started.count(test) ? runs.started.at(test) : 0, 1);
      const std::set<std::string> ends = runs.ends.count(test) ? runs.ends.at(test) : std::set<std::string>{};
      if (Listed(c.aborting, test) || Listed(c.exiting, test))
        EXPECT_TRUE(ends.empty());
      else
        EXPECT_EQ(ends, std::set<std::string>{Listed(c.failing, test) ? "FAILED" : "OK"});
    }
    EXPECT_EQ(runs.named_crashes, c.named);
  }
}

// A program that leaves no premature-exit file, as one that is not GoogleTest's does: the missing
// summary alone tells that it did not finish.
TEST(RunPastCrashes, AProgramEndingBeforeTheSummaryFailsWhateverItsStatus) {
  const ToolResult result =
      RunTool(ShellQuote(kScript) + " echo '[==========] Running 1 test from 1 test suite.'", Stderr::Merge);
  EXPECT_EQ(result.status, 1) << Shown(result.output);
  EXPECT_EQ(Read(result.output).programs, 1) << Shown(result.output);
  EXPECT_NE(result.output.find("run_past_crashes.sh: the program ended outside any test (status 0,"), std::string::npos)
      << Shown(result.output);
}

}  // namespace
}  // namespace vexlo::test
