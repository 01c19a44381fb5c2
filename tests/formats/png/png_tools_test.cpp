// Files of the PNG writer checked by independent tools: pypng and Python's zlib (png_oracle.py),
// pngfix and pngcheck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/png_object.h"
#include "png_test_util.h"
#include "support/file_io.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

using test::ToolResult;

// Writes the bitmap as raw RGB, three bytes per pixel, rows from the top and no header. These are
// the reference pixels handed to the oracle with the size.
void WriteRgb(const Bitmap& b, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const Color c = b.GetPixel(x, y);
      const char rgb[3] = {char(ColorRed(c)), char(ColorGreen(c)), char(ColorBlue(c))};
      f.write(rgb, 3);
    }
}

// VEXLO_SOURCE_DIR is joined by string-literal concatenation, so it must expand to a string
// literal.
std::string Oracle() { return std::string("/usr/bin/python3 ") + VEXLO_SOURCE_DIR "/tests/formats/png/png_oracle.py"; }

// A picture like a video frame: smooth gradients, a few hard edges and seeded sensor noise.
Bitmap Frame(int width, int height, uint32_t seed) {
  Bitmap b(width, height);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // noise lies in -3..3. edge is 40 on alternating 90x72 tiles, so x = 100, y = 0 gives 40.
      // The clamps keep every channel in 0..255.
      const int noise = static_cast<int>(rng() % 7) - 3;
      const int edge = ((x / 90 + y / 72) % 2) * 40;
      row[x * 3 + 0] = static_cast<uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
      row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(y * 255 / height + edge + noise, 0, 255));
      row[x * 3 + 2] = static_cast<uint8_t>(std::clamp(128 + noise * 3 - edge, 0, 255));
    }
  }
  return b;
}

// Saved the way the program saves a frame: create, assign, level 7, save to a file.
void SaveAsProgram(const Bitmap& b, const std::string& path) {
  TPNGObject png;
  png.Assign(b);
  // Level 7 is set between Assign and saving, the same order SaveAsProgram uses for frames.
  png.DeflateLevel = 7;
  png.SaveToFile(path);
}

// The row filter types pngcheck -vv lists.
std::vector<int> PngcheckFilters(const std::string& output) {
  std::vector<int> filters;
  std::istringstream in(output);
  std::string line;
  bool inList = false;
  while (std::getline(in, line)) {
    // The list starts on the line after the one naming row filters. It ends at a line mentioning
    // chunk, errors or zlib.
    if (line.find("row filters") != std::string::npos) {
      inList = true;
      continue;
    }
    if (!inList) continue;
    if (line.find("chunk") != std::string::npos || line.find("errors") != std::string::npos ||
        line.find("zlib") != std::string::npos) {
      inList = false;
      continue;
    }
    // Text from the first '(' onward is dropped. Reading stops at the first word that is not a
    // number, so anything after it on that line is ignored.
    std::istringstream words(line.substr(0, line.find('(')));
    int v;
    while (words >> v) filters.push_back(v);
  }
  return filters;
}

TEST(PngTools, CapturedFrame720x576) {
  const Bitmap frame = Frame(720, 576, 576);
  // Both files go to temp paths for the process, so the tools read them from disk.
  const std::string png = test::ProcessTempFile("png_frame720.png"), rgb = test::ProcessTempFile("png_frame720.rgb");
  SaveAsProgram(frame, png);
  WriteRgb(frame, rgb);

  // Each tool passes only on exit status 0. Stderr is merged into the output so that failures
  // print what the tool said.
  const ToolResult oracle = test::RunTool(Oracle() + " " + png + " " + rgb + " 720 576 --sub-level-7", test::Stderr::Merge);
  EXPECT_EQ(oracle.status, 0) << oracle.output;
  const auto chunks = pngtest::SplitChunks(test::ReadBytes(png));
  // A file of only IHDR, IDAT and IEND has three chunks, so more than three means the IDAT data
  // was split.
  EXPECT_GT(chunks.size(), 3u) << "the frame should need several IDAT chunks";

  const ToolResult fix = test::RunTool("pngfix " + png, test::Stderr::Merge);
  EXPECT_EQ(fix.status, 0) << fix.output;

  const ToolResult check = test::RunTool("pngcheck -vv " + png, test::Stderr::Merge);
  EXPECT_EQ(check.status, 0) << check.output;
  const std::vector<int> filters = PngcheckFilters(check.output);
  // pngcheck lists one filter type per row, 576 here. Every one must be type 1, Sub in the PNG
  // standard, and the first other value stops the test with its row.
  EXPECT_EQ(filters.size(), 576u) << check.output.substr(0, 2000);
  for (size_t i = 0; i < filters.size(); ++i) ASSERT_EQ(filters[i], 1) << "row " << i;
}

// Palette, odd sizes and Adam7 read back by pypng.
TEST(PngTools, OtherLayoutsReadBackByPypng) {
  struct Case {
    const char* name;
    PixelFormat pf;
    int width, height;
    uint8_t interlace;
    RowFilterSet filters;
  };
  // interlace 1 asks for Adam7. A filter set is a bit mask where bit t allows filter type t, as
  // the rows test checks, so 0x1F allows types 0 to 4.
  const Case cases[] = {
      {"rgb_odd", PixelFormat::pf24bit, 13, 7, 0, kFilterSub},
      {"rgb_adam7", PixelFormat::pf24bit, 37, 19, 1, kFilterSub},
      {"rgb_adam7_tiny", PixelFormat::pf24bit, 3, 2, 1, 0x1F},
      {"rgb_all_filters", PixelFormat::pf32bit, 41, 17, 0, 0x1F},
      {"pal1", PixelFormat::pf1bit, 21, 9, 0, kFilterSub},
      {"pal4", PixelFormat::pf4bit, 21, 9, 0, 0x1F},
      {"pal8", PixelFormat::pf8bit, 21, 9, 0, kFilterSub},
      {"pal1_adam7", PixelFormat::pf1bit, 29, 11, 1, kFilterSub},
      {"pal4_adam7", PixelFormat::pf4bit, 29, 11, 1, 0x1F},
      {"pal8_adam7", PixelFormat::pf8bit, 29, 11, 1, kFilterSub},
  };
  for (const Case& c : cases) {
    // The seed depends only on width, so pal1, pal4 and pal8 share seed 1021 and start from the
    // same random bytes.
    const Bitmap b = pngtest::RandomBitmap(c.width, c.height, 1000 + c.width, c.pf);
    TPNGObject png;
    png.Assign(b);
    png.InterlaceKind = c.interlace;
    png.FilterSet = c.filters;
    const std::string path = test::ProcessTempFile(std::string("png_") + c.name + ".png");
    const std::string rgb = test::ProcessTempFile(std::string("png_") + c.name + ".rgb");
    png.SaveToFile(path);
    WriteRgb(b, rgb);
    const ToolResult oracle = test::RunTool(Oracle() + " " + path + " " + rgb + " " + std::to_string(c.width) + " " +
                                                std::to_string(c.height),
                                            test::Stderr::Merge);
    EXPECT_EQ(oracle.status, 0) << c.name << ": " << oracle.output;
    const ToolResult check = test::RunTool("pngcheck " + path, test::Stderr::Merge);
    EXPECT_EQ(check.status, 0) << c.name << ": " << check.output;
  }
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

// Every row fetcher, plain and Adam7, on a header made by hand: pypng's samples equal the DIB's
// values (colours through the save curve) and the alpha plane's, 16-bit samples as value x 256.
TEST(PngTools, EveryFetcherReadBackByPypng) {
  struct Case {
    uint8_t type, depth;
  };
  // Pairs of PNG colour type and bit depth: 0 grey, 2 RGB, 4 grey with alpha, 6 RGB with alpha.
  const Case cases[] = {{0, 1}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  const uint32_t width = 11, height = 6, seed = 616;
  for (const Case& c : cases) {
    for (uint8_t interlace : {0, 1}) {
      TPNGObject png;
      // Each type and depth gets its own seed, so cases differ. The two interlace passes of a case
      // use the same pixels.
      pngtest::FillRandomHeader(png, c.type, c.depth, width, height, seed + c.type * 100 + c.depth);
      const TChunkIHDR* h = &png.HeaderChunk();
      // An inverted curve makes its use visible in the samples. The colour samples below go
      // through it, and the grey ones are expected without it.
      for (int i = 0; i < 256; ++i) png.SaveCurve[i] = static_cast<uint8_t>(255 - i);
      png.InterlaceKind = interlace;

      std::string expect;
      // Every sample is written as two bytes, high byte first, whatever the depth. The oracle gets
      // them with --samples.
      auto put = [&](unsigned v) {
        expect.push_back(char(v >> 8));
        expect.push_back(char(v));
      };
      // 16-bit samples are the 8-bit value times 256, so 0xAB becomes 0xAB00, while 1-, 4- and
      // 8-bit samples stay as they are.
      const unsigned scale = c.depth == 16 ? 256 : 1;
      for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = h->PixelRow(y);
        const uint8_t* alpha = h->AlphaRow(y);
        for (uint32_t x = 0; x < width; ++x) {
          if (c.type == 0 && c.depth < 8) {
            const unsigned perByte = 8 / c.depth;
            // Sub-byte grey is packed from the high bits. At depth 4 and x = 3, perByte is 2 and
            // the shift is (2 - 1 - 1) * 4 = 0, so the sample is the low nibble of row[1].
            put((row[x / perByte] >> ((perByte - 1 - x % perByte) * c.depth)) & ((1u << c.depth) - 1));
          } else if (c.type == 0 || c.type == 4) {
            put(row[x] * scale);
            if (c.type == 4) put(alpha[x] * scale);
          } else {
            // The row bytes are read at +2, +1 and +0, so the red sample is the third byte of each
            // pixel. The alpha sample follows for type 6.
            put(png.SaveCurve[row[x * 3 + 2]] * scale);
            put(png.SaveCurve[row[x * 3 + 1]] * scale);
            put(png.SaveCurve[row[x * 3]] * scale);
            if (c.type == 6) put(alpha[x] * scale);
          }
        }
      }
      const std::string name = "png_fetch_" + std::to_string(c.type) + "_" + std::to_string(c.depth) + "_" +
                               std::to_string(interlace);
      const std::string path = test::ProcessTempFile(name + ".png"), samples = test::ProcessTempFile(name + ".u16");
      png.SaveToFile(path);
      test::WriteText(samples, expect);
      const ToolResult oracle = test::RunTool(Oracle() + " " + path + " " + samples + " " + std::to_string(width) +
                                              " " + std::to_string(height) + " --samples", test::Stderr::Merge);
      EXPECT_EQ(oracle.status, 0) << name << ": " << oracle.output;
    }
  }
}

}  // namespace
}  // namespace vexlo
