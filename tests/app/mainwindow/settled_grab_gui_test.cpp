// The screenshot helper of the X tests (tests/app/xcb_tools.h): SettledGrab waits for the
// picture to settle, and fails the test, naming the picture, when it never does.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>

#include "app/qt_app.h"
#include "app/xcb_tools.h"

namespace vexlo {
namespace {

TEST(SettledGrab, APictureThatNeverSettlesFailsTheTest) {
  test::App();
  int grabs = 0;
  const auto picture = [&](bool changing) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(changing ? ++grabs % 256 : 0, 0, 0));
    return image;
  };
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    test::SettledGrab("the changing window", [&] { return picture(true); }, 300);
    test::SettledGrab("the still window", [&] { return picture(false); }, 300);
  }
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("the changing window did not settle"),
            std::string::npos)
      << failures.GetTestPartResult(0).message();
  EXPECT_GT(grabs, 2);
}

}  // namespace
}  // namespace vexlo
