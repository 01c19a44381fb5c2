/*
 * Tests TGIFColorMap through a frame's local table. The tests cover capacity steps and overflow,
 * table bits and written size, lookup with and without Sorted, removal and out-of-range access,
 * and SortByUse with its remapping of the frame's index buffer. They also cover ReadColorTable on
 * short input and conversion to and from palettes and RGB quads.
 */
#include "formats/gif/gif_sub_image.h"

#include <gtest/gtest.h>

#include "formats/gif/gif_exception.h"
#include "platform/stream.h"

namespace vexlo {
namespace {

Color Grey(int v) { return MakeColor(uint8_t(v), uint8_t(v), uint8_t(v)); }

TEST(GIFColorMap, CapacityGrowsInSteps) {
  TGIFSubImage frame(nullptr);
  TGIFColorMap& t = frame.LocalTable();
  struct Step {
    int count, capacity;
  };
  int added = 0;
  // Capacity grows with the entry count: 1 and 16 entries give 16, 17 gives 32, 33 gives 64, 200
  // gives 224, and 256 gives 256.
  for (const Step s : {Step{1, 16}, Step{16, 16}, Step{17, 32}, Step{33, 64}, Step{200, 224}, Step{256, 256}}) {
    while (added < s.count) t.AddColorChecked(Grey(added++));
    EXPECT_EQ(t.EntryCapacity(), s.capacity) << s.count;
  }
  // A 257th colour throws; the second attempt below catches it to check the message.
  EXPECT_THROW(t.AddColorChecked(0), GIFException);
  try {
    t.AddColorChecked(0);
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Color table overflow");
  }
}

TEST(GIFColorMap, TableBitsAndWrittenSize) {
  struct Case {
    int entries, bits, written;
  };
  // Bits are the smallest power of two that holds the entries, with 0 for an empty table. The
  // written size is 3 bytes for each of 2 to the bits slots: 3 entries use 4 slots and 12 bytes,
  // and 129 entries use 768 bytes.
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 6}, Case{2, 1, 6}, Case{3, 2, 12}, Case{129, 8, 768}, Case{256, 8, 768}}) {
    TGIFSubImage frame(nullptr);
    for (int i = 0; i < c.entries; ++i) frame.LocalTable().AddColorChecked(Grey(i + 1));
    EXPECT_EQ(frame.LocalTable().TableBits(), c.bits);
    MemoryStream ms;
    frame.LocalTable().WriteColorTable(ms);
    ASSERT_EQ(ms.Size(), c.written) << c.entries;
    if (c.entries == 3) {
      // The fourth, unused slot is written as three zero bytes.
      EXPECT_EQ(std::vector<uint8_t>(ms.Data().begin() + 9, ms.Data().end()), std::vector<uint8_t>(3, 0));
    }
  }
}

TEST(GIFColorMap, FindColorIndexDependsOnSorted) {
  TGIFSubImage frame(nullptr);
  TGIFColorMap& t = frame.LocalTable();
  // Grey 200 appears twice, at indices 3 and 7.
  for (int i = 0; i < 8; ++i) t.AddColorChecked(i == 3 || i == 7 ? Grey(200) : Grey(i));
  // An unsorted table finds the later duplicate, 7. Once Sorted is set the earlier one, 3, is
  // found, and AddColorOnce returns it instead of appending.
  EXPECT_EQ(t.FindColorIndex(Grey(200)), 7);
  t.SetSorted(true);
  EXPECT_EQ(t.FindColorIndex(Grey(200)), 3);
  EXPECT_EQ(t.FindColorIndex(Grey(99)), -1);
  EXPECT_EQ(t.AddColorOnce(Grey(200)), 3);
}

TEST(GIFColorMap, RemoveAndColorAt) {
  TGIFSubImage frame(nullptr);
  TGIFColorMap& t = frame.LocalTable();
  EXPECT_THROW(t.ColorAt(0), GIFException);  // "Color table is empty"
  t.AddColorChecked(MakeColor(1, 2, 3));
  t.AddColorChecked(MakeColor(4, 5, 6));
  EXPECT_EQ(t.ColorAt(1), MakeColor(4, 5, 6));
  // An index past the end falls back to entry 0 instead of throwing, unlike on an empty table.
  EXPECT_EQ(t.ColorAt(9), MakeColor(1, 2, 3));  // warns, entry 0
  // Removing entry 0 moves entry 1 down to index 0.
  t.RemoveColor(0);
  EXPECT_EQ(t.EntryCount(), 1);
  EXPECT_EQ(t.ColorAt(0), MakeColor(4, 5, 6));
  try {
    t.RemoveColor(1);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Invalid color index");
  }
}

TEST(GIFColorMap, SortByUseExample) {
  TGIFSubImage frame(nullptr);
  frame.SetFrameBounds(0, 0, 4, 1);
  const uint8_t indices[4] = {2, 2, 1, 2};
  // Index 2 is used three times, index 1 once and index 0 never.
  std::copy(indices, indices + 4, frame.IndexBuffer());
  TGIFColorMap& t = frame.LocalTable();
  t.AddColorChecked(Grey(10));
  t.AddColorChecked(Grey(11));
  t.AddColorChecked(Grey(12));
  EXPECT_TRUE(t.SortByUse());
  EXPECT_TRUE(t.Sorted());
  ASSERT_EQ(t.EntryCount(), 2);
  // Sorting drops the unused grey 10 and orders the rest by use, so old index 2 becomes 0 and old
  // 1 stays 1.
  EXPECT_EQ(t.ColorAt(0), Grey(12));
  EXPECT_EQ(t.ColorAt(1), Grey(11));
  EXPECT_EQ(std::vector<uint8_t>(frame.IndexBuffer(), frame.IndexBuffer() + 4), (std::vector<uint8_t>{0, 0, 1, 0}));
}

TEST(GIFColorMap, SortByUseKeepsIndicesBeyondTheTable) {
  TGIFSubImage frame(nullptr);
  frame.SetFrameBounds(0, 0, 4, 1);
  const uint8_t indices[4] = {1, 1, 0, 200};
  std::copy(indices, indices + 4, frame.IndexBuffer());
  TGIFColorMap& t = frame.LocalTable();
  t.AddColorChecked(Grey(10));
  t.AddColorChecked(Grey(11));
  EXPECT_TRUE(t.SortByUse());
  // Old index 1 (two uses) becomes 0 and old 0 becomes 1, while 200, beyond the two-entry table,
  // is left unchanged.
  EXPECT_EQ(std::vector<uint8_t>(frame.IndexBuffer(), frame.IndexBuffer() + 4), (std::vector<uint8_t>{0, 0, 1, 200}));
}

TEST(GIFColorMap, SortUseCountsOrdersByDecreasingCount) {
  ColorUses uses{};
  const int counts[] = {3, 9, 0, 9, 1, 5, 5, 2};
  for (int i = 0; i < 8; ++i) uses[i] = {counts[i], i};
  // The range 0 to 7 includes both ends, covering all eight entries. Equal counts may come out in
  // either order, so only the non-increasing order is checked.
  SortUseCounts(uses, 0, 7);
  for (int i = 1; i < 8; ++i) EXPECT_GE(uses[i - 1].Count, uses[i].Count);
}

TEST(GIFColorMap, ReadDoesNotSetSortedAndShortReadRaises) {
  TGIFSubImage frame(nullptr);
  MemoryStream ms(std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
  // Three bytes are read per entry, so six bytes give two colours; reading does not mark the table
  // sorted.
  frame.LocalTable().ReadColorTable(ms, 2);
  EXPECT_EQ(frame.LocalTable().EntryCount(), 2);
  EXPECT_FALSE(frame.LocalTable().Sorted());
  MemoryStream shortStream(std::vector<uint8_t>{1, 2, 3, 4});
  try {
    // Four bytes cannot hold two 3-byte entries, so the read throws.
    frame.LocalTable().ReadColorTable(shortStream, 2);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Premature end of data");
  }
}

TEST(GIFColorMap, PalettesAndQuads) {
  TGIFSubImage frame(nullptr);
  const RGBQuad quads[2] = {MakeQuad(1, 2, 3), MakeQuad(250, 251, 252)};
  frame.LocalTable().ColorsFromRGBQuads(quads, 2);
  const ColorPalette p = frame.LocalTable().MakePalette();
  ASSERT_EQ(p.size(), 2u);
  // Palette entries carry PC_NOCOLLAPSE, and converting back through ColorsFromPalette keeps the
  // colour.
  EXPECT_EQ(p[1], (PaletteEntry{250, 251, 252, PC_NOCOLLAPSE}));
  TGIFSubImage other(nullptr);
  other.LocalTable().ColorsFromPalette(p);
  EXPECT_EQ(other.LocalTable().ColorAt(0), MakeColor(1, 2, 3));
  // Assign replaces the other table's entries with the source's two.
  other.LocalTable().Assign(frame.LocalTable());
  EXPECT_EQ(other.LocalTable().EntryCount(), 2);
}

}  // namespace
}  // namespace vexlo
