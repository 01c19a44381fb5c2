// What hostile PNG files cost the reader: pictures claimed by a header whose data never come,
// and compressed texts that inflate far beyond their size. Memory, processor time and the bytes
// inflated are measured, not wall time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_text.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "formats/png/zlib_buffer.h"
#include "platform/stream.h"
#include "support/inflate_meter.h"
#include "support/resident_meter.h"
#include "support/sanitizer_build.h"
#include "support/tiny_pictures.h"

namespace vexlo {
namespace {

using test::Bytes;
using test::Deflated;
using test::PngFile;
using test::PngHeader;

// 11585 x 11585 RGBA (just under the pixel cap): the rows alone would take 529 MB.
constexpr uint32_t kSide = 11585;

TEST(PngReader, AHeaderAloneAllocatesNoRows) {
  const Bytes file = PngFile({{"IHDR", PngHeader(kSide, kSide, 8, 6)}, {"IDAT", {}}, {"IEND", {}}});
  ASSERT_EQ(file.size(), 57u);
  const test::ResidentMeasure m = test::MeasureResident([&] {
    MemoryStream ms(file);
    TPNGObject png;
    EXPECT_THROW(png.LoadFromStream(ms), EPNGMissingMultipleIDAT);
  });
  EXPECT_LT(m.peak, 8 * test::kMiB);
  EXPECT_LT(m.cpu, std::chrono::milliseconds(200));
}

// A zlib stream that ends after a few rows: the picture loads with the missing rows zero (black
// and transparent), and only the rows read take memory, plain or interlaced.
TEST(PngReader, RowsTakeMemoryAsTheDataFillThem) {
  for (uint8_t interlace : {0, 1}) {
    SCOPED_TRACE(int(interlace));
    // Three rows of filter byte 0 and opaque grey 200 (plain rows; for Adam7 the first pass's
    // rows are narrower, so three plain rows' bytes fill more than three of them).
    Bytes raw;
    for (int y = 0; y < 3; ++y) {
      raw.push_back(0);
      for (uint32_t x = 0; x < kSide; ++x) raw.insert(raw.end(), {200, 200, 200, 255});
    }
    const Bytes file = PngFile({{"IHDR", PngHeader(kSide, kSide, 8, 6, interlace)}, {"IDAT", Deflated(raw)}, {"IEND", {}}});
    TPNGObject png;
    const test::ResidentMeasure m = test::MeasureResident([&] {
      MemoryStream ms(file);
      png.LoadFromStream(ms);
    });
    EXPECT_LT(m.peak, 16 * test::kMiB);
    EXPECT_LT(m.cpu, std::chrono::milliseconds(500));
    ASSERT_EQ(png.Width(), static_cast<int>(kSide));
    EXPECT_EQ(png.ReadPixel(0, 0), MakeColor(200, 200, 200));
    EXPECT_EQ(png.AlphaRow(0)[0], 255);
    EXPECT_EQ(png.ReadPixel(kSide - 1, kSide - 1), 0u);
    EXPECT_EQ(std::as_const(png).AlphaRow(kSide - 1)[kSide - 1], 0);
    EXPECT_FALSE(png.HeaderChunk().PixelBits.Written(kSide / 2));
  }
}

// Compressed texts beyond the picture's 16 MiB: 64 chunks of 8 MiB of text, the first two of which
// fill the budget, and 16 chunks of 24 MiB, the first of which spends it all and is refused. Every
// chunk past the budget inflates no further than one step of InflateBuffer and stays empty. The
// bytes zlib writes are counted: a reader that inflated each chunk as far as one chunk may (16 MiB)
// and kept what the budget allows would inflate 512 MiB and 256 MiB.
TEST(PngReader, CompressedTextsOfAPictureInflateTo16MiBInAll) {
  // The most InflateBuffer writes past its limit (zlib_buffer.h), and the bytes of the picture's
  // one row (filter byte and grey pixel).
  constexpr int64_t kStep = 16 << 10, kRow = 2;
  struct Case {
    size_t text;  // the bytes each chunk's text inflates to
    int chunks;
    int kept;  // the first chunks that keep their text whole
  };
  for (const Case& c : {Case{8u << 20, 64, 2}, Case{24u << 20, 16, 0}}) {
    SCOPED_TRACE(std::to_string(c.chunks) + " chunks of " + std::to_string(c.text >> 20) + " MiB");
    const Bytes bomb = Deflated(Bytes(c.text, 'a'));
    std::vector<std::pair<std::string, Bytes>> chunks = {{"IHDR", PngHeader(1, 1, 8, 0)}};
    for (int i = 0; i < c.chunks; ++i) {
      Bytes data = {'k', static_cast<uint8_t>('0' + i % 10), 0, 0};
      data.insert(data.end(), bomb.begin(), bomb.end());
      chunks.emplace_back("zTXt", data);
    }
    chunks.emplace_back("IDAT", Deflated({0, 0}));
    chunks.emplace_back("IEND", Bytes{});
    const Bytes file = PngFile(chunks);
    ASSERT_LT(file.size(), 1u << 20);
    TPNGObject png;
    int64_t inflated = 0;
    const test::ResidentMeasure m = test::MeasureResident([&] {
      inflated = test::InflatedDuring([&] {
        MemoryStream ms(file);
        png.LoadFromStream(ms);
      });
    });
    EXPECT_GE(inflated, static_cast<int64_t>(kMaxInflatedText)) << "zlib's inflate() is not counted";
    EXPECT_LE(inflated, static_cast<int64_t>(kMaxInflatedText) + c.chunks * kStep + kRow);
    // 32 MiB in release; 59 MiB under AddressSanitizer (the quarantine holds the texts' outgrown
    // buffers).
    EXPECT_LT(m.peak, test::ForBuild(64, 128) * test::kMiB);
    std::vector<size_t> sizes;
    for (uint32_t i = 0; i < png.Chunks.Count(); ++i)
      if (const auto* text = dynamic_cast<const TChunkzTXt*>(png.Chunks.Item(i))) sizes.push_back(text->Text.size());
    ASSERT_EQ(sizes.size(), static_cast<size_t>(c.chunks));
    for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], i < size_t(c.kept) ? c.text : 0u) << i;
    // The next load of the same picture starts afresh.
    MemoryStream again(file);
    EXPECT_EQ(test::InflatedDuring([&] { png.LoadFromStream(again); }), inflated);
  }
}

}  // namespace
}  // namespace vexlo
