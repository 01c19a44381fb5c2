/*
 * Checks the GIF frame-data coder through several paths: golden bytes and code sequences from the
 * encoder, round trips of both encodings through the one decoder, and how the decoder handles odd
 * sub-block layouts, truncation, extra blocks and bad codes. It also covers the sub-block and
 * text-block writers. Encode and Decode wrap the library calls around memory streams. ParseCodes
 * unpacks a stream into codes on its own, so tests can compare codes instead of packed bits.
 */
#include <gtest/gtest.h>

#include <random>

#include "formats/gif/gif_decoder.h"
#include "formats/gif/gif_encoder.h"
#include "formats/gif/gif_exception.h"
#include "formats/gif/sub_block_writer.h"
#include "formats/gif/text_blocks.h"
#include "platform/stream.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs the encoder picked by the encoding number into a fresh memory stream; pixels may be null
// when w or h is zero.
Bytes Encode(int encoding, int bits, int w, int h, bool interlaced, const uint8_t* pixels, int colors) {
  MemoryStream ms;
  MakeGIFEncoder(encoding)->EncodeFrameData(ms, bits, w, h, interlaced, pixels, colors);
  return ms.Data();
}

// The output is prefilled with fill, so pixels the decoder never writes keep 0xEE and show up in
// comparisons; warnings are collected only when a vector is given.
Bytes Decode(const Bytes& data, int w, int h, bool interlaced, std::vector<std::string>* warnings = nullptr,
             uint8_t fill = 0xEE) {
  MemoryStream ms(data);
  Bytes out(static_cast<size_t>(w) * h, fill);
  DecodeFrameData(ms, out.data(), w, h, interlaced, [&](const void*, int, const std::string& m) {
    if (warnings) warnings->push_back(m);
  });
  return out;
}

// The codes of a frame's data as any LZW decoder sees them (the width grows
// when the next free code reaches 2^width, below 4096).
std::vector<int> ParseCodes(const Bytes& data) {
  const int min = data[0];
  Bytes bytes;
  // Joins the sub-block payloads: each block is a length byte and that many bytes, and a zero
  // length or the end of data stops the loop.
  for (size_t at = 1; at < data.size() && data[at] != 0; at += data[at] + 1)
    bytes.insert(bytes.end(), data.begin() + at + 1, data.begin() + at + 1 + data[at]);
  std::vector<int> codes;
  const int clear = 1 << min;
  int width = min + 1, next = clear + 2;
  bool first = true;
  size_t bit = 0;
  while (bit + width <= bytes.size() * 8) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) code |= ((bytes[bit / 8] >> (bit % 8)) & 1) << i;
    codes.push_back(code);
    if (code == clear) {
      width = min + 1;
      next = clear + 2;
      first = true;
      continue;
    }
    if (code == clear + 1) break;
    // The first code after a clear adds no entry and each later one adds one; width grows when
    // next reaches 2^width. With min 2 (width 3, next 6), the third code after a clear makes next
    // 8 and width 4; next stops at 4096, so width stays at 12.
    if (!first && next < 4096) {
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    first = false;
  }
  return codes;
}

// Expected: code size 8, then one 4-byte sub-block holding clear 256, pixel 0 and end 257 as 9-bit
// codes (27 bits), then the zero terminator.
TEST(LZWEncoder, OnePixelGolden) {
  const uint8_t pixel = 0;
  EXPECT_EQ(Encode(0, 8, 1, 1, false, &pixel, 256), (Bytes{0x08, 0x04, 0x00, 0x01, 0x04, 0x04, 0x00}));
}

// One bit of colour still gives a minimum code size of 2, so clear is 4 and end is 5 around the
// pixels 1 and 0.
TEST(LZWEncoder, TwoColoursUseCodeSizeTwo) {
  const uint8_t pixels[2] = {1, 0};
  const Bytes data = Encode(0, 1, 2, 1, false, pixels, 2);
  EXPECT_EQ(data[0], 2);
  EXPECT_EQ(ParseCodes(data), (std::vector<int>{4, 1, 0, 5}));
}

TEST(LZWEncoder, EmptyFrameWritesOnlyTheEndCode) {
  // A zero width or a zero height gives code size 8 and a 2-byte block holding only end 257 in 9
  // bits, with no clear, for both encodings.
  EXPECT_EQ(Encode(0, 8, 0, 5, false, nullptr, 256), (Bytes{0x08, 0x02, 0x01, 0x01, 0x00}));
  EXPECT_EQ(Encode(1, 8, 4, 0, false, nullptr, 256), (Bytes{0x08, 0x02, 0x01, 0x01, 0x00}));
}

TEST(LZWEncoder, ColourOutsideTableRaises) {
  const uint8_t pixels[3] = {0, 1, 4};
  for (int encoding : {0, 1}) {
    try {
      Encode(encoding, 2, 3, 1, false, pixels, 4);
      FAIL();
    } catch (const GIFException& e) {
      EXPECT_STREQ(e.what(), "Color not in color table");
    }
  }
}

// With 256 colours codes 258..4094 are assigned (3837 strings); the next miss
// puts its code and a clear code. 4095 is never put.
TEST(LZWEncoder, ClearsWhenTheTableIsFull) {
  std::mt19937 rng(7);
  Bytes pixels(200 * 200);
  for (auto& p : pixels) p = static_cast<uint8_t>(rng());
  const std::vector<int> codes = ParseCodes(Encode(0, 8, 200, 200, false, pixels.data(), 256));
  std::vector<size_t> clears;
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_NE(codes[i], 4095);
    if (codes[i] == 256) clears.push_back(i);
  }
  ASSERT_GE(clears.size(), 3u);
  EXPECT_EQ(clears[0], 0u);
  // 3838 codes lie between clears: seen from the decoder, the first after a clear adds no entry
  // and the next 3837 assign 258..4094.
  EXPECT_EQ(clears[1] - clears[0] - 1, 3838u);
  EXPECT_EQ(clears[2] - clears[1] - 1, 3838u);
  EXPECT_EQ(codes.back(), 257);
}

TEST(LZWEncoder, InterlacedRowOrder) {
  const uint8_t pixels[3] = {0, 1, 2};  // one pixel per row
  // Interlacing writes the rows in pass order 0, 2, 1 here (there is no row 4), so a plain decode
  // sees 0, 2, 1 and an interlaced one restores 0, 1, 2.
  const Bytes data = Encode(0, 2, 1, 3, true, pixels, 4);
  EXPECT_EQ(Decode(data, 1, 3, false), (Bytes{0, 2, 1}));
  EXPECT_EQ(Decode(data, 1, 3, true), (Bytes{0, 1, 2}));
}

struct RoundTripCase {
  int bits, w, h;
  bool interlaced;
  int runs;  // 0 noise, else the mean run length
};

TEST(LZWCoding, RoundTripsThroughTheDecoder) {
  std::mt19937 rng(2024);
  const RoundTripCase cases[] = {{1, 1, 1, false, 0},    {1, 17, 9, true, 3},     {2, 31, 7, false, 0},
                                 {4, 64, 64, true, 0},   {8, 300, 200, false, 0}, {8, 300, 200, false, 40},
                                 {8, 5000, 3, false, 2000}, {3, 9, 17, true, 2},  {8, 1, 100, true, 0},
                                 {7, 129, 65, false, 5}};
  for (const auto& c : cases) {
    const int colors = 1 << c.bits;
    Bytes pixels(static_cast<size_t>(c.w) * c.h);
    uint8_t v = 0;
    for (auto& p : pixels) {
      // With runs r, a new colour is drawn with a chance of 1 in r per pixel, so runs are about r
      // pixels long; runs 0 draws every pixel.
      if (c.runs == 0 || rng() % c.runs == 0) v = static_cast<uint8_t>(rng() % colors);
      p = v;
    }
    for (int encoding : {0, 1}) {
      const Bytes data = Encode(encoding, c.bits, c.w, c.h, c.interlaced, pixels.data(), colors);
      EXPECT_EQ(Decode(data, c.w, c.h, c.interlaced), pixels)
          << "encoding " << encoding << " bits " << c.bits << " " << c.w << "x" << c.h;
    }
  }
}

TEST(RLEEncoder, LongRunsShrink) {
  Bytes pixels(100000, 3);
  // 100000 equal pixels must shrink below 2000 bytes under encoding 1 and still decode.
  const Bytes data = Encode(1, 8, 1000, 100, false, pixels.data(), 256);
  EXPECT_LT(data.size(), 2000u);
  EXPECT_EQ(Decode(data, 1000, 100, false), pixels);
}

TEST(LZWDecoder, OneByteSubBlocks) {
  std::mt19937 rng(5);
  Bytes pixels(40 * 30);
  for (auto& p : pixels) p = static_cast<uint8_t>(rng() % 16);
  const Bytes data = Encode(0, 4, 40, 30, false, pixels.data(), 16);
  // Rewrites every payload byte as its own one-byte sub-block, so the decoder must carry codes
  // across block boundaries.
  Bytes split{data[0]};
  for (size_t at = 1; data[at] != 0; at += data[at] + 1)
    for (int i = 0; i < data[at]; ++i) {
      split.push_back(1);
      split.push_back(data[at + 1 + i]);
    }
  split.push_back(0);
  EXPECT_EQ(Decode(split, 40, 30, false), pixels);
}

TEST(LZWDecoder, StopsAfterTheTerminatorAndSkipsExtraBlocks) {
  const uint8_t pixels[4] = {1, 1, 2, 3};
  Bytes data = Encode(0, 2, 4, 1, false, pixels, 4);
  data.pop_back();                                   // the terminator
  data.insert(data.end(), {3, 9, 9, 9, 2, 9, 9, 0, 0x3B});  // junk sub-blocks after the end code
  MemoryStream ms(data);
  Bytes out(4);
  // There is no warning callback; decoding stops at the end code and the junk blocks up to the
  // zero block are skipped, which leaves the stream on the last byte, 0x3B.
  DecodeFrameData(ms, out.data(), 4, 1, false, nullptr);
  EXPECT_EQ(out, Bytes(pixels, pixels + 4));
  EXPECT_EQ(ms.Position(), static_cast<int64_t>(data.size()) - 1);
}

TEST(LZWDecoder, DataWithoutLeadingClear) {
  // Bytes 0x51 0x01 hold the 3-bit codes 1, 2 and end 5 with no clear first; they still decode to
  // pixels 1 and 2.
  EXPECT_EQ(Decode(Bytes{0x02, 0x02, 0x51, 0x01, 0x00}, 2, 1, false), (Bytes{1, 2}));
}

TEST(LZWDecoder, EndCodeRightAfterClearEndsTheData) {
  // Codes clear (4), end (5) at 3 bits, then a stray sub-block that must not be decoded.
  EXPECT_EQ(Decode(Bytes{0x02, 0x01, 0x2C, 0x00}, 3, 1, false), (Bytes{0xEE, 0xEE, 0xEE}));
}

TEST(LZWDecoder, EarlyEndKeepsTheFill) {
  const uint8_t pixels[6] = {1, 2, 3, 1, 2, 3};
  Bytes data = Encode(0, 2, 6, 1, false, pixels, 4);
  std::vector<std::string> warnings;
  const Bytes cut(data.begin(), data.begin() + 3);  // size byte, length byte 2 or more, one data byte
  const Bytes out = Decode(cut, 6, 1, false, &warnings);
  // The cut stream has no end code and no terminator, so the decoder warns and the unreached last
  // pixel keeps the fill.
  EXPECT_EQ(out[5], 0xEE);
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings[0], "Premature end of data");
}

TEST(LZWDecoder, RefusesCodeSizeAbove11) {
  try {
    Decode(Bytes{12, 1, 0, 0}, 1, 1, false);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Invalid GIF data");
  }
  Decode(Bytes{11, 0}, 1, 1, false);  // the largest decodable size is read
}

TEST(LZWDecoder, SelfReferenceRaises) {
  try {
    // The codes at 3 bits are clear 4, then 0, then 7, which is above the next free code 6; the
    // decoder raises GIFException.
    Decode(Bytes{0x02, 0x02, 0xC4, 0x7F, 0x00}, 8, 1, false);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Circular decoder table entry");
  }
}

TEST(SubBlockWriter, FullBlocksThenTheRest) {
  MemoryStream ms;
  {
    TGIFWriter writer(ms);
    Bytes data(600, 7);
    writer.SubBlockWrite(data.data(), 600);
    writer.Finish();
  }
  // 600 bytes give blocks of 255, 255 and 90, each after its length byte at offsets 0, 256 and
  // 512: 603 bytes in all, with no zero block.
  ASSERT_EQ(ms.Size(), 603);
  EXPECT_EQ(ms.Data()[0], 255);
  EXPECT_EQ(ms.Data()[256], 255);
  EXPECT_EQ(ms.Data()[512], 90);
}

TEST(TextBlocks, LongLinesSplitAndComeBackAsSeveralLines) {
  MemoryStream ms;
  WriteTextBlocks(ms, {std::string(300, 'x'), "", "ab"});
  // Lines of 300, 0 and 2 characters give blocks of 255, 45 and 2 plus one closing byte; the empty
  // line writes no block, and each block reads back as its own line.
  EXPECT_EQ(ms.Size(), 1 + 255 + 1 + 45 + 1 + 2 + 1);
  ms.SetPosition(0);
  std::vector<std::string> lines;
  ReadTextBlocks(ms, lines);
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(255, 'x'), std::string(45, 'x'), "ab"}));
  MemoryStream shortStream(Bytes{5, 'a', 'b'});
  // A length byte of 5 with only two bytes behind it throws.
  EXPECT_THROW(ReadTextBlocks(shortStream, lines), GIFException);
}

}  // namespace
}  // namespace vexlo
