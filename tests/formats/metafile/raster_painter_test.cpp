// Polygon fills against a naive oracle: a pixel is filled when its centre lies inside the
// polygons, by the crossings of the edges on the centre's row at or left of it (counted, or
// summed by direction for the winding rule). Random polygons, of few and many vertices, with
// vertices on pixel centres and borders, far away, and edges that cross.
#include "formats/metafile/raster_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "support/test_seed.h"

namespace vexlo {
namespace {

constexpr Color kInk = MakeColor(10, 200, 30);

bool Inside(const std::vector<std::vector<PointF>>& polygons, bool winding, double px, double py) {
  int count = 0;
  for (const auto& polygon : polygons) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      const PointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      if (a.Y == b.Y || py < std::min(a.Y, b.Y) || py >= std::max(a.Y, b.Y)) continue;
      if (a.X + (py - a.Y) * (b.X - a.X) / (b.Y - a.Y) <= px) count += winding ? (b.Y > a.Y ? 1 : -1) : 1;
    }
  }
  return winding ? count != 0 : count % 2 != 0;
}

double Coordinate(std::mt19937& rng, int side) {
  switch (rng() % 5) {
    case 0: return int(rng() % uint32_t(side + 5)) - 2 + 0.5;  // a pixel's centre
    case 1: return int(rng() % uint32_t(side + 5)) - 2;        // a pixel's border
    case 2: return (rng() % 2 ? 1 : -1) * 1e6;                 // far away
    default: return std::uniform_real_distribution<double>(-0.3 * side, 1.3 * side)(rng);
  }
}

TEST(RasterPainter, PolygonFillsMatchThePixelCentresInside) {
  const uint32_t seed = test::TestSeed();
  std::mt19937 rng(seed);
  for (int round = 0; round < 1500; ++round) {
    const int width = 1 + int(rng() % 48), height = 1 + int(rng() % 48);
    std::vector<std::vector<PointF>> polygons(1 + rng() % 3);
    for (auto& polygon : polygons) {
      polygon.resize(rng() % (round % 5 == 0 ? 200 : 12));
      for (PointF& p : polygon) p = PointF{Coordinate(rng, width), Coordinate(rng, height)};
    }
    const bool winding = rng() % 2;
    Bitmap target(width, height, rng() % 2 ? PixelFormat::pf24bit : PixelFormat::pf32bit);
    RasterPainter painter(target, int64_t{1} << 40);
    painter.FillPolygons(polygons, winding, kInk);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        wrong += (target.GetPixel(x, y) == kInk) != Inside(polygons, winding, x + 0.5, y + 0.5);
    ASSERT_EQ(wrong, 0) << "round " << round << ", " << width << " x " << height << (winding ? ", winding" : "")
                        << ", seed " << seed;
  }
}

// Each row's charges are taken before its pixels are written: a budget a unit short of a fill's
// draws every row but the last, and the exact budget draws it whole.
TEST(RasterPainter, AFillShortOfItsBudgetDrawsNothingOfWhatItCannotPay) {
  const std::vector<std::vector<PointF>> square = {{{2, 2}, {30, 2}, {30, 30}, {2, 30}}};
  Bitmap measured(32, 32, PixelFormat::pf24bit);
  RasterPainter meter(measured, int64_t{1} << 40);
  meter.FillPolygons(square, false, kInk);
  const int64_t cost = (int64_t{1} << 40) - meter.Budget();
  ASSERT_GT(cost, 28 * 28);

  Bitmap whole(32, 32, PixelFormat::pf24bit);
  RasterPainter exact(whole, cost);
  exact.FillPolygons(square, false, kInk);
  EXPECT_EQ(exact.Budget(), 0);
  EXPECT_EQ(whole.GetPixel(29, 29), kInk);

  Bitmap cut(32, 32, PixelFormat::pf24bit);
  RasterPainter shortOne(cut, cost - 1);
  EXPECT_THROW(shortOne.FillPolygons(square, false, kInk), BudgetExhausted);
  int drawn = 0, lastRow = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      drawn += cut.GetPixel(x, y) == kInk;
      lastRow += y == 29 && cut.GetPixel(x, y) == kInk;
    }
  EXPECT_EQ(drawn, 27 * 28);
  EXPECT_EQ(lastRow, 0);
}

}  // namespace
}  // namespace vexlo
