// Every drawing record kind with coordinates, sizes and pen widths near and beyond int's range
// once mapped to the target (through extreme 32-bit values, origins, extents, world transforms,
// a large destination rectangle), and transforms that are not finite. Each plays to its last
// record and draws what the shape covers of a 100 x 100 target; the sanitizer build checks that
// no conversion of such a value to int is undefined.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "formats/metafile/metafile_header.h"
#include "formats/metafile/metafile_player.h"
#include "formats/metafile/raster_painter.h"
#include "metafile_records.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/color.h"

namespace vexlo {
namespace {

using Records = std::vector<std::vector<uint32_t>>;
using WmfRecords = std::vector<std::vector<uint16_t>>;

constexpr uint32_t kRedRef = 0x0000FF, kGreenRef = 0x00FF00;  // COLORREFs
constexpr uint16_t kRedLow = 0x00FF;                             // kRedRef's low word
constexpr Color kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0);
constexpr int kSide = 100;
constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
// A destination rectangle of 2^20 pixels a side: one logical unit of a 1 x 1 WMF becomes 2^20
// pixels, so 16-bit coordinates land far beyond int's range.
constexpr Rect kWideDest = Bounds(0, 0, 1 << 20, 1 << 20);

uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
uint32_t F(float v) { return test::FloatBits(v); }
uint16_t W(int16_t v) { return static_cast<uint16_t>(v); }

// What the target shows after playback.
enum class Expect {
  Filled,   // every pixel Colour
  Row,      // row Y in Colour, the rest white
  Only,     // pixel (X, Y) in Colour, the rest white
  Uniform,  // one colour, not white
  Played,   // anything: only that playback reaches the end
};

struct Case {
  std::string name;
  std::vector<uint8_t> file;
  Expect expect;
  Color colour = kRed;
  int x = 0, y = 0;
  Rect dest = Bounds(0, 0, kSide, kSide);
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// EMF records.
std::vector<uint32_t> Pixel(int32_t x, int32_t y, uint32_t colour = kRedRef) { return {15, U(x), U(y), colour}; }
std::vector<uint32_t> World(float m11, float m22) { return {35, F(m11), 0, 0, F(m22), 0, 0}; }
std::vector<uint32_t> TimesWorld(float s) { return {36, F(s), 0, 0, F(s), 0, 0, 3}; }
const std::vector<uint32_t> kResetWorld = {36, F(1), 0, 0, F(1), 0, 0, 1};
const std::vector<uint32_t> kNullPen = {37, 0x80000008};
const Records kRedBrush = {{39, 1, 0, kRedRef, 0}, {37, 1}};

Records Join(std::initializer_list<Records> parts) {
  Records all;
  for (const Records& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Records Filling(const Records& shape) { return Join({{kNullPen}, kRedBrush, shape}); }

// A 1 x 1 24-bit DIB of a red pixel: header words, then the row.
const std::vector<uint32_t> kRedDib = {40, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0, 0, 0x00FF0000};

// WMF records.
std::vector<uint16_t> WmfColour(uint16_t function, uint32_t colour) {
  return {function, static_cast<uint16_t>(colour), static_cast<uint16_t>(colour >> 16)};
}
// Object 0 a null pen, object 1 a red brush, both selected.
const WmfRecords kWmfFilling = {{0x02FA, 5, 0, 0, 0, 0}, {0x012D, 0}, {0x02FC, 0, kRedLow, 0, 0}, {0x012D, 1}};
const uint16_t kLow = W(-32768), kHigh = 32767, kQuarter = W(-16384);

WmfRecords WmfJoin(const WmfRecords& a, const WmfRecords& b) {
  WmfRecords all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

std::vector<Case> Cases() {
  std::vector<Case> c;
  const int32_t half = 1 << 30;
  // Pixels.
  c.push_back({"EmfSetPixelVBeyondInt",
               test::Emf({World(1e10f, 1e10f), Pixel(1000, 1000), Pixel(-1000, -1000), Pixel(kMax, kMin), kResetWorld,
                          Pixel(10, 10)}),
               Expect::Only, kRed, 10, 10});
  c.push_back({"EmfSetPixelVNotFiniteTransform",
               test::Emf({{35, 0x7FC00000, 0, 0, F(1), 0, 0}, Pixel(5, 5), {35, 0x7F800000, 0, 0, 0xFF800000, 0, 0},
                          Pixel(5, 5), kResetWorld, Pixel(10, 10)}),
               Expect::Only, kRed, 10, 10});
  c.push_back({"EmfSetPixelVOriginsBeyondInt",
               test::Emf({{17, 8}, {12, U(kMax), U(kMax)}, {10, U(kMin), U(kMin)}, Pixel(0, 0), {10, 0, 0}, {12, 0, 0},
                          Pixel(10, 10)}),
               Expect::Only, kRed, 10, 10});
  c.push_back({"EmfSetPixelVIsotropicExtentsBeyondInt",
               test::Emf({{17, 7}, {9, 1, 1}, {11, U(kMax), U(kMax)}, Pixel(1, 1), Pixel(-1, -1), {17, 1}, Pixel(10, 10)}),
               Expect::Only, kRed, 10, 10});
  {
    WmfRecords r(700, {0x020F, kLow, kLow});  // OffsetWindowOrg, 700 times
    r.push_back({0x041F, kRedLow, 0, 0, 0});
    r.push_back({0x020B, 0, 0});
    r.push_back({0x041F, kRedLow, 0, 0, 0});
    c.push_back({"WmfSetPixelOffsetOriginBeyondInt", test::Wmf(1, 1, r), Expect::Only, kRed, 50, 50});
  }
  // Ellipses: the number of points comes from the mapped radius.
  c.push_back({"EmfEllipseRadiusNearInt",
               test::Emf(Filling({{42, U(50 - half), U(50 - half), U(50 + half), U(50 + half)}})), Expect::Filled});
  c.push_back({"EmfEllipseViewportBeyondInt",
               test::Emf(Filling({{17, 8}, {9, 1, 1}, {11, U(kMax), U(kMax)}, {42, U(-1), U(-1), 1, 1}})),
               Expect::Filled});
  c.push_back({"WmfEllipseBeyondInt", test::Wmf(1, 1, WmfJoin(kWmfFilling, {{0x0418, kHigh, kHigh, kLow, kLow}})),
               Expect::Filled, kRed, 0, 0, kWideDest});
  // Pens wider than int's range, each drawing a short line.
  const Records shortLine = {{27, 50, 50}, {54, 51, 50}};
  c.push_back({"EmfExtCreatePenWidthBeyondInt",
               test::Emf(Join({{{95, 1, 0, 0, 0, 0, 0x00010000, 0xFFFFFFFF, 0, kRedRef, 0}, {37, 1}}, shortLine})),
               Expect::Filled});
  c.push_back({"EmfCreatePenScaledBeyondInt",
               test::Emf(Join({{World(4, 4), {38, 1, 0, U(kMax), 0, kRedRef}, {37, 1}}, shortLine})), Expect::Filled});
  c.push_back({"WmfCreatePenIndirectBeyondInt",
               test::Wmf(1, 1, {{0x02FA, 0, kHigh, 0, kRedLow, 0}, {0x012D, 0}, {0x0214, 0, 0}, {0x0213, 0, 0}}),
               Expect::Filled, kRed, 0, 0, kWideDest});
  // One-pixel lines across the target from far outside it.
  c.push_back({"EmfLineToAcrossInt", test::Emf({{27, U(kMin), 50}, {54, U(kMax), 50}}), Expect::Row, kColorBlack, 0, 50});
  c.push_back({"EmfLineToBeyondInt", test::Emf({World(1e30f, 1), {27, U(-1), 50}, {54, 1, 50}}), Expect::Row,
               kColorBlack, 0, 50});
  c.push_back({"EmfPolylineBeyondInt", test::Emf({World(1e30f, 1), {4, 0, 0, 0, 0, 2, U(-1), 50, 1, 50}}), Expect::Row,
               kColorBlack, 0, 50});
  c.push_back({"EmfPolyline16BeyondInt", test::Emf({World(1e30f, 1), {87, 0, 0, 0, 0, 2, 0xFFFF | 50 << 16, 1 | 50 << 16}}),
               Expect::Row, kColorBlack, 0, 50});
  c.push_back({"EmfPolyBezier16BeyondInt",
               test::Emf({World(1e30f, 1), {85, 0, 0, 0, 0, 4, 0xFFFF | 50 << 16, 50 << 16, 50 << 16, 1 | 50 << 16}}),
               Expect::Row, kColorBlack, 0, 50});
  c.push_back({"WmfLineToBeyondInt", test::Wmf(1, 1, {{0x0214, 0, kLow}, {0x0213, 0, kHigh}}), Expect::Row, kColorBlack,
               0, 0, kWideDest});
  c.push_back({"WmfPolylineBeyondInt", test::Wmf(1, 1, {{0x0325, 2, kLow, 0, kHigh, 0}}), Expect::Row, kColorBlack, 0, 0,
               kWideDest});
  // Filled shapes covering the target.
  c.push_back({"EmfRectangleAcrossInt", test::Emf(Filling({{43, U(kMin), U(kMin), U(kMax), U(kMax)}})), Expect::Filled});
  c.push_back({"EmfRectangleBeyondInt", test::Emf(Filling({World(1e30f, 1e30f), {43, U(-1), U(-1), 1, 1}})),
               Expect::Filled});
  c.push_back({"EmfRoundRectAcrossInt",
               test::Emf(Filling({{44, U(kMin), U(kMin), U(kMax), U(kMax), U(kMax), U(kMax)}})), Expect::Filled});
  c.push_back({"EmfPolygonBeyondInt",
               test::Emf(Filling({World(1e30f, 1e30f), {3, 0, 0, 0, 0, 3, U(-1), U(-1), 3, U(-1), U(-1), 3}})),
               Expect::Filled});
  c.push_back({"EmfPolyPolygonBeyondInt",
               test::Emf(Filling({World(1e30f, 1e30f), {8, 0, 0, 0, 0, 1, 4, 4, U(-1), U(-1), 1, U(-1), 1, 1, U(-1), 1}})),
               Expect::Filled});
  {
    // A reference device of one pixel over 2^31 mm makes a logical unit some 8e9 pixels; scaled by
    // 2e298, the triangle's corners lie near +-1.6e308 pixels and their differences overflow.
    Records r = {kNullPen, {39, 1, 0, kGreenRef, 0}, {37, 1}, World(1e38f, 1e38f)};
    for (int i = 0; i < 6; ++i) r.push_back(TimesWorld(1e38f));
    r.push_back(TimesWorld(2e32f));
    r.push_back({3, 0, 0, 0, 0, 3, U(-1), U(-1), 1, 1, U(-1), 1});
    std::vector<uint8_t> file = test::Emf(r);
    for (const auto& [at, value] : {std::pair{72, 1u}, {76, 1u}, {80, 0x7FFFFFFFu}, {84, 0x7FFFFFFFu}})
      for (int k = 0; k < 4; ++k) file[static_cast<size_t>(at + k)] = static_cast<uint8_t>(value >> (8 * k));
    c.push_back({"EmfPolygonOverflowingDifferences", file, Expect::Played});
  }
  c.push_back({"WmfRectangleBeyondInt", test::Wmf(1, 1, WmfJoin(kWmfFilling, {{0x041B, kHigh, kHigh, kLow, kLow}})),
               Expect::Filled, kRed, 0, 0, kWideDest});
  c.push_back({"WmfRoundRectBeyondInt",
               test::Wmf(1, 1, WmfJoin(kWmfFilling, {{0x061C, kHigh, kHigh, kHigh, kHigh, kLow, kLow}})), Expect::Filled,
               kRed, 0, 0, kWideDest});
  c.push_back({"WmfPolygonBeyondInt",
               test::Wmf(1, 1, WmfJoin(kWmfFilling, {{0x0324, 4, kLow, kLow, kHigh, kLow, kHigh, kHigh, kLow, kHigh}})),
               Expect::Filled, kRed, 0, 0, kWideDest});
  c.push_back({"WmfPolyPolygonBeyondInt",
               test::Wmf(1, 1, WmfJoin(kWmfFilling, {{0x0538, 1, 4, kLow, kLow, kHigh, kLow, kHigh, kHigh, kLow, kHigh}})),
               Expect::Filled, kRed, 0, 0, kWideDest});
  // Pattern fills and bitmaps.
  c.push_back({"EmfBitBltPatternBeyondInt",
               test::Emf(Join({kRedBrush, {World(1e30f, 1e30f),
                                           {76, 0, 0, 0, 0, U(-1), U(-1), 2, 2, 0x00F00021, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0, 0}}})),
               Expect::Filled});
  {
    std::vector<uint32_t> stretch = {81, 0, 0, 0, 0, U(-1), U(-1), 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020, 2, 2};
    stretch.insert(stretch.end(), kRedDib.begin(), kRedDib.end());
    c.push_back({"EmfStretchDIBitsBeyondInt", test::Emf({World(1e30f, 1e30f), stretch}), Expect::Filled});
  }
  c.push_back({"WmfPatBltBeyondInt",
               test::Wmf(1, 1, WmfJoin(kWmfFilling, {{0x061D, 0x0021, 0x00F0, kHigh, kHigh, kQuarter, kQuarter}})),
               Expect::Filled, kRed, 0, 0, kWideDest});
  {
    std::vector<uint16_t> stretch = {0x0F43, 0x0020, 0x00CC, 0, 1, 1, 0, 0, kHigh, kHigh, kQuarter, kQuarter};
    for (uint32_t word : kRedDib) {
      stretch.push_back(static_cast<uint16_t>(word));
      stretch.push_back(static_cast<uint16_t>(word >> 16));
    }
    c.push_back({"WmfStretchDibBeyondInt", test::Wmf(1, 1, {stretch}), Expect::Filled, kRed, 0, 0, kWideDest});
  }
  // Text: a font whose cell is far beyond int's range covers the target with its opaque box and
  // one glyph pixel; a reference point far away draws nothing.
  c.push_back({"EmfExtTextOutWHugeFont",
               test::Emf({{82, 1, U(-kMax)}, {37, 1}, {25, kRedRef},
                          {84, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 76, 0, 0, 0, 0, 0, 0, 'H'}}),
               Expect::Uniform});
  c.push_back({"EmfExtTextOutBeyondInt",
               test::Emf({World(1e10f, 1e10f), {25, kRedRef}, {84, 0, 0, 0, 0, 1, 0, 0, 1000, 1000, 1, 76, 0, 0, 0, 0, 0, 0, 'H'},
                          kResetWorld, Pixel(10, 10)}),
               Expect::Only, kRed, 10, 10});
  c.push_back({"WmfTextOutHugeFont",
               test::Wmf(1, 1, {{0x02FB, W(-32767)}, {0x012D, 0}, WmfColour(0x0201, kRedRef), {0x0521, 1, 'H', 0, 0}}),
               Expect::Uniform, kRed, 0, 0, kWideDest});
  return c;
}

class MetafileFarCoordinates : public ::testing::TestWithParam<Case> {};

TEST_P(MetafileFarCoordinates, PlayToTheEndAndDrawWhatTheyCover) {
  const Case& c = GetParam();
  const MetafileHeader header = ParseMetafileHeader(c.file);
  Bitmap target(kSide, kSide, PixelFormat::pf24bit);
  FillRect(target, Bounds(0, 0, kSide, kSide), kColorWhite);
  MetafilePlayer player(c.file, header, target, c.dest);
  player.Play();
  EXPECT_EQ(player.Ended(), header.Kind == MetafileKind::Emf ? MetafilePlayer::End::DataEnd : MetafilePlayer::End::EndRecord);
  const Color first = target.GetPixel(0, 0);
  int wrong = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const Color p = target.GetPixel(x, y);
      switch (c.expect) {
        case Expect::Filled: wrong += p != c.colour; break;
        case Expect::Row: wrong += p != (y == c.y ? c.colour : kColorWhite); break;
        case Expect::Only: wrong += p != (x == c.x && y == c.y ? c.colour : kColorWhite); break;
        case Expect::Uniform: wrong += p != first || p == kColorWhite; break;
        case Expect::Played: break;
      }
    }
  EXPECT_EQ(wrong, 0) << "pixels unlike the expected picture; (0, 0) is " << std::hex << first;
}

INSTANTIATE_TEST_SUITE_P(RecordKinds, MetafileFarCoordinates, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Corners so far apart that their differences overflow to infinity: the long edge's crossings
// stay numbers (a NaN crossing became a span from INT_MIN, written before the row), and a line
// between such ends across the target is drawn.
TEST(RasterPainter, EndsWhoseDifferencesOverflow) {
  constexpr double kFar = 1e308;
  Bitmap target(kSide, kSide, PixelFormat::pf24bit);
  FillRect(target, Bounds(0, 0, kSide, kSide), kColorWhite);
  RasterPainter painter(target, int64_t{1} << 24);
  painter.FillPolygons({{{-kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}}}, false, kGreen);
  painter.FillPolygons({{{-kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}}}, true, kGreen);
  painter.StrokePolyline({{-kFar, 50}, {kFar, 50}}, false, 1, kRed);
  int wrong = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) wrong += target.GetPixel(x, y) != (y == 50 ? kRed : kColorWhite);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace vexlo
