// Rectangle and pattern fills of pictures of ordinary size, pixel for pixel, in WMF and EMF,
// opened as the tools open them (24 bits) and played onto a 32-bit bitmap: many overlapping
// fills leave each pixel in the colour of the last fill over it, inverting fills applied twice
// give the picture back, and inverted stripes make a checkerboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/loaders/bitmap32.h"
#include "formats/loaders/picture_loaders.h"
#include "formats/metafile/metafile_header.h"
#include "formats/metafile/metafile_player.h"
#include "metafile_records.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "support/file_io.h"
#include "support/temp_dir.h"
#include "support/test_seed.h"

namespace vexlo {
namespace {

// Sides that are no multiple of a vector's width or of 16 pixels.
constexpr int kWidth = 517, kHeight = 389;

enum class Kind { PatCopy, Rectangle, Blackness, Whiteness, PatInvert, DstInvert };

// Pixels [X, X + W) x [Y, Y + H), of Colour where the kind takes a brush.
struct Fill {
  Kind kind;
  int x, y, w, h;
  Color colour;
};

uint32_t Rop(Kind kind) {
  switch (kind) {
    case Kind::PatCopy: return 0x00F00021;
    case Kind::Blackness: return 0x00000042;
    case Kind::Whiteness: return 0x00FF0062;
    case Kind::PatInvert: return 0x005A0049;
    case Kind::DstInvert: return 0x00550009;
    case Kind::Rectangle: break;
  }
  return 0;
}

uint16_t Word16(int v) { return static_cast<uint16_t>(v); }
uint32_t Word32(int v) { return static_cast<uint32_t>(v); }

// A WMF of the fills at one logical unit a pixel: a null pen, then each fill with a brush of
// its colour made, selected and deleted around it.
std::vector<uint8_t> WmfOf(const std::vector<Fill>& fills) {
  std::vector<std::vector<uint16_t>> records = {{0x02FA, 5, 0, 0, 0, 0}, {0x012D, 0}};
  for (const Fill& f : fills) {
    records.push_back({0x02FC, 0, Word16(f.colour & 0xFFFF), Word16(f.colour >> 16), 0});
    records.push_back({0x012D, 1});
    if (f.kind == Kind::Rectangle)
      records.push_back({0x041B, Word16(f.y + f.h), Word16(f.x + f.w), Word16(f.y), Word16(f.x)});
    else
      records.push_back({0x061D, Word16(Rop(f.kind) & 0xFFFF), Word16(Rop(f.kind) >> 16), Word16(f.h), Word16(f.w),
                         Word16(f.y), Word16(f.x)});
    records.push_back({0x01F0, 1});
  }
  return test::Wmf(kWidth, kHeight, records);
}

// The same as an EMF: the stock null pen, a brush at handle 1 made again for each fill, pattern
// fills as BITBLT records without a bitmap.
std::vector<uint8_t> EmfOf(const std::vector<Fill>& fills) {
  std::vector<std::vector<uint32_t>> records = {{37, 0x80000008}};
  for (const Fill& f : fills) {
    records.push_back({39, 1, 0, f.colour, 0});
    records.push_back({37, 1});
    if (f.kind == Kind::Rectangle)
      records.push_back({43, Word32(f.x), Word32(f.y), Word32(f.x + f.w), Word32(f.y + f.h)});
    else
      records.push_back({76, 0, 0, 0, 0, Word32(f.x), Word32(f.y), Word32(f.w), Word32(f.h), Rop(f.kind), 0, 0,
                         0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  }
  records.push_back({14, 0, 0, 0});
  return test::Emf(kWidth, kHeight, records);
}

// What a file shows: each pixel's colour and, where the target has one, its fourth byte.
struct Drawn {
  std::vector<Color> colours;
  std::vector<uint8_t> fourth;
  Color At(int x, int y) const { return colours[size_t(y) * kWidth + size_t(x)]; }
};

struct Route {
  const char* name;
  bool emf;
  bool opened;  // through LoadPictureFile; else played onto a white 32-bit bitmap
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

Drawn Draw(const Route& route, const std::vector<Fill>& fills) {
  const std::vector<uint8_t> file = route.emf ? EmfOf(fills) : WmfOf(fills);
  Drawn d;
  if (route.opened) {
    test::TempDir dir;
    const std::string path = dir.File(route.emf ? "fills.emf" : "fills.wmf");
    test::WriteBytes(path, file);
    TBitmap32 picture;
    LoadPictureFile(picture, path);
    EXPECT_EQ(picture.Width(), kWidth);
    EXPECT_EQ(picture.Height(), kHeight);
    if (picture.Width() != kWidth || picture.Height() != kHeight) return d;
    for (const Color32 p : picture.Bits())
      d.colours.push_back(MakeColor(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)));
    return d;
  }
  Bitmap target(kWidth, kHeight, PixelFormat::pf32bit);
  FillRect(target, Bounds(0, 0, kWidth, kHeight), kColorWhite);
  MetafilePlayer player(file, ParseMetafileHeader(file), target, Bounds(0, 0, kWidth, kHeight));
  player.Play();
  EXPECT_EQ(player.Ended(), MetafilePlayer::End::EndRecord);  // nothing left out
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* p = target.ScanLine(y);
    for (int x = 0; x < kWidth; ++x, p += 4) {
      d.colours.push_back(MakeColor(p[2], p[1], p[0]));
      d.fourth.push_back(p[3]);
    }
  }
  return d;
}

bool Covers(const Fill& f, int x, int y) { return x >= f.x && x < f.x + f.w && y >= f.y && y < f.y + f.h; }

// Rectangles of every size from one pixel to beyond the picture, some reaching past its edges.
Fill RandomFill(std::mt19937& rng, Kind kind) {
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const bool thin = in(0, 3) == 0;
  const int w = thin ? in(1, 50) : in(1, kWidth + 40), h = thin ? in(1, 50) : in(1, kHeight + 40);
  return Fill{kind, in(-20, kWidth - 1), in(-20, kHeight - 1), w, h, static_cast<Color>(rng() & 0xFFFFFF)};
}

class MetafileFills : public ::testing::TestWithParam<Route> {};

TEST_P(MetafileFills, EachPixelShowsTheLastFillOverIt) {
  std::mt19937 rng(test::TestSeed());
  const Kind kinds[] = {Kind::PatCopy, Kind::Rectangle, Kind::Blackness, Kind::Whiteness};
  std::vector<Fill> fills;
  for (int i = 0; i < 150; ++i) fills.push_back(RandomFill(rng, kinds[i % 4]));
  const Drawn d = Draw(GetParam(), fills);
  ASSERT_EQ(d.colours.size(), size_t{kWidth} * kHeight);
  int64_t wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Color expected = kColorWhite;
      for (auto f = fills.rbegin(); f != fills.rend(); ++f)
        if (Covers(*f, x, y)) {
          expected = f->kind == Kind::Blackness ? kColorBlack : f->kind == Kind::Whiteness ? kColorWhite : f->colour;
          break;
        }
      wrong += d.At(x, y) != expected;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(std::count(d.fourth.begin(), d.fourth.end(), 0), int64_t(d.fourth.size()));
}

TEST_P(MetafileFills, InvertingFillsAppliedTwiceGiveThePictureBack) {
  std::mt19937 rng(test::TestSeed());
  std::vector<Fill> scene;
  for (int i = 0; i < 40; ++i) scene.push_back(RandomFill(rng, i % 2 ? Kind::PatCopy : Kind::Rectangle));
  std::vector<Fill> inverts;
  for (int i = 0; i < 30; ++i) inverts.push_back(RandomFill(rng, i % 3 ? Kind::PatInvert : Kind::DstInvert));
  std::vector<Fill> twice = inverts;
  twice.insert(twice.end(), inverts.begin(), inverts.end());
  std::shuffle(twice.begin(), twice.end(), rng);
  std::vector<Fill> all = scene;
  all.insert(all.end(), twice.begin(), twice.end());
  const Drawn before = Draw(GetParam(), scene), after = Draw(GetParam(), all);
  ASSERT_EQ(before.colours.size(), size_t{kWidth} * kHeight);
  EXPECT_TRUE(after.colours == before.colours);
  EXPECT_TRUE(after.fourth == before.fourth);
  // Applied once, they leave every pixel the scene's XOR the colours of the fills over it.
  std::vector<Fill> once = scene;
  once.insert(once.end(), inverts.begin(), inverts.end());
  const Drawn odd = Draw(GetParam(), once);
  int64_t wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Color expected = before.At(x, y);
      for (const Fill& f : inverts)
        if (Covers(f, x, y)) expected ^= f.kind == Kind::DstInvert ? kColorWhite : f.colour;
      wrong += odd.At(x, y) != expected;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_P(MetafileFills, InvertedStripesMakeACheckerboard) {
  // White inverted over every odd column, then over every odd row, of a white picture.
  std::vector<Fill> stripes;
  for (int x = 1; x < kWidth; x += 2) stripes.push_back(Fill{Kind::PatInvert, x, 0, 1, kHeight, kColorWhite});
  for (int y = 1; y < kHeight; y += 2) stripes.push_back(Fill{Kind::PatInvert, 0, y, kWidth, 1, kColorWhite});
  const Drawn d = Draw(GetParam(), stripes);
  ASSERT_EQ(d.colours.size(), size_t{kWidth} * kHeight);
  int64_t wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) wrong += d.At(x, y) != ((x + y) % 2 ? kColorBlack : kColorWhite);
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Routes, MetafileFills,
                         ::testing::Values(Route{"wmf_opened", false, true}, Route{"emf_opened", true, true},
                                           Route{"wmf_on_32_bits", false, false},
                                           Route{"emf_on_32_bits", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexlo
