// Exact results of the dither engines 2 to 6 on a 13 x 9 picture over the 256-grey
// lookup. Each table was worked out with the small model below, written from the
// engines' definition: correction c + (cell + divisor div 2) div divisor clamped to
// 0..255, the grey level (29 B + 150 G + 77 R) shr 8 as index and colour, the error
// corrected - chosen spread with the kernel's weights, offsets mirrored on right-to-left
// rows, division truncating toward zero. With this picture and lookup a change of any
// weight or offset by one, of a kernel row, of a divisor, of the rounding, of the
// division's direction or of the serpentine walk changes each table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "formats/colour/color_lookup.h"
#include "formats/colour/dither_engine.h"

namespace vexlo {
namespace {

constexpr int kW = 13, kH = 9;
using Table = std::array<std::array<int, kW>, kH>;

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(int x, int y) { return {(x + y) % 256, (x * 19 + y * 71 + 90) % 256, (x * x * 7 + y * 43 + 200) % 256}; }

// --- the model

struct Weight {
  int row, offset, weight;  // row 0 is the current one; offset in walking direction
};

struct Kernel {
  int divisor;
  std::vector<Weight> weights;
};

Table ModelDither(const Kernel& k) {
  Table out{};
  // err[channel][row][column], every row of the picture plus the kernel's reach below.
  std::vector<std::vector<std::vector<int>>> err(3, std::vector<std::vector<int>>(kH + 4, std::vector<int>(kW, 0)));
  for (int y = 0; y < kH; ++y) {
    const int step = y % 2 == 0 ? 1 : -1;
    for (int i = 0; i < kW; ++i) {
      const int x = step == 1 ? i : kW - 1 - i;
      const Rgb p = PixelAt(x, y);
      const int in[3] = {p.r, p.g, p.b};
      int corrected[3];
      for (int c = 0; c < 3; ++c)
        corrected[c] = std::clamp(in[c] + (err[c][y][x] + k.divisor / 2) / k.divisor, 0, 255);
      const int level = (29 * corrected[2] + 150 * corrected[1] + 77 * corrected[0]) >> 8;
      out[y][x] = level;
      for (int c = 0; c < 3; ++c) {
        const int e = corrected[c] - level;
        for (const Weight& w : k.weights) {
          const int column = x + w.offset * step;
          if (column >= 0 && column < kW) err[c][y + w.row][column] += w.weight * e;
        }
      }
    }
  }
  return out;
}

const Kernel kStucki{42, {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},
                          {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1}}};
const Kernel kSierra{32, {{0, 1, 5}, {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},
                          {2, -1, 2}, {2, 0, 3}, {2, 1, 2}}};
const Kernel kJarvisJudiceNinke{48, {{0, 1, 7}, {0, 2, 5}, {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3},
                                     {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1}}};
const Kernel kStevensonArce{200, {{0, 2, 32}, {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16}, {2, -2, 12},
                                  {2, 0, 26}, {2, 2, 12}, {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5}}};
const Kernel kBurkes{32, {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}}};

// --- the tables

struct EngineCase {
  int method;
  const char* name;
  const Kernel* kernel;
  Table expected;
};

const EngineCase kCases[] = {
    {2, "Stucki", &kStucki,
     {{{75, 91, 106, 95, 112, 131, 152, 146, 162, 45, 36, 32, 61},
       {139, 157, 146, 156, 164, 42, 64, 57, 78, 68, 90, 85, 107},
       {158, 156, 57, 66, 79, 93, 84, 103, 123, 122, 141, 146, 146},
       {65, 82, 95, 109, 125, 135, 134, 157, 154, 171, 160, 43, 37},
       {97, 119, 137, 155, 171, 162, 166, 174, 60, 78, 70, 90, 84},
       {158, 170, 174, 178, 45, 66, 86, 103, 96, 116, 113, 127, 121},
       {47, 69, 83, 74, 85, 102, 122, 117, 139, 136, 162, 159, 173},
       {86, 105, 101, 117, 133, 153, 170, 163, 174, 160, 61, 57, 76},
       {101, 124, 145, 162, 167, 176, 52, 68, 87, 82, 100, 99, 95}}}},
    {3, "Sierra", &kSierra,
     {{{75, 90, 106, 94, 111, 130, 150, 145, 163, 43, 35, 32, 61},
       {137, 156, 145, 157, 164, 43, 65, 58, 78, 69, 91, 84, 107},
       {157, 156, 57, 66, 78, 94, 83, 104, 123, 121, 140, 146, 144},
       {64, 82, 95, 109, 124, 134, 133, 157, 153, 172, 159, 45, 37},
       {97, 119, 137, 155, 171, 162, 166, 174, 60, 78, 70, 91, 84},
       {156, 170, 174, 178, 46, 67, 87, 103, 97, 117, 113, 127, 121},
       {47, 71, 85, 74, 87, 102, 122, 117, 139, 135, 163, 159, 174},
       {85, 104, 101, 116, 133, 151, 169, 164, 174, 160, 63, 58, 76},
       {101, 125, 145, 163, 167, 176, 52, 69, 88, 82, 102, 99, 93}}}},
    {4, "Jarvis-Judice-Ninke", &kJarvisJudiceNinke,
     {{{75, 90, 106, 94, 110, 130, 150, 145, 163, 43, 35, 32, 61},
       {137, 154, 144, 157, 164, 41, 63, 55, 76, 67, 91, 83, 107},
       {157, 156, 56, 66, 78, 94, 84, 104, 123, 122, 140, 145, 143},
       {63, 81, 96, 110, 124, 134, 133, 156, 152, 172, 159, 43, 36},
       {98, 118, 137, 154, 170, 162, 166, 175, 59, 79, 70, 91, 84},
       {156, 170, 174, 178, 46, 67, 86, 103, 97, 117, 113, 126, 121},
       {47, 69, 83, 74, 87, 103, 123, 118, 139, 135, 162, 159, 174},
       {87, 106, 102, 117, 133, 152, 169, 164, 175, 160, 62, 56, 76},
       {101, 123, 145, 163, 168, 176, 51, 68, 87, 81, 102, 99, 94}}}},
    {5, "Stevenson-Arce", &kStevensonArce,
     {{{75, 87, 104, 91, 108, 126, 147, 140, 164, 38, 36, 32, 60},
       {133, 147, 136, 148, 163, 37, 56, 50, 69, 66, 86, 82, 107},
       {154, 154, 43, 61, 69, 90, 77, 100, 121, 115, 140, 137, 135},
       {57, 75, 93, 107, 126, 134, 133, 154, 149, 169, 158, 39, 33},
       {99, 117, 135, 156, 166, 157, 169, 174, 51, 76, 63, 89, 81},
       {151, 170, 170, 178, 44, 62, 84, 97, 99, 115, 114, 125, 124},
       {45, 63, 78, 69, 90, 105, 123, 119, 140, 137, 157, 154, 176},
       {92, 103, 98, 120, 133, 154, 174, 166, 171, 164, 57, 51, 73},
       {104, 122, 145, 161, 173, 173, 47, 67, 83, 79, 100, 96, 94}}}},
    {6, "Burkes", &kBurkes,
     {{{75, 93, 107, 99, 115, 134, 156, 151, 161, 49, 39, 33, 61},
       {145, 164, 154, 157, 165, 51, 74, 67, 86, 75, 94, 90, 107},
       {156, 153, 62, 68, 79, 89, 80, 100, 118, 124, 144, 152, 151},
       {64, 80, 91, 106, 123, 137, 137, 161, 157, 170, 159, 45, 37},
       {91, 115, 137, 158, 174, 162, 164, 171, 63, 79, 68, 86, 80},
       {162, 171, 175, 178, 46, 66, 85, 101, 92, 112, 110, 127, 121},
       {47, 68, 79, 72, 79, 96, 114, 114, 139, 138, 165, 158, 172},
       {78, 96, 95, 114, 134, 155, 173, 162, 173, 158, 62, 57, 75},
       {100, 124, 147, 161, 166, 175, 56, 69, 87, 80, 93, 93, 90}}}},
};

// Feeds the picture to the engine pixel by pixel at the column it asks for.
Table RunEngine(TDitherEngine& engine) {
  Table out{};
  for (auto& row : out) row.fill(-1);
  for (int y = 0; y < kH; ++y) {
    for (int n = 0; n < kW; ++n) {
      const int x = engine.Column();
      if (x < 0 || x >= kW) {
        ADD_FAILURE() << "column " << x << " in row " << y;
        return out;
      }
      const Rgb p = PixelAt(x, y);
      uint8_t r = 0, g = 0, b = 0;
      out[y][x] = engine.DitherPixel(p.r, p.g, p.b, r, g, b);
    }
    engine.EndRow();
  }
  return out;
}

TEST(DitherTables, EachEngineGivesItsTable) {
  for (const EngineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TGrayScaleLookup lookup;
    std::unique_ptr<TDitherEngine> engine = MakeDitherEngine(c.method, kW, &lookup);
    ASSERT_TRUE(engine);
    const Table got = RunEngine(*engine);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) EXPECT_EQ(got[y][x], c.expected[y][x]) << "x " << x << " y " << y;
  }
}

// The tables are the model's: they come from the arithmetic, not from the engines.
TEST(DitherTables, TheModelGivesTheTables) {
  for (const EngineCase& c : kCases) EXPECT_EQ(ModelDither(*c.kernel), c.expected) << c.name;
}

}  // namespace
}  // namespace vexlo
