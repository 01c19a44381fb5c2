// The test programs' main (test_main.cpp) over crash_probe: code under test that ends the
// process with exit(0) inside a test or a suite's set-up or tear-down fails the run and is named;
// a death test's children still end as they please, and a run without such an exit passes.
#include <gtest/gtest.h>

#include <string>

#include "support/tool_runner.h"

namespace vexlo::test {
namespace {

const std::string kGuardedProbe = VEXLO_BIN_DIR "/crash_probe_guarded";

struct ExitCase {
  const char* exiting;  // VEXLO_CRASH_PROBE_EXIT
  int status;
  const char* named;  // what the guard names, or nothing
};

TEST(TestMain, AnExitInsideATestOrASuiteFailsAndIsNamed) {
  const ExitCase cases[] = {
      {"", 0, nullptr},
      {"Probe.Second", 1, "Probe.Second"},
      {"ProbeSuite.SetUpTestSuite", 1, "suite ProbeSuite"},
      {"ProbeSuite.TearDownTestSuite", 1, "suite ProbeSuite"},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.exiting);
    const ToolResult result = RunTool("VEXLO_CRASH_PROBE_CHILDREN=1 VEXLO_CRASH_PROBE_EXIT=" + ShellQuote(c.exiting) +
                                          " " + ShellQuote(kGuardedProbe),
                                      Stderr::Merge);
    EXPECT_EQ(result.status, c.status) << result.output;
    const std::string note = "test_main: ";
    if (c.named == nullptr) {
      EXPECT_EQ(result.output.find(note), std::string::npos) << result.output;
      EXPECT_NE(result.output.find("[  PASSED  ] 11 tests."), std::string::npos) << result.output;
    } else {
      EXPECT_NE(result.output.find(note + c.named + " ended the program with exit()"), std::string::npos)
          << result.output;
    }
  }
}

}  // namespace
}  // namespace vexlo::test
