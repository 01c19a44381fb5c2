/*
 * Checks TColorQuantizer and the palette builders that use it. The tests look at leaf order in the
 * colour table, truncated leaf means, merging when the leaf limit is passed, the limit itself, and
 * sums large enough to pass 32 bits. They also check how BuildOctreePalette pads and frames its
 * result and how MakeReductionPalette clamps bits.
 */
#include "formats/colour/octree_quantizer.h"

#include <gtest/gtest.h>

#include <array>

#include "formats/colour/palette_reduction.h"

namespace vexlo {
namespace {

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::vector<Rgb> Table(const TColorQuantizer& q, int n) {
  // The table is zero-filled first, so entries past the leaf count read as black.
  std::array<QuadEntry, 256> table{};
  q.OctreeColorTable(table.data());
  std::vector<Rgb> out;
  for (int i = 0; i < n; ++i) out.push_back({table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue});
  return out;
}

TEST(Octree, FewColoursComeBackExactlyInTreeOrder) {
  TColorQuantizer q(256, 8);
  // Colours are added in the order red, blue, green, black. The table comes back in child-index
  // order, 0, 1, 2, 4, and the second red adds no leaf.
  q.AddPixel(255, 0, 0);
  q.AddPixel(0, 0, 255);
  q.AddPixel(0, 255, 0);
  q.AddPixel(0, 0, 0);
  q.AddPixel(255, 0, 0);
  EXPECT_EQ(q.LeafTotal(), 4);
  // Child index at each level: red bit 4, green bit 2, blue bit 1.
  EXPECT_EQ(Table(q, 5), (std::vector<Rgb>{{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 0, 0}}));
}

TEST(Octree, LeafColourIsTheTruncatedMean) {
  // A limit of 1 forces all three colours into one leaf, whose colour is the per-channel sum
  // divided by the pixel count.
  TColorQuantizer q(1, 8);
  q.AddPixel(10, 20, 30);
  q.AddPixel(11, 21, 31);
  q.AddPixel(13, 20, 30);
  EXPECT_EQ(q.LeafTotal(), 1);
  EXPECT_EQ(Table(q, 1), (std::vector<Rgb>{{11, 20, 30}}));  // 34/3, 61/3, 91/3
}

// 256 reds fill 128 level-7 nodes; a 257th colour (0, 1, 0) joins the node of
// reds 0 and 1, and the newest level-7 node (reds 254, 255) is merged.
TEST(Octree, The257thColourMergesTheNewestDeepestNode) {
  TColorQuantizer q(256, 8);
  for (int r = 0; r < 256; ++r) q.AddPixel(static_cast<uint8_t>(r), 0, 0);
  EXPECT_EQ(q.LeafTotal(), 256);
  const auto before = Table(q, 256);
  // Each red has its own leaf, and the table lists them in ascending red order.
  for (int r = 0; r < 256; ++r) EXPECT_EQ(before[r], (Rgb{r, 0, 0}));
  q.AddPixel(0, 1, 0);
  EXPECT_EQ(q.LeafTotal(), 256);
  const auto after = Table(q, 256);
  EXPECT_EQ(after[0], (Rgb{0, 0, 0}));
  // The new leaf for (0, 1, 0) sits directly after red 0, pushing every following red one place
  // up.
  EXPECT_EQ(after[1], (Rgb{0, 1, 0}));
  EXPECT_EQ(after[2], (Rgb{1, 0, 0}));
  EXPECT_EQ(after[254], (Rgb{253, 0, 0}));
  EXPECT_EQ(after[255], (Rgb{254, 0, 0}));  // (254 + 255) / 2
  // The merged leaf keeps counting: another 255 lands in it.
  q.AddPixel(255, 0, 0);
  // The merged leaf keeps its sums and count, so it now holds 254 + 255 + 255 over three pixels,
  // which is 254.67, truncated to 254.
  EXPECT_EQ(Table(q, 256)[255], (Rgb{254, 0, 0}));  // 764 / 3
}

TEST(Octree, NeverHoldsMoreThanLimitLeaves) {
  TColorQuantizer q(16, 8);
  uint32_t seed = 99;
  for (int i = 0; i < 5000; ++i) {
    // A fixed linear congruential sequence gives 5000 repeatable pixels spread over the colour
    // cube.
    seed = seed * 1103515245u + 12345u;
    q.AddPixel(static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16),
               static_cast<uint8_t>(seed >> 24));
    // The check runs after every pixel, so any moment above the limit fails, not only the final
    // state.
    ASSERT_LE(q.LeafTotal(), 16);
  }
}

// 9 million white pixels overflow 32-bit sums (9e6 x 255 > 2^31).
TEST(Octree, LargeWhitePictureKeepsWhite) {
  TColorQuantizer q(256, 8);
  // 9,000,000 times 255 is 2,295,000,000, above 2,147,483,647, so the mean stays 255 only if the
  // sums do not wrap.
  for (int i = 0; i < 9000000; ++i) q.AddPixel(255, 255, 255);
  EXPECT_EQ(Table(q, 1), (std::vector<Rgb>{{255, 255, 255}}));
}

TEST(BuildOctreePalette, BlackPictureGives256BlackEntries) {
  std::vector<uint8_t> row(3 * 64, 0);
  std::vector<const uint8_t*> rows(48, row.data());
  // One black leaf still yields a full 256-entry palette, with every entry black.
  const ColorPalette p = BuildOctreePalette(rows.data(), 64, 48, 256, 8, false);
  ASSERT_EQ(p.size(), 256u);
  for (const auto& e : p) EXPECT_EQ(e, (PaletteEntry{0, 0, 0, 0}));
}

TEST(BuildOctreePalette, StaticColoursFrameTheOctreeColours) {
  // Pixel bytes are in blue, green, red order, so bytes 10, 20, 30 become red 30, green 20, blue
  // 10.
  const std::vector<uint8_t> row = {10, 20, 30, 40, 50, 60};  // B,G,R: (30,20,10), (60,50,40)
  const uint8_t* rows[1] = {row.data()};
  // With static colours on, entries 0 to 9 and 246 to 255 come from the static set, the octree
  // colours start at 10, and the unused slots between stay black.
  const ColorPalette p = BuildOctreePalette(rows, 2, 1, 256, 8, true);
  ASSERT_EQ(p.size(), 256u);
  EXPECT_EQ(p[0], (PaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(p[9], (PaletteEntry{0xA6, 0xCA, 0xF0, 0}));
  EXPECT_EQ(p[10], (PaletteEntry{30, 20, 10, 0}));
  EXPECT_EQ(p[11], (PaletteEntry{60, 50, 40, 0}));
  EXPECT_EQ(p[12], (PaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(p[246], (PaletteEntry{0xFF, 0xFB, 0xF0, 0}));
  EXPECT_EQ(p[255], (PaletteEntry{0xFF, 0xFF, 0xFF, 0}));
}

TEST(MakeReductionPalette, QuantizeBitsIsClamped) {
  std::vector<uint8_t> row = {1, 2, 3};
  const uint8_t* rows[1] = {row.data()};
  // The palette size is 2 raised to the bits clamped to 1..8: 0 and -3 give 2 entries, and 40
  // gives 256. Method 10 gives an empty palette.
  EXPECT_EQ(MakeReductionPalette(7, 8, rows, 1, 1, {}).size(), 256u);
  EXPECT_EQ(MakeReductionPalette(7, 4, rows, 1, 1, {}).size(), 16u);
  EXPECT_EQ(MakeReductionPalette(7, 0, rows, 1, 1, {}).size(), 2u);
  EXPECT_EQ(MakeReductionPalette(7, 40, rows, 1, 1, {}).size(), 256u);
  EXPECT_EQ(MakeReductionPalette(7, -3, rows, 1, 1, {}).size(), 2u);
  EXPECT_TRUE(MakeReductionPalette(10, 8, rows, 1, 1, {}).empty());
}

}  // namespace
}  // namespace vexlo
