// The tests' own slow window manager (tests/app/slow_window_manager.h) runs where it can
// redirect the screen; elsewhere it fails the test, naming the display, and crashes nothing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "app/slow_window_manager.h"
#include "support/xvfb_server.h"

namespace vexlo {
namespace {

TEST(SlowWindowManager, RunsWhereItCanRedirectTheScreenElseFailsNamingTheDisplay) {
  test::XvfbServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  const int dead = test::UnusedDisplay();
  bool ranWithoutServer = true, ran = false, ranBesideAnother = true;
  // The fake reporter catches this thread's failures in failures instead of failing this test, so
  // the failures the managers report can be checked after the scope.
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    // UnusedDisplay gives a display no X server answers on, so this manager must not run and must
    // record the first failure.
    ranWithoutServer = test::SlowWindowManager(dead).Running();
    const test::SlowWindowManager first(server.Display());
    ran = first.Running();
    // first is still alive here, so this second manager meets another window manager and must
    // record the second failure.
    ranBesideAnother = test::SlowWindowManager(server.Display()).Running();
  }
  EXPECT_FALSE(ranWithoutServer);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ranBesideAnother);
  const std::string expected[] = {
      "the slow window manager does not run on display :" + std::to_string(dead) + ": no X server answers",
      "the slow window manager does not run on display :" + std::to_string(server.Display()) +
          ": another window manager runs",
  };
  ASSERT_EQ(failures.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(failures.GetTestPartResult(i).nonfatally_failed());
    // The failures come in the order the managers were made (the dead display first), each message
    // a "Failed" line and then the text.
    EXPECT_EQ(failures.GetTestPartResult(i).message(), "Failed\n" + expected[i]);
  }
}

}  // namespace
}  // namespace vexlo
