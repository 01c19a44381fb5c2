// Damaged and hostile BMP data end in an exception and leave the bitmap as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <random>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/fuzz_replay.h"
#include "support/resident_meter.h"
#include "support/test_seed.h"
#include "support/tiny_pictures.h"

namespace vexlo {
namespace {

void Put32(std::vector<uint8_t>& d, size_t o, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[o + i] = uint8_t(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& d, size_t o, uint16_t v) {
  d[o] = uint8_t(v);
  d[o + 1] = uint8_t(v >> 8);
}

// A valid 8-bit 6 x 4 BMP with two palette entries.
std::vector<uint8_t> ValidBmp8() {
  Bitmap b(6, 4, PixelFormat::pf8bit);
  b.SetPalette({MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)});
  b.ScanLine(1)[2] = 1;
  MemoryStream ms;
  b.SaveToStream(ms);
  return ms.Data();
}

// A BMP of 8-bit RLE data following a two-entry palette.
std::vector<uint8_t> RleBmp(const std::vector<uint8_t>& rle, int32_t height = 4) {
  std::vector<uint8_t> d = ValidBmp8();
  d.resize(14 + 40 + 8);
  Put32(d, 22, uint32_t(height));
  Put32(d, 30, 1);  // BI_RLE8
  Put32(d, 34, uint32_t(rle.size()));
  d.insert(d.end(), rle.begin(), rle.end());
  Put32(d, 2, uint32_t(d.size()));
  return d;
}

enum class Expect { Throws, Loads };

struct HostileCase {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
  Expect expect;
};

TEST(BmpHostile, EveryDamagedFileEndsInACleanError) {
  const uint32_t kHeader = 14;
  const HostileCase cases[] = {
      {"empty_file", [] { return std::vector<uint8_t>{}; }, Expect::Throws},
      {"bad_signature", [] { auto d = ValidBmp8(); d[0] = 'X'; return d; }, Expect::Throws},
      {"truncated_file_header", [] { auto d = ValidBmp8(); d.resize(10); return d; }, Expect::Throws},
      {"truncated_info_header", [] { auto d = ValidBmp8(); d.resize(30); return d; }, Expect::Throws},
      {"truncated_palette", [] { auto d = ValidBmp8(); d.resize(58); return d; }, Expect::Throws},
      {"truncated_pixels", [] { auto d = ValidBmp8(); d.resize(d.size() - 3); return d; }, Expect::Throws},
      {"width_negative", [&] { auto d = ValidBmp8(); Put32(d, kHeader + 4, uint32_t(-6)); return d; },
       Expect::Throws},
      {"height_int_min", [&] { auto d = ValidBmp8(); Put32(d, kHeader + 8, 0x80000000u); return d; },
       Expect::Throws},
      {"size_7fffffff_squared",
       [&] { auto d = ValidBmp8(); Put32(d, kHeader + 4, 0x7FFFFFFF); Put32(d, kHeader + 8, 0x7FFFFFFF); return d; },
       Expect::Throws},
      {"size_100000_squared",
       [&] { auto d = ValidBmp8(); Put32(d, kHeader + 4, 100000); Put32(d, kHeader + 8, 100000); return d; },
       Expect::Throws},
      // Within the pixel cap but far larger than the data: refused before allocating.
      {"size_at_cap_with_tiny_data",
       [&] { auto d = ValidBmp8(); Put32(d, kHeader + 4, 16384); Put32(d, kHeader + 8, 8192); return d; },
       Expect::Throws},
      {"bit_count_7", [&] { auto d = ValidBmp8(); Put16(d, kHeader + 14, 7); return d; }, Expect::Throws},
      {"bit_count_0", [&] { auto d = ValidBmp8(); Put16(d, kHeader + 14, 0); return d; }, Expect::Throws},
      {"info_header_size_13", [&] { auto d = ValidBmp8(); Put32(d, kHeader, 13); return d; }, Expect::Throws},
      {"info_header_size_ffffffff", [&] { auto d = ValidBmp8(); Put32(d, kHeader, 0xFFFFFFFF); return d; },
       Expect::Throws},
      {"pixel_offset_beyond_file", [] { auto d = ValidBmp8(); Put32(d, 10, 0x10000000); return d; }, Expect::Throws},
      {"pixel_offset_inside_header", [] { auto d = ValidBmp8(); Put32(d, 10, 20); return d; }, Expect::Throws},
      {"pixel_offset_ffffffff", [] { auto d = ValidBmp8(); Put32(d, 10, 0xFFFFFFFF); return d; }, Expect::Throws},
      {"colours_used_ffffffff", [&] { auto d = ValidBmp8(); Put32(d, kHeader + 32, 0xFFFFFFFF); return d; },
       Expect::Throws},
      {"compression_jpeg", [&] { auto d = ValidBmp8(); Put32(d, kHeader + 16, 4); return d; }, Expect::Throws},
      {"compression_ffffffff", [&] { auto d = ValidBmp8(); Put32(d, kHeader + 16, 0xFFFFFFFF); return d; },
       Expect::Throws},
      {"rle8_on_24_bits",
       [&] { auto d = ValidBmp8(); Put16(d, kHeader + 14, 24); Put32(d, kHeader + 16, 1); return d; },
       Expect::Throws},
      {"bitfields_not_contiguous",
       [&] {
         Bitmap b(2, 2, PixelFormat::pf16bit);
         MemoryStream ms;
         b.SaveToStream(ms);
         auto d = ms.Data();
         Put32(d, kHeader + 40, 0xF00F);
         return d;
       },
       Expect::Throws},
      {"rle8_without_end_marker", [] { return RleBmp({3, 1, 0, 0, 2, 1}); }, Expect::Throws},
      {"rle8_absolute_run_past_data", [] { return RleBmp({0, 40, 1, 1}); }, Expect::Throws},
      {"rle8_odd_absolute_run_at_data_end", [] { return RleBmp({0, 3, 1, 1, 1}); }, Expect::Throws},
      {"rle8_top_down", [] { return RleBmp({0, 1}, -4); }, Expect::Throws},
      // Runs and deltas beyond the picture are clipped, not written out of bounds.
      {"rle8_run_past_row_end", [] { return RleBmp({255, 1, 0, 0, 0, 1}); }, Expect::Loads},
      {"rle8_delta_past_bottom", [] { return RleBmp({0, 2, 200, 200, 4, 1, 0, 1}); }, Expect::Loads},
      {"rle8_many_lines", [] {
         std::vector<uint8_t> r;
         for (int i = 0; i < 50; ++i) r.insert(r.end(), {2, 1, 0, 0});
         r.insert(r.end(), {0, 1});
         return RleBmp(r);
       }, Expect::Loads},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream ms(c.make());
    Bitmap b(2, 2, PixelFormat::pf24bit);
    b.SetPixel(1, 1, MakeColor(1, 2, 3));
    if (c.expect == Expect::Throws) {
      EXPECT_THROW(b.LoadFromStream(ms), Exception);
      // Unchanged after the failure.
      EXPECT_EQ(b.Width(), 2);
      EXPECT_EQ(b.GetPixelFormat(), PixelFormat::pf24bit);
      EXPECT_EQ(b.GetPixel(1, 1), MakeColor(1, 2, 3));
    } else {
      EXPECT_NO_THROW(b.LoadFromStream(ms));
      EXPECT_EQ(b.Width(), 6);
    }
  }
}

// Pictures of no rows or no columns, and run-length data far too short for their size: refused
// at the header, before the pixels are allocated, in no time.
TEST(BmpHostile, SizesTheDataCannotFillAreRefusedCheaply) {
  std::vector<uint8_t> runs;  // 1 KB of runs of one pixel each, then the end of the picture
  for (int i = 0; i < 511; ++i) runs.insert(runs.end(), {1, 1});
  runs.insert(runs.end(), {0, 1});
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"24_bits_536870911_by_0", test::BmpFile(536870911, 0, 24, 0)},
      {"24_bits_0_by_2147483647", test::BmpFile(0, 2147483647, 24, 0)},
      {"32_bits_0_by_minus_2147483647", test::BmpFile(0, -2147483647, 32, 0)},
      {"8_bits_6_by_0", test::BmpFile(6, 0, 8, 0, std::vector<uint8_t>(64))},
      {"rle8_0_by_4", test::BmpFile(0, 4, 8, 1, {0, 1})},
      {"rle8_1_kb_for_16384_by_8192", test::BmpFile(16384, 8192, 8, 1, runs)},
      {"rle4_1_kb_for_16384_by_8192", test::BmpFile(16384, 8192, 4, 2, runs)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ResidentMeasure m = test::MeasureResident([&] {
      MemoryStream ms(c.file);
      Bitmap b(2, 2, PixelFormat::pf24bit);
      EXPECT_THROW(b.LoadFromStream(ms), EInvalidGraphic);
      EXPECT_EQ(b.Width(), 2);
    });
    EXPECT_LT(m.peak, 16 * test::kMiB);
    EXPECT_LT(m.cpu, std::chrono::milliseconds(500));
  }
}

// Files fuzzing found: no rows and 151 million columns (0x09000017), at 4 and 8 bits, which once
// loaded and then cost 600 MB and seconds to convert. Refused as files and as packed DIBs.
TEST(BmpHostile, FuzzedZeroHeightWideBitmapsAreRefused) {
  const auto files = test::CorpusFiles(std::string(VEXLO_SOURCE_DIR) + "/tests/platform/corpus/bmp", ".bmp");
  ASSERT_EQ(files.size(), 3u);
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    const std::vector<uint8_t> d = test::ReadBytes(f);
    ASSERT_GT(d.size(), 14u);
    const test::ResidentMeasure m = test::MeasureResident([&] {
      MemoryStream ms(d);
      Bitmap b;
      EXPECT_THROW(b.LoadFromStream(ms), EInvalidGraphic);
      Bitmap dib;
      EXPECT_THROW(dib.LoadFromPackedDib(d.data() + 14, d.size() - 14), EInvalidGraphic);
    });
    EXPECT_LT(m.peak, 16 * test::kMiB);
    EXPECT_LT(m.cpu, std::chrono::milliseconds(500));
  }
}

// Run-length data that write every pixel in runs of 255 may name a picture that large.
TEST(BmpHostile, RunLengthPicturesAsLargeAsTheirRunsLoad) {
  const int width = 255 * 8, height = 256;
  std::vector<uint8_t> runs;
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < 8; ++i) runs.insert(runs.end(), {255, uint8_t(y + i)});
    runs.insert(runs.end(), {0, 0});
  }
  runs.insert(runs.end(), {0, 1});
  ASSERT_GT(int64_t{width} * height, 65536 + int64_t(runs.size()) * 64);  // beyond a bound of 64 a byte
  MemoryStream ms(test::BmpFile(width, height, 8, 1, runs));
  Bitmap b;
  b.LoadFromStream(ms);
  ASSERT_EQ(b.Width(), width);
  ASSERT_EQ(b.Height(), height);
  // Rows are stored bottom-up: the first run of the data is the bottom row's.
  EXPECT_EQ(b.ScanLine(height - 1)[0], 0);
  EXPECT_EQ(b.ScanLine(height - 1)[255 * 7], 7);
  EXPECT_EQ(b.ScanLine(0)[255 * 3 + 1], uint8_t(height - 1 + 3));
}

// Run-length data decoded pixel by pixel, the reference: each run's pixels put one at a time,
// those at or past the row's end and above the top row left out, as the format says.
// Throws EReadError where the data end before the picture does.
Bitmap ReferenceRunLength(const std::vector<uint8_t>& data, int width, int height, bool fourBit) {
  Bitmap bmp(width, height, fourBit ? PixelFormat::pf4bit : PixelFormat::pf8bit);
  size_t i = 0;
  int64_t x = 0, row = 0;  // row counts from the bottom
  auto need = [&](size_t n) {
    if (i > data.size() || data.size() - i < n) throw EReadError("Stream read error");
  };
  auto put = [&](unsigned v) {
    if (x < width && row < height) {
      uint8_t* line = bmp.ScanLine(int(height - 1 - row));
      if (fourBit)
        line[x >> 1] = (x & 1) ? uint8_t((line[x >> 1] & 0xF0) | (v & 15)) : uint8_t((line[x >> 1] & 0x0F) | (v << 4));
      else
        line[x] = uint8_t(v);
    }
    ++x;
  };
  for (;;) {
    need(2);
    const unsigned count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (unsigned k = 0; k < count && x < width; ++k) put(fourBit ? ((k & 1) ? (value & 15) : (value >> 4)) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      return bmp;
    } else if (value == 2) {
      need(2);
      x += data[i];
      row += data[i + 1];
      i += 2;
    } else {
      const size_t bytes = fourBit ? (value + 1) / 2 : value;
      need(bytes);
      for (unsigned k = 0; k < value; ++k) put(fourBit ? ((k & 1) ? (data[i + k / 2] & 15) : (data[i + k / 2] >> 4)) : data[i + k]);
      i += bytes + (bytes & 1);
    }
    if (row >= height) return bmp;
  }
}

// Random run-length data of 4 and 8 bits: runs of one value and absolute runs of every length,
// some past the row's end, deltas (some past the top or the row's end), ends of line, and the
// end of the picture or none (the data end first, or rows past the top end it). Each file
// loads as the reference decodes it, byte for byte, or both throw.
TEST(BmpRunLength, RandomDataDecodeAsPixelByPixel) {
  const uint32_t seed = test::TestSeed();
  std::mt19937 rng(seed);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Mostly short, sometimes up to 255.
  auto length = [&] { return in(0, 3) == 0 ? in(1, 255) : in(1, 12); };
  for (int round = 0; round < 2000; ++round) {
    const int width = in(1, 70), height = in(1, 12);
    const bool fourBit = in(0, 1) == 1;
    std::vector<uint8_t> data;
    for (int op = in(0, 60); op > 0; --op) {
      switch (in(0, 9)) {
        case 0: {  // absolute run, its bytes padded to 16 bits
          const int n = std::max(3, length());
          data.insert(data.end(), {0, uint8_t(n)});
          const int bytes = fourBit ? (n + 1) / 2 : n;
          for (int k = 0; k < bytes + bytes % 2; ++k) data.push_back(uint8_t(rng()));
          break;
        }
        case 1: data.insert(data.end(), {0, 2, uint8_t(length()), uint8_t(in(0, 2))}); break;
        case 2: case 3: data.insert(data.end(), {0, 0}); break;
        default: data.insert(data.end(), {uint8_t(length()), uint8_t(rng())});
      }
    }
    if (in(0, 4) > 0) data.insert(data.end(), {0, 1});
    bool referenceThrew = false;
    Bitmap expected;
    try {
      expected = ReferenceRunLength(data, width, height, fourBit);
    } catch (const EReadError&) {
      referenceThrew = true;
    }
    MemoryStream ms(test::BmpFile(width, height, fourBit ? 4 : 8, fourBit ? 2 : 1, data));
    Bitmap loaded;
    bool threw = false;
    try {
      loaded.LoadFromStream(ms);
    } catch (const EReadError&) {
      threw = true;
    }
    ASSERT_EQ(threw, referenceThrew) << "round " << round << ", seed " << seed;
    if (threw) continue;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int64_t k = 0; k < loaded.RowBytes(); ++k) wrong += loaded.ScanLine(y)[k] != expected.ScanLine(y)[k];
    ASSERT_EQ(wrong, 0) << "round " << round << ", " << width << " x " << height << (fourBit ? ", 4" : ", 8")
                        << " bits, seed " << seed;
  }
}

// Deltas that move 2^31 pixels along one row (34 MB of them) leave the picture as it was: the
// position along the row stops at its end, where it once wrapped round to a negative pixel.
TEST(BmpRunLength, DeltasPastTheIntRangeWriteNothing) {
  const size_t deltas = size_t{INT_MAX} / 255 + 1;
  std::vector<uint8_t> data(4 * deltas);
  std::memcpy(data.data(), "\x00\x02\xff\x00", 4);
  for (size_t done = 4; done < data.size(); done *= 2) std::memcpy(data.data() + done, data.data(), std::min(done, data.size() - done));
  data.insert(data.end(), {4, 1, 0, 1});
  MemoryStream ms(test::BmpFile(8, 2, 8, 1, data));
  Bitmap b;
  b.LoadFromStream(ms);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(b.ScanLine(y)[x], 0) << x << ", " << y;
}

// Seeded random damage of valid files of every format: each load either
// succeeds or throws one of our exceptions.
TEST(BmpHostile, RandomDamageNeverEscapesAsAnythingElse) {
  std::vector<std::vector<uint8_t>> seeds;
  for (PixelFormat pf : {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf16bit,
                         PixelFormat::pf24bit, PixelFormat::pf32bit}) {
    Bitmap b(9, 5, pf);
    MemoryStream ms;
    b.SaveToStream(ms);
    seeds.push_back(ms.Data());
  }
  seeds.push_back(RleBmp({3, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 0, 1}));
  const uint32_t seed = 2024;
  std::mt19937 rng(seed);
  for (int iter = 0; iter < 3000; ++iter) {
    auto d = seeds[rng() % seeds.size()];
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t pos = rng() % std::min<size_t>(d.size(), 80);
      switch (rng() % 3) {
        case 0: d[pos] = uint8_t(rng()); break;
        case 1: d[pos] = 0xFF; break;
        default: d.resize(rng() % d.size()); break;
      }
      if (d.empty()) break;
    }
    MemoryStream ms(d);
    Bitmap b;
    try {
      b.LoadFromStream(ms);
    } catch (const Exception&) {
    } catch (const std::exception& ex) {
      FAIL() << "seed " << seed << " iteration " << iter << ": " << ex.what();
    }
  }
}

}  // namespace
}  // namespace vexlo
