#include <gtest/gtest.h>

#include <cstdint>

#include "app/common/window_shape.h"

namespace vexlo {
namespace {

TEST(WindowShape, CornerPoints) {
  const int w = 606, h = 571;
  const auto rects = WindowShapeRects(w, h, 5);
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, false},      {w, 0, false},          // the top corners are cut
      {1, 0, true},       {w - 1, 0, true},       // next to them the band starts
      {0, 1, true},       {w, 1, true},           // below the first row the edge is straight
      {w / 2, 0, true},   {0, 30, true},          // caption band
      {0, 25, true},      {w, h - 1, true},       // square part down to the bottom, one past the width
      {0, h - 1, true},   {w + 1, 100, false},    // nothing right of width + 1
      {0, h, false},      {-1, 40, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WindowShapeContains(rects, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(WindowShape, BandsDoNotOverlapAndCoverTheSquarePart) {
  const auto rects = WindowShapeRects(100, 60, 5);
  int64_t area = 0;
  for (const auto& r : rects) area += int64_t{r.right - r.left} * (r.bottom - r.top);
  // 101 x 60 less one pixel at each top corner.
  EXPECT_EQ(area, 101 * 60 - 2);
  EXPECT_TRUE(WindowShapeRects(10, 0, 5).empty());
  // A window shorter than the caption band keeps its rounded top.
  const auto small = WindowShapeRects(20, 10, 5);
  EXPECT_FALSE(WindowShapeContains(small, 0, 0));
  EXPECT_TRUE(WindowShapeContains(small, 20, 9));
  EXPECT_FALSE(WindowShapeContains(small, 5, 10));
}

}  // namespace
}  // namespace vexlo
