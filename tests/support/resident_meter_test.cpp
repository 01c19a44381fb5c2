// The resident meter: what a call touches counts, what it only reserves does not.
#include "support/resident_meter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vexlo::test {
namespace {

TEST(ResidentMeter, CountsTouchedPagesNotReservedOnes) {
  const int64_t size = 96 * kMiB;
  const ResidentMeasure touched = MeasureResident([&] {
    std::vector<char> block(static_cast<size_t>(size), 1);  // every page written
    EXPECT_EQ(block[static_cast<size_t>(size) - 1], 1);
  });
  EXPECT_GE(touched.peak, size - 4 * kMiB);
  EXPECT_LT(touched.peak, size + 32 * kMiB);
  const ResidentMeasure reserved = MeasureResident([&] {
    void* block = std::calloc(static_cast<size_t>(size), 1);  // zero pages, never written
    ASSERT_NE(block, nullptr);
    static_cast<volatile char*>(block)[0] = 1;
    std::free(block);
  });
  EXPECT_LT(reserved.peak, 16 * kMiB);
}

TEST(ResidentMeter, ProcessorTimeOfTheCall) {
  volatile uint64_t sum = 0;
  const ResidentMeasure m = MeasureResident([&] {
    for (uint64_t i = 0; i < 200'000'000; ++i) sum = sum + i;
  });
  EXPECT_GT(m.cpu, std::chrono::milliseconds(20));
  EXPECT_LT(MeasureResident([] {}).cpu, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace vexlo::test
