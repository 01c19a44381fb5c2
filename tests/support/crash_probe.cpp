// The GoogleTest program that run_past_crashes_test.cpp runs through cmake/run_past_crashes.sh:
// a test aborts when its full name is in VEXLO_CRASH_PROBE_ABORT and fails when it is in
// VEXLO_CRASH_PROBE_FAIL (lists separated by ':'); every other test passes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Listed(const char* variable) {
  const char* list = std::getenv(variable);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  return list != nullptr && (":" + std::string(list) + ":").find(":" + name + ":") != std::string::npos;
}

void Act() {
  if (Listed("VEXLO_CRASH_PROBE_ABORT")) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    std::printf("a line the abort cuts short");  // as a sanitizer's report may leave one
    std::fflush(stdout);
    std::abort();
  }
  EXPECT_FALSE(Listed("VEXLO_CRASH_PROBE_FAIL"));
}

TEST(Probe, First) { Act(); }
TEST(Probe, Second) { Act(); }
TEST(Probe, Third) { Act(); }
TEST(Probe, DISABLED_Never) { FAIL(); }

class ProbeParam : public testing::TestWithParam<int> {};
TEST_P(ProbeParam, Runs) { Act(); }
INSTANTIATE_TEST_SUITE_P(Sizes, ProbeParam, testing::Values(1, 2, 3));

template <typename T>
class ProbeTyped : public testing::Test {};
using ProbeTypes = testing::Types<int, double>;
TYPED_TEST_SUITE(ProbeTyped, ProbeTypes);
TYPED_TEST(ProbeTyped, Runs) { Act(); }

}  // namespace
