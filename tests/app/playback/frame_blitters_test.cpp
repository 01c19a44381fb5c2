/*
 * Tests the three frame blitters (RGB, grey and classic), which write one decoded frame into a
 * VideoSurface. It also covers VideoSurface sizing and filling, the pairing of a blitter with a
 * decoder pixel format, and the DirectDraw error texts. Most blitter tests walk a table of
 * geometries that mixes 24- and 32-bit depths with default, padded and exact pitches. Each test
 * reads the result back with Snapshot under a SurfaceLock and compares it byte by byte with the
 * frame read through FramePixel. The refusal tests check that a mismatched size, format or null
 * pointer returns false and leaves every surface byte as it was.
 */
#include "app/playback/frame_blitters.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/playback/direct_draw_errors.h"
#include "fake_decoder.h"

namespace vexlo {
namespace {

// The bytes depend only on the seed, because mt19937 is fully determined by it and each draw is
// cut to its low byte. Every geometry takes its own seed and SCOPED_TRACE prints it, so a failing
// case can be rerun exactly.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// Copies the surface's bytes, padding included.
std::vector<uint8_t> Snapshot(VideoSurface& s) {
  // The lock is held while the bytes are copied, and pitch times height bytes are taken, so the
  // bytes between a row's end and the pitch are compared as well.
  SurfaceLock lock(s);
  const auto& d = lock.desc();
  return {d.bits, d.bits + static_cast<size_t>(d.pitch) * d.height};
}

// One surface shape under test: size, bits per pixel and an explicit pitch or 0.
struct Geometry {
  int32_t width, height;
  int bpp;
  int32_t pitch;  // 0: the surface's own
};

// Shapes that matter: 5x3 at 32 bits with pitch 32 leaves 12 padding bytes per 20-byte row; 7x2 at
// 24 bits with pitch 21 has rows that are not a multiple of four; 1x4 at 24 bits with pitch 8 pads
// a 3-byte row; 1x1 and 33x9 test the smallest size and a long row.
const Geometry kGeometries[] = {
    {4, 3, 32, 0}, {5, 3, 32, 5 * 4 + 12}, {7, 2, 24, 7 * 3},  {7, 5, 24, 7 * 3 + 3},
    {1, 1, 32, 0}, {1, 4, 24, 8},          {33, 9, 32, 33 * 4}, {9, 9, 24, 0},
};

// The picture's pixel (x, y) from the top of an RGB24 frame stored bottom-up.
const uint8_t* FramePixel(const std::vector<uint8_t>& f, const Geometry& g, int x, int y) {
  // The frame is stored bottom-up, so picture row y is stored row height-1-y. For a 3-row frame, y
  // = 0 reads stored row 2, at byte (2 * width + x) * 3.
  return f.data() + (static_cast<size_t>(g.height - 1 - y) * g.width + x) * 3;
}

// The surface is preset to 0xFF so that any pixel byte the blitter skips fails the test. Padding
// must still read 0 after the blit, since FillSurface leaves padding alone (see SizesAndFill) and
// the blitter must not write it.
TEST(FrameBlitters, RGBLandsUprightWithColoursUnchanged) {
  uint32_t seed = 1;
  for (const auto& g : kGeometries) {
    SCOPED_TRACE(testing::Message() << g.width << "x" << g.height << "@" << g.bpp << " pitch "
                                    << g.pitch << " seed " << seed);
    VideoSurface s(g.width, g.height, g.bpp, g.pitch);
    FillSurface(s, 0xFFFFFFFFu);
    const auto frame = RandomBytes(static_cast<size_t>(g.width) * g.height * 3, seed++);
    ASSERT_TRUE(RGBFrameBlitter(frame.data(), {g.width, g.height, kPixelFormatRgb24}, s));
    const auto out = Snapshot(s);
    const int bytes = g.bpp / 8;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        const uint8_t* o = out.data() + static_cast<size_t>(y) * s.Pitch() + x * bytes;
        const uint8_t* p = FramePixel(frame, g, x, y);
        // The three frame bytes land in the same order, and surface row 0 is the picture's top, so
        // the blit turns the bottom-up frame upright.
        ASSERT_EQ(o[0], p[0]) << x << "," << y;
        ASSERT_EQ(o[1], p[1]);
        ASSERT_EQ(o[2], p[2]);
        if (bytes == 4) {
          // On 32 bits the fourth byte is written as 0, so it overwrites the 0xFF preset.
          ASSERT_EQ(o[3], 0);
        }
      }
      // Padding past the row is not written.
      for (int i = g.width * bytes; i < s.Pitch(); ++i)
        ASSERT_EQ(out[static_cast<size_t>(y) * s.Pitch() + i], 0) << "padding of row " << y;
    }
  }
}

// Luma frames are read top-down, unlike the bottom-up RGB frames above, and each luma byte becomes
// three equal colour bytes.
TEST(FrameBlitters, GrayGivesEqualChannels) {
  uint32_t seed = 100;
  for (const auto& g : kGeometries) {
    SCOPED_TRACE(testing::Message() << g.width << "x" << g.height << "@" << g.bpp << " seed " << seed);
    VideoSurface s(g.width, g.height, g.bpp, g.pitch);
    FillSurface(s, 0xFFFFFFFFu);
    const auto luma = RandomBytes(static_cast<size_t>(g.width) * g.height, seed++);
    ASSERT_TRUE(GrayFrameBlitter(luma.data(), {g.width, g.height, kPixelFormatLuma}, s));
    const auto out = Snapshot(s);
    const int bytes = g.bpp / 8;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const uint8_t* o = out.data() + static_cast<size_t>(y) * s.Pitch() + x * bytes;
        const uint8_t v = luma[static_cast<size_t>(y) * g.width + x];  // top-down
        ASSERT_EQ(o[0], v);
        ASSERT_EQ(o[1], v);
        ASSERT_EQ(o[2], v);
        if (bytes == 4) {
          ASSERT_EQ(o[3], 0);
        }
      }
  }
}

// A single row makes bottom-up order irrelevant, so the blit can be checked against hand-computed
// ORs.
TEST(FrameBlitters, ClassicOrsTheFollowingBytes) {
  // Two pixels side by side in a 2x1 frame: (B, G, R) = (0x10, 0x20, 0x40), then blue 0x01.
  const uint8_t frame[6] = {0x10, 0x20, 0x40, 0x01, 0x00, 0x00};
  VideoSurface s(2, 1, 32);
  ASSERT_TRUE(ClassicFrameBlitter(frame, {2, 1, kPixelFormatRgb24}, s));
  auto out = Snapshot(s);
  // 0x10 | 0x20 | 0x40 | 0x01 = 0x71; the next bytes drop one source byte each: 0x20 | 0x40 | 0x01
  // = 0x61, 0x40 | 0x01 = 0x41, then 0x01 alone.
  EXPECT_EQ(out[0], 0x71);
  EXPECT_EQ(out[1], 0x61);
  EXPECT_EQ(out[2], 0x41);
  EXPECT_EQ(out[3], 0x01);
  // The last pixel has no following byte: 0x01 | 0 | 0 and nothing past the frame.
  EXPECT_EQ(out[4], 0x01);
  EXPECT_EQ(out[5], 0x00);
  EXPECT_EQ(out[6], 0x00);
  EXPECT_EQ(out[7], 0x00);
}

// At 32 bits each output byte k is the OR of source bytes k to 2 and the frame's next byte. At 24
// bits the classic blitter must produce exactly what the RGB blitter does, padding included.
TEST(FrameBlitters, ClassicMatchesItsFormulaAndIsRGBOn24Bits) {
  uint32_t seed = 200;
  for (const auto& g : kGeometries) {
    SCOPED_TRACE(testing::Message() << g.width << "x" << g.height << "@" << g.bpp << " seed " << seed);
    const auto frame = RandomBytes(static_cast<size_t>(g.width) * g.height * 3, seed++);
    VideoSurface classic(g.width, g.height, g.bpp, g.pitch);
    VideoSurface rgb(g.width, g.height, g.bpp, g.pitch);
    ASSERT_TRUE(ClassicFrameBlitter(frame.data(), {g.width, g.height, kPixelFormatRgb24}, classic));
    ASSERT_TRUE(RGBFrameBlitter(frame.data(), {g.width, g.height, kPixelFormatRgb24}, rgb));
    const auto out = Snapshot(classic);
    if (g.bpp == 24) {
      EXPECT_EQ(out, Snapshot(rgb));
      continue;
    }
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const uint8_t* p = FramePixel(frame, g, x, y);
        const size_t offset = static_cast<size_t>(p - frame.data());
        // The next byte is the first byte of the following pixel in frame memory, which may be on
        // the next stored row. It is taken as 0 only for the last pixel in memory: the top row's
        // rightmost pixel, since rows are bottom-up.
        const uint8_t next = offset + 3 < frame.size() ? p[3] : 0;
        const uint8_t* o = out.data() + static_cast<size_t>(y) * classic.Pitch() + x * 4;
        ASSERT_EQ(o[0], p[0] | p[1] | p[2] | next);
        ASSERT_EQ(o[1], p[1] | p[2] | next);
        ASSERT_EQ(o[2], p[2] | next);
        ASSERT_EQ(o[3], next);
      }
  }
}

// Each case breaks one condition: width 5 or height 3 against a 4x4 surface, luma data for RGB or
// RGB data for grey, a null pointer, and 8x2 luma that has the surface's pixel count (16) but not
// its shape. The surface is filled with a known pattern first, so a stray write would change the
// snapshot.
TEST(FrameBlitters, RefuseFramesThatDoNotMatch) {
  VideoSurface s(4, 4, 32);
  FillSurface(s, 0x00ABCDEFu);
  const auto before = Snapshot(s);
  const auto frame = RandomBytes(4 * 4 * 3, 7);
  struct Case {
    FrameBlitterProc blitter;
    FrameFormat format;
    const uint8_t* data;
  };
  const Case cases[] = {
      {&RGBFrameBlitter, {5, 4, kPixelFormatRgb24}, frame.data()},
      {&RGBFrameBlitter, {4, 3, kPixelFormatRgb24}, frame.data()},
      {&RGBFrameBlitter, {4, 4, kPixelFormatLuma}, frame.data()},
      {&RGBFrameBlitter, {4, 4, kPixelFormatRgb24}, nullptr},
      {&GrayFrameBlitter, {4, 4, kPixelFormatRgb24}, frame.data()},
      {&GrayFrameBlitter, {8, 2, kPixelFormatLuma}, frame.data()},
      {&ClassicFrameBlitter, {4, 4, kPixelFormatLuma}, frame.data()},
      {&ClassicFrameBlitter, {3, 4, kPixelFormatRgb24}, frame.data()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.blitter(c.data, c.format, s));
    EXPECT_EQ(Snapshot(s), before);
  }
}

// On a lost surface the blit returns false and FillSurface throws. After the loss is cleared,
// every byte is still the zero of a new surface, which shows that neither call wrote anything.
TEST(FrameBlitters, LostSurfaceIsLeftAlone) {
  VideoSurface s(2, 2, 32);
  s.SetLost(true);
  const auto frame = RandomBytes(12, 3);
  EXPECT_FALSE(RGBFrameBlitter(frame.data(), {2, 2, kPixelFormatRgb24}, s));
  EXPECT_THROW(FillSurface(s, 0), EDirectDrawError);
  s.SetLost(false);
  for (uint8_t b : Snapshot(s)) EXPECT_EQ(b, 0);
}

// A 16-bit surface is not refused (the call returns true), yet none of its bytes are written.
TEST(FrameBlitters, OtherDepthsAreNotWritten) {
  VideoSurface s(3, 2, 16);
  const auto frame = RandomBytes(18, 4);
  EXPECT_TRUE(RGBFrameBlitter(frame.data(), {3, 2, kPixelFormatRgb24}, s));
  for (uint8_t b : Snapshot(s)) EXPECT_EQ(b, 0);
}

// ApplyFrameEffect reads the global FrameBlitter, sets the matching format on the decoder (grey →
// luma, classic → RGB24) and returns that blitter. The global is set back to the RGB blitter at
// the end so that later tests start from it.
TEST(FrameBlitters, EffectSetsTheDecoderFormatBeforeTheFrame) {
  test::FakeDecoder decoder(4, 2, 10);
  FrameBlitter = &GrayFrameBlitter;
  EXPECT_EQ(ApplyFrameEffect(decoder), &GrayFrameBlitter);
  EXPECT_EQ(decoder.PixelFormat(), kPixelFormatLuma);
  FrameBlitter = &ClassicFrameBlitter;
  EXPECT_EQ(ApplyFrameEffect(decoder), &ClassicFrameBlitter);
  EXPECT_EQ(decoder.PixelFormat(), kPixelFormatRgb24);
  FrameBlitter = &RGBFrameBlitter;
  EXPECT_EQ(PixelFormatFor(&RGBFrameBlitter), kPixelFormatRgb24);
}

// A 3-pixel, 24-bit row is 9 bytes and gets a pitch of 64. Fill writes the colour's low byte
// first: 0x33, 0x22, 0x11 per pixel, so out[8] is the third pixel's last byte and out[9] is
// padding.
TEST(VideoSurface, SizesAndFill) {
  VideoSurface s(3, 2, 24);
  EXPECT_EQ(s.Pitch(), 64);
  FillSurface(s, 0x00112233u);
  const auto out = Snapshot(s);
  EXPECT_EQ(out[0], 0x33);
  EXPECT_EQ(out[1], 0x22);
  EXPECT_EQ(out[2], 0x11);
  EXPECT_EQ(out[8], 0x11);
  EXPECT_EQ(out[9], 0x00);  // padding
  // Rejected: zero width, a pitch of 19 that is shorter than the 20-byte row, 12 bits per pixel,
  // and 2^20 x 2^20 pixels at 4 bytes each (2^42 bytes).
  EXPECT_THROW(VideoSurface(0, 5, 32), EDirectDrawError);
  EXPECT_THROW(VideoSurface(5, 5, 32, 19), EDirectDrawError);
  EXPECT_THROW(VideoSurface(5, 5, 12), EDirectDrawError);
  EXPECT_THROW(VideoSurface(1 << 20, 1 << 20, 32), EDirectDrawError);
}

// Known codes map to fixed texts. Any other code gives "DirectDraw error" followed by eight
// upper-case hex digits, zero-padded as in 0000ABCD.
TEST(DirectDrawErrors, Texts) {
  struct Case {
    uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {0, "The request completed successfully"},
      {0x80004005u, "There is an undefined error condition"},
      {0x80070057u, "One or more of the parameters passed to the method are incorrect"},
      {0x88760190u, "No source color key is specified for this operation"},
      {0x8876023Bu,
       "The DirectDraw cooperative-level window handle has already been setIt cannot be reset "
       "while the process has surfaces or palettes created"},
      {0x88760250u, "The surface was of the wrong type"},
      {0x8876001Eu, "DirectDraw error 8876001E"},
      {0x0000ABCDu, "DirectDraw error 0000ABCD"},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectDrawErrorText(c.code), c.text);
  // The creation texts know two codes; every other code gives the generic text.
  EXPECT_EQ(DirectDrawCreationErrorText(0x80040154u),
            "Class is not registered in the registration database");
  EXPECT_EQ(DirectDrawCreationErrorText(0x8007000Eu), "Out of memory");
  EXPECT_EQ(DirectDrawCreationErrorText(0x12345678u), "Error creating interface");
  EXPECT_NO_THROW(CheckDirectDraw(0));
  // CheckDirectDraw passes 0 through, but a failing code throws EDirectDrawError, which carries
  // both the code's text and the code itself.
  try {
    CheckDirectDraw(0x88760250u);
    FAIL();
  } catch (const EDirectDrawError& e) {
    EXPECT_STREQ(e.what(), "The surface was of the wrong type");
    EXPECT_EQ(e.result(), 0x88760250u);
  }
}

}  // namespace
}  // namespace vexlo
