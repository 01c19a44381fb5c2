// WBMP against netpbm: the bytes written equal pbmtowbmp's for the same picture, wbmptopbm
// reads them back to the same pixels, and pbmtowbmp's files load to the same pixels.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "formats/wbmp/wbmp_image.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

// A seeded black-and-white 24-bit picture.
Bitmap RandomPicture(int width, int height, uint32_t seed) {
  // A fixed seed per call makes each picture the same on every run.
  std::mt19937 rng(seed);
  Bitmap b(width, height, PixelFormat::pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, (rng() & 1) ? kColorWhite : kColorBlack);
  return b;
}

// Raw PBM (P4): 1 is black, rows padded to whole bytes.
Bytes ToPbm(const Bitmap& b) {
  std::string header = "P4\n" + std::to_string(b.Width()) + " " + std::to_string(b.Height()) + "\n";
  Bytes out(header.begin(), header.end());
  // Rows are padded to whole bytes; for example, width 13 needs 2 bytes.
  const int row_bytes = (b.Width() + 7) / 8;
  for (int y = 0; y < b.Height(); ++y) {
    Bytes row(size_t(row_bytes), 0);
    for (int x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) == kColorBlack) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Pixels of a raw PBM as 0 (white) and 1 (black), or empty when it is not one.
std::vector<int> PbmPixels(const Bytes& pbm, int* width, int* height) {
  std::string text(pbm.begin(), pbm.end());
  std::istringstream in(text);
  std::string magic;
  in >> magic >> *width >> *height;
  if (magic != "P4") return {};
  in.get();
  const size_t offset = size_t(in.tellg());
  const int row_bytes = (*width + 7) / 8;
  // A file too short for its stated rows gives an empty result, which then fails the comparison.
  if (pbm.size() < offset + size_t(row_bytes) * size_t(*height)) return {};
  std::vector<int> px;
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x) px.push_back((pbm[offset + size_t(y * row_bytes + x / 8)] >> (7 - x % 8)) & 1);
  return px;
}

// Encodes the pixels as 1 for black, like PbmPixels, so the two vectors compare directly.
std::vector<int> BitmapPixels(const Bitmap& b) {
  std::vector<int> px;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) px.push_back(b.GetPixel(x, y) == kColorBlack ? 1 : 0);
  return px;
}

class WBMPNetpbm : public ::testing::Test {
 protected:
  void SetUp() override {
    // Missing tools make every test here fail instead of being skipped.
    ASSERT_TRUE(test::HaveTool("pbmtowbmp") && test::HaveTool("wbmptopbm")) << "netpbm missing (scripts/deps.sh installs it)";
  }
  test::TempDir temp_{"wbmp_netpbm_"};
  const std::string dir_ = temp_.Path().string();
};

TEST_F(WBMPNetpbm, WritesTheBytesOfPbmtowbmpAndReadsBothWays) {
  // The widths straddle byte boundaries (7, 8, 9) and the 127/128 step, where the header's
  // multi-byte width grows from one byte to two.
  const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {8, 2}, {9, 4}, {13, 5}, {127, 2}, {128, 3}, {200, 7}, {301, 1}};
  // Each size gets its own seed, 11, 12 and so on.
  uint32_t seed = 11;
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Bitmap picture = RandomPicture(w, h, seed++);
    const std::string pbm = dir_ + "/in.pbm", ours = dir_ + "/ours.wbmp", theirs = dir_ + "/theirs.wbmp";
    test::WriteBytes(pbm, ToPbm(picture));
    ASSERT_EQ(test::RunTool("pbmtowbmp " + pbm + " > " + theirs).status, 0);

    TWBMPImage image;
    image.Assign(picture);
    MemoryStream ms;
    image.SaveToStream(ms);
    // The file written here must equal pbmtowbmp's byte for byte.
    EXPECT_EQ(ms.Data(), test::ReadBytes(theirs));

    test::WriteBytes(ours, ms.Data());
    ASSERT_EQ(test::RunTool("wbmptopbm " + ours + " > " + dir_ + "/back.pbm").status, 0);
    int bw = 0, bh = 0;
    EXPECT_EQ(PbmPixels(test::ReadBytes(dir_ + "/back.pbm"), &bw, &bh), BitmapPixels(picture));
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);

    TWBMPImage loaded;
    // The third direction: netpbm's own file is loaded here and must give the same pixels.
    loaded.LoadFromFile(theirs);
    Bitmap pixels;
    loaded.AssignTo(pixels);
    EXPECT_EQ(BitmapPixels(pixels), BitmapPixels(picture));
  }
}

}  // namespace
}  // namespace vexlo
