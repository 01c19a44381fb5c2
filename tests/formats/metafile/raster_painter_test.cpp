// Polygon fills against a naive oracle: a pixel is filled when its centre lies inside the
// polygons, by the crossings of the edges on the centre's row at or left of it (counted, or
// summed by direction for the winding rule). Random polygons, of few and many vertices, with
// vertices on pixel centres and borders, far away, and edges that cross. Mirrored images
// against a flipped copy of their source, stretched unmirrored.
#include "formats/metafile/raster_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/pixel_format.h"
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


// Mirrored images ---------------------------------------------------------------------------

// A packed DIB of Width x Height pixels of 8 or 4 bits coded as runs (bottom row first): runs
// of one index, absolute runs, deltas that skip pixels, ends of line, and the end of the
// bitmap; random indices, some beyond its palette of Colours entries.
std::vector<uint8_t> RandomRunLengthDib(std::mt19937& rng, int width, int height, int bits, int colours) {
  std::vector<uint8_t> runs;
  for (int row = 0; row < height; ++row) {
    for (int op = int(rng() % 6); op > 0; --op) {
      const int n = 1 + int(rng() % 12);
      switch (rng() % 5) {
        case 0:  // absolute run of 3 or more, its bytes padded to 16 bits
          runs.insert(runs.end(), {0, uint8_t(n + 2)});
          for (int i = 0, bytes = bits == 8 ? n + 2 : (n + 3) / 2; i < bytes + bytes % 2; ++i) runs.push_back(uint8_t(rng()));
          break;
        case 1: runs.insert(runs.end(), {0, 2, uint8_t(rng() % 4), uint8_t(rng() % 2)}); break;  // delta
        default: runs.insert(runs.end(), {uint8_t(n), uint8_t(rng())});
      }
    }
    runs.insert(runs.end(), {0, 0});
  }
  runs.insert(runs.end(), {0, 1});
  const auto u32 = [](std::vector<uint8_t>& v, uint32_t x) {
    for (int k = 0; k < 4; ++k) v.push_back(uint8_t(x >> (8 * k)));
  };
  std::vector<uint8_t> dib;
  for (const uint32_t field : {40u, uint32_t(width), uint32_t(height), 1u | uint32_t(bits) << 16, bits == 8 ? 1u : 2u,
                               uint32_t(runs.size()), 0u, 0u, uint32_t(colours), 0u})
    u32(dib, field);
  for (int i = 0; i < colours; ++i) u32(dib, rng() & 0xFFFFFF);
  dib.insert(dib.end(), runs.begin(), runs.end());
  return dib;
}

// A source of each kind the metafile reader gives: random pixels of every format, an indexed
// one with a palette of any length up to its format's (indices beyond it read black), and
// run-length coded bitmaps read from packed DIBs.
Bitmap RandomSource(std::mt19937& rng) {
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int width = in(1, 40), height = in(1, 40);
  if (in(0, 7) == 0) {
    const int bits = in(0, 1) ? 8 : 4;
    const std::vector<uint8_t> dib = RandomRunLengthDib(rng, width, height, bits, in(1, 1 << bits));
    Bitmap read;
    read.LoadFromPackedDib(dib.data(), dib.size());
    return read;
  }
  const PixelFormat formats[] = {PixelFormat::pf1bit,  PixelFormat::pf4bit,  PixelFormat::pf8bit, PixelFormat::pf15bit,
                                 PixelFormat::pf16bit, PixelFormat::pf24bit, PixelFormat::pf32bit};
  Bitmap source(width, height, formats[in(0, 6)]);
  if (IsIndexed(source.GetPixelFormat())) {
    std::vector<RGBQuad> palette(size_t(in(1, MaxPaletteSize(source.GetPixelFormat()))));
    for (RGBQuad& q : palette) q = MakeQuad(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()));
    source.SetPalette(palette);
  }
  for (int y = 0; y < height; ++y)
    for (int64_t i = 0; i < source.RowBytes(); ++i) source.ScanLine(y)[i] = uint8_t(rng());
  return source;
}

// The reference: the source made 32 bits a pixel, copied flipped pixel by pixel along the
// mirrored axes, and the copy stretched unmirrored over the same rectangle.
void StretchFlippedCopy(RasterPainter& painter, const Bitmap& source, double left, double top, double right,
                        double bottom, RasterOp op) {
  const bool mirrorX = right < left, mirrorY = bottom < top;
  Bitmap flipped(source);
  flipped.SetPixelFormat(PixelFormat::pf32bit);
  const Bitmap copy(flipped);
  for (int y = 0; y < copy.Height(); ++y) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(copy.ScanLine(mirrorY ? copy.Height() - 1 - y : y));
    uint32_t* out = reinterpret_cast<uint32_t*>(flipped.ScanLine(y));
    for (int x = 0; x < copy.Width(); ++x) out[x] = in[mirrorX ? copy.Width() - 1 - x : x];
  }
  painter.StretchBitmap(flipped, std::min(left, right), std::min(top, bottom), std::max(left, right),
                        std::max(top, bottom), op);
}

// Every byte of a mirrored image is that of the reference, for sources of every kind, mirrored
// across, down or both, enlarged and shrunk, partly off the target, by every operation onto 24-
// and 32-bit targets; and it is charged as much as the same image unmirrored.
TEST(RasterPainter, MirroredImagesMatchAFlippedCopyStretched) {
  const uint32_t seed = test::TestSeed();
  std::mt19937 rng(seed);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const RasterOp ops[] = {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::SrcInvert, RasterOp::SrcPaint,
                          RasterOp::NotSrcCopy};
  constexpr int64_t kBudget = int64_t{1} << 40;
  for (int round = 0; round < 1500; ++round) {
    const Bitmap source = RandomSource(rng);
    Bitmap target(in(1, 40), in(1, 40), in(0, 1) ? PixelFormat::pf24bit : PixelFormat::pf32bit);
    const int64_t rowBytes = int64_t{target.Width()} * (target.GetPixelFormat() == PixelFormat::pf24bit ? 3 : 4);
    for (int y = 0; y < target.Height(); ++y)
      for (int64_t i = 0; i < target.RowBytes(); ++i) target.ScanLine(y)[i] = uint8_t(rng());
    // Each side shrunk, enlarged up to 4 times, or of any length; the near corner anywhere
    // from beyond the target's top-left to its far sides.
    auto side = [&](int length) {
      switch (in(0, 2)) {
        case 0: return length * real(0.05, 1);
        case 1: return length * real(1, 4);
        default: return real(0.3, 60);
      }
    };
    const double w = side(source.Width()), h = side(source.Height());
    const double left = real(-w, target.Width()), top = real(-h, target.Height());
    const int mirror = in(1, 3);  // 1 across, 2 down, 3 both
    const double x0 = mirror & 1 ? left + w : left, x1 = mirror & 1 ? left : left + w;
    const double y0 = mirror & 2 ? top + h : top, y1 = mirror & 2 ? top : top + h;
    const RasterOp op = ops[in(0, 4)];

    Bitmap expected(target), mirrored(target), twin(target);
    RasterPainter reference(expected, kBudget), painter(mirrored, kBudget), unmirrored(twin, kBudget);
    StretchFlippedCopy(reference, source, x0, y0, x1, y1, op);
    painter.StretchBitmap(source, x0, y0, x1, y1, op);
    unmirrored.StretchBitmap(source, left, top, left + w, top + h, op);
    int wrong = 0;
    for (int y = 0; y < target.Height(); ++y)
      for (int64_t i = 0; i < rowBytes; ++i) wrong += mirrored.ScanLine(y)[i] != expected.ScanLine(y)[i];
    ASSERT_EQ(wrong, 0) << "round " << round << ", mirrored " << (mirror == 1 ? "across" : mirror == 2 ? "down" : "both ways")
                        << ", seed " << seed;
    ASSERT_EQ(painter.Budget(), unmirrored.Budget()) << "round " << round << ", seed " << seed;
  }
}

}  // namespace
}  // namespace vexlo
