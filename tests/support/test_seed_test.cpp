// The seed helper of the randomised tests and the read-call counters.
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/read_calls.h"
#include "support/temp_dir.h"
#include "support/test_seed.h"

namespace vexlo::test {
namespace {

// Sets the variable for one scope, then puts back what was there.
class SeedVariable {
 public:
  // Any value already set is kept for the destructor; a null value unsets the variable.
  explicit SeedVariable(const char* value) {
    if (const char* old = std::getenv(kSeedVariable)) old_ = old;
    if (value) {
      setenv(kSeedVariable, value, 1);
    } else {
      unsetenv(kSeedVariable);
    }
  }
  ~SeedVariable() {
    if (old_) {
      setenv(kSeedVariable, old_->c_str(), 1);
    } else {
      unsetenv(kSeedVariable);
    }
  }

 private:
  // nullopt when the variable was unset, so the destructor unsets it rather than setting it empty.
  std::optional<std::string> old_;
};

TEST(TestSeed, TheVariableReplaysASeed) {
  {
    SeedVariable v("12345");
    EXPECT_EQ(TestSeed(), 12345u);
  }
  {
    // strtoull with base 0 takes the 0x prefix; this is the largest value accepted.
    SeedVariable v("0xFFFFFFFF");
    EXPECT_EQ(TestSeed(), 0xFFFFFFFFu);
  }
  {
    SeedVariable v(nullptr);
    TestSeed();  // a fresh one; any value
  }
  // Trailing letters, UINT32_MAX + 1, and a minus sign (which strtoull would wrap round rather
  // than reject).
  for (const char* bad : {"12abc", "4294967296", "-1"}) {
    SeedVariable v(bad);
    // The helper's ADD_FAILURE is caught here, so the test itself still passes.
    EXPECT_NONFATAL_FAILURE(TestSeed(), "is not a 32-bit number");
  }
}

TEST(ReadSystemCalls, CountsReads) {
  const int64_t before = ReadSystemCalls();
  // A negative count is taken to mean the counts are unavailable.
  if (before < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
  TempDir dir;
  const std::string path = dir.Write("f", "abc");
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  char c;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(read(fd, &c, 1), 1);
  close(fd);
  // The three reads, plus the reads of /proc/self/io itself.
  EXPECT_GE(ReadSystemCalls() - before, 3);
}

TEST(ReadsDuring, CountsTheWorksReadsAlone) {
  if (ReadSystemCalls() < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
  TempDir dir;
  // 5000 bytes let each of up to three 1000-byte reads return in full.
  const std::string path = dir.Write("f", std::string(5000, 'x'));
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const int reads : {0, 1, 3}) {
    // Each round starts from offset 0.
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    const ReadTotals t = ReadsDuring([&] {
      char b[1000];
      for (int i = 0; i < reads; ++i) ASSERT_EQ(read(fd, b, sizeof b), 1000);
    });
    // Unlike the test above, these counts must be exact.
    EXPECT_EQ(t.calls, reads);
    EXPECT_EQ(t.bytes, reads * 1000);
  }
  close(fd);
}

}  // namespace
}  // namespace vexlo::test
