// The GoogleTest program that run_past_crashes_test.cpp runs through cmake/run_past_crashes.sh.
// Its places are the tests, by full name, and ProbeSuite.SetUpTestSuite and
// ProbeSuite.TearDownTestSuite. A place aborts when it is in VEXLO_CRASH_PROBE_ABORT, prints a
// line like GoogleTest's summary and ends the process with status 0 when it is in
// VEXLO_CRASH_PROBE_EXIT, and fails when it is in VEXLO_CRASH_PROBE_FAIL (lists separated by
// ':'); every other place passes. The death test passes whatever the lists say.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Listed(const char* variable, const std::string& place) {
  const char* list = std::getenv(variable);
  return list != nullptr && (":" + std::string(list) + ":").find(":" + place + ":") != std::string::npos;
}

void AbortWithoutCore() {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  std::abort();
}

void Act(const std::string& place) {
  if (Listed("VEXLO_CRASH_PROBE_ABORT", place)) {
    std::printf("a line the abort cuts short");  // as a sanitizer's report may leave one
    std::fflush(stdout);
    AbortWithoutCore();
  }
  if (Listed("VEXLO_CRASH_PROBE_EXIT", place)) {
    // as the output of a GoogleTest program the code under test runs may hold one
    std::printf("[==========] 1 test from 1 test suite ran. (0 ms total)\n");
    std::exit(0);
  }
  EXPECT_FALSE(Listed("VEXLO_CRASH_PROBE_FAIL", place));
}

void Act() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  Act(std::string(test->test_suite_name()) + "." + test->name());
}

TEST(Probe, First) { Act(); }
TEST(Probe, Second) { Act(); }
TEST(Probe, Third) { Act(); }
TEST(Probe, DISABLED_Never) { FAIL(); }

class ProbeSuite : public testing::Test {
 protected:
  static void SetUpTestSuite() { Act("ProbeSuite.SetUpTestSuite"); }
  static void TearDownTestSuite() { Act("ProbeSuite.TearDownTestSuite"); }
};
TEST_F(ProbeSuite, One) { Act(); }
TEST_F(ProbeSuite, Two) { Act(); }

// Children that exit with status 0 or abort, forked and started afresh, when
// VEXLO_CRASH_PROBE_CHILDREN is set.
TEST(ProbeDeathTest, ChildrenEndTheirOwnProcess) {
  if (std::getenv("VEXLO_CRASH_PROBE_CHILDREN") == nullptr) return;
  for (const char* style : {"fast", "threadsafe"}) {
    SCOPED_TRACE(style);
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_EXIT(std::exit(0), testing::ExitedWithCode(0), "");
    EXPECT_DEATH(AbortWithoutCore(), "");
  }
}

class ProbeParam : public testing::TestWithParam<int> {};
TEST_P(ProbeParam, Runs) { Act(); }
INSTANTIATE_TEST_SUITE_P(Sizes, ProbeParam, testing::Values(1, 2, 3));

template <typename T>
class ProbeTyped : public testing::Test {};
using ProbeTypes = testing::Types<int, double>;
TYPED_TEST_SUITE(ProbeTyped, ProbeTypes);
TYPED_TEST(ProbeTyped, Runs) { Act(); }

}  // namespace
