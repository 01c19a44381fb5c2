// The program of the X tests (tests/app/xcb_program.h) on a display where no X server
// answers: the test fails naming the display, and the process goes on (Qt's xcb platform
// would end it).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>

#include "app/xcb_program.h"
#include "support/xvfb_server.h"

namespace vexlo {
namespace {

TEST(XcbProgram, ADisplayWithoutServerFailsTheTestNamingIt) {
  const int display = test::UnusedDisplay();
  std::string platform;
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    const test::XcbProgram program(display);
    platform = QGuiApplication::platformName().toStdString();
  }
  EXPECT_EQ(platform, "offscreen");
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
  EXPECT_EQ(failures.GetTestPartResult(0).message(),
            "Failed\nno X server answers on display :" + std::to_string(display));
}

}  // namespace
}  // namespace vexlo
