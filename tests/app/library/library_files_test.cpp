#include "app/library/library_files.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

TEST(LibraryFiles, ThumbnailHeightRoundsHalfToEven) {
  const struct {
    int width, height, expected;
  } cases[] = {
      {720, 576, 158},  // 158.4
      {720, 480, 132},  // exact
      {704, 576, 162},  // 162.0
      {352, 288, 162},
      {4, 1, 50},   // 49.5: to the even 50
      {4, 3, 148},  // 148.5: to the even 148
      {396, 1, 1},  // 0.5 rounds to 0, and a thumbnail keeps one row
      {1, 1000, 198000},
      {0, 576, 0},
      {720, 0, 0},
      {-720, 576, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ThumbnailHeight(c.width, c.height), c.expected) << c.width << "x" << c.height;
  // The rounded value is within half a row of 198 H / W (from the second row on, where
  // the height of at least 1 does not step in).
  for (int h = 2; h <= 600; ++h) {
    const double exact = 198.0 * h / 720;
    EXPECT_LE(std::abs(ThumbnailHeight(720, h) - exact), 0.5) << h;
  }
}

TEST(LibraryFiles, EntryFileNamesAndPlainNames) {
  EXPECT_EQ(FrameFileName("73bb8c64"), "73bb8c64.bp");
  EXPECT_EQ(ThumbnailFileName("73bb8c64"), "73bb8c64.sp");
  const struct {
    const char* value;
    bool plain;
  } cases[] = {
      {"73bb8c64.bp", true}, {"picture.bmp", true}, {".hidden", true}, {"a b", true},
      {"", false},           {".", false},          {"..", false},     {"../victim", false},
      {"a/b", false},        {"/etc/passwd", false}, {"..\\victim", false}, {"sub\\file", false},
      {"x..y", false},       {"photos/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.value), c.plain) << "'" << c.value << "'";
  EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace vexlo
