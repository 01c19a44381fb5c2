#pragma once
// The seed of a randomised test. A fresh one comes from std::random_device; setting
// VEXLO_TEST_SEED replays a run. The seed used is printed with the test's name.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace vexlo::test {

inline constexpr char kSeedVariable[] = "VEXLO_TEST_SEED";

inline uint32_t TestSeed() {
  uint32_t seed = std::random_device{}();
  const char* forced = std::getenv(kSeedVariable);
  if (forced != nullptr && *forced != '\0') {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(forced, &end, 0);
    if (errno == 0 && *end == '\0' && value <= UINT32_MAX && forced[0] != '-') {
      seed = static_cast<uint32_t>(value);
    } else {
      ADD_FAILURE() << kSeedVariable << "=\"" << forced << "\" is not a 32-bit number";
    }
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "?";
  std::printf("%s: seed %u (replay with %s=%u)\n", name.c_str(), seed, kSeedVariable, seed);
  std::fflush(stdout);
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

}  // namespace vexlo::test
