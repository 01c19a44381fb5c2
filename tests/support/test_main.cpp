// The main of every test program: GoogleTest's own, and a guard against code under test that
// ends the process with exit() inside a test or a suite's set-up or tear-down. Such a run would
// end with the status the code chose, 0 included, and hide the tests after it; the guard makes
// it fail, naming what was running.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What runs now ("Suite.Test", "suite Suite"; empty outside every suite) and in which process.
std::string running;
pid_t runner = 0;

class RunningTracker : public ::testing::EmptyTestEventListener {
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override { Set(std::string("suite ") + suite.name()); }
  void OnTestStart(const ::testing::TestInfo& test) override {
    Set(std::string(test.test_suite_name()) + "." + test.name());
  }
  void OnTestEnd(const ::testing::TestInfo& test) override { Set(std::string("suite ") + test.test_suite_name()); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { running.clear(); }
  static void Set(std::string what) {
    running = std::move(what);
    runner = getpid();
  }
};

// Registered after `running` is made, so it runs before `running` is destroyed. A death test's
// child (forked, or started anew to run one test) may end as its test expects.
void FailAnExitInsideATest() {
  if (running.empty() || getpid() != runner || ::testing::internal::InDeathTestChild()) return;
  std::fflush(nullptr);
  std::fprintf(stderr, "\ntest_main: %s ended the program with exit() before GoogleTest finished\n", running.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTracker);
  std::atexit(FailAnExitInsideATest);
  return RUN_ALL_TESTS();
}
