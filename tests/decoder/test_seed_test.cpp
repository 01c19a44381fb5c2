// The seed helper of the randomised tests: VEXLO_TEST_SEED replays a run.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "../test_seed.h"

namespace {

// Sets the variable for one scope, then puts back what was there.
class SeedVariable {
public:
    explicit SeedVariable(const char* value) {
        if (const char* old = std::getenv(vexlo_test::kSeedVariable)) old_ = old;
        if (value) {
            setenv(vexlo_test::kSeedVariable, value, 1);
        } else {
            unsetenv(vexlo_test::kSeedVariable);
        }
    }
    ~SeedVariable() {
        if (old_) {
            setenv(vexlo_test::kSeedVariable, old_->c_str(), 1);
        } else {
            unsetenv(vexlo_test::kSeedVariable);
        }
    }

private:
    std::optional<std::string> old_;
};

TEST(TestSeed, TheVariableReplaysASeed) {
    {
        SeedVariable v("12345");
        EXPECT_EQ(vexlo_test::TestSeed(), 12345u);
    }
    {
        SeedVariable v("0xFFFFFFFF");
        EXPECT_EQ(vexlo_test::TestSeed(), 0xFFFFFFFFu);
    }
    {
        SeedVariable v(nullptr);
        vexlo_test::TestSeed();  // a fresh one; any value
    }
    {
        SeedVariable v("12abc");
        EXPECT_NONFATAL_FAILURE(vexlo_test::TestSeed(), "is not a 32-bit number");
    }
    {
        SeedVariable v("4294967296");
        EXPECT_NONFATAL_FAILURE(vexlo_test::TestSeed(), "is not a 32-bit number");
    }
}

}  // namespace
