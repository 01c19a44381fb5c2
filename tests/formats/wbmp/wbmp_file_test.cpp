// TWBMPFile and the picture built from it: header values, rows, extra and missing data,
// the pixel cap.
#include "formats/wbmp/wbmp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "formats/wbmp/wbmp_image.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "support/resident_meter.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(WBMPFile, TenByTwoHasTwoBytesPerRow) {
  MemoryStream ms(Bytes{0x00, 0x00, 0x0A, 0x02, 0xFF, 0xC0, 0x00, 0x40});
  TWBMPFile file;
  EXPECT_EQ(file.ReadWBMPFile(ms), 4);
  EXPECT_EQ(file.Width, 10u);
  EXPECT_EQ(file.Height, 2u);
  EXPECT_EQ(file.RowBytes(), 2);
  EXPECT_EQ(file.GetData(), (Bytes{0xFF, 0xC0, 0x00, 0x40}));

  TWBMPImage image;
  ms.SetPosition(0);
  image.LoadFromStream(ms);
  const Bitmap& b = image.GetBitmap();
  ASSERT_EQ(b.GetPixelFormat(), PixelFormat::pf1bit);
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(b.Height(), 2);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(b.GetPixel(x, 0), kColorWhite) << x;
    EXPECT_EQ(b.GetPixel(x, 1), x == 9 ? kColorWhite : kColorBlack) << x;
  }
}

TEST(WBMPFile, HeaderFieldsAndWriting) {
  // Type and fixed header are read into 16 bits unchecked and written as 0.
  MemoryStream ms(Bytes{0x84, 0x00, 0x83, 0x01, 0x81, 0x48, 0x01, 0xAA});
  TWBMPFile file;
  file.ReadWBMPFile(ms);
  EXPECT_EQ(file.TypeField, 512);
  EXPECT_EQ(file.FixHeader, 385);
  EXPECT_EQ(file.Width, 200u);
  MemoryStream out;
  file.WriteWBMPFile(out);
  EXPECT_EQ(out.Data(), (Bytes{0x00, 0x00, 0x81, 0x48, 0x01, 0xAA}));
  TWBMPFile copy;
  copy.Assign(file);
  EXPECT_EQ(copy.Width, 200u);
  EXPECT_EQ(copy.Height, 1u);
  EXPECT_EQ(copy.Data(), file.Data());
}

TEST(WBMPFile, ExtraBytesAreKeptAndIgnoredByThePicture) {
  const Bytes file_bytes = {0x00, 0x00, 0x03, 0x01, 0xA0, 0x12, 0x34};
  MemoryStream ms(file_bytes);
  TWBMPImage image;
  image.LoadFromStream(ms);
  EXPECT_EQ(image.WBMPFile().DataSize(), 3u);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.GetBitmap().GetPixel(0, 0), kColorWhite);
  EXPECT_EQ(image.GetBitmap().GetPixel(1, 0), kColorBlack);
  EXPECT_EQ(image.GetBitmap().GetPixel(2, 0), kColorWhite);
}

TEST(WBMPFile, MissingRowsStayBlack) {
  // 12 x 4 needs 8 bytes; three are there: row 0 whole, row 1 one byte of two.
  MemoryStream ms(Bytes{0x00, 0x00, 0x0C, 0x04, 0xFF, 0xF0, 0xFF});
  TWBMPImage image;
  image.LoadFromStream(ms);
  const Bitmap& b = image.GetBitmap();
  ASSERT_EQ(b.Height(), 4);
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(b.GetPixel(x, 0), kColorWhite);
    EXPECT_EQ(b.GetPixel(x, 1), x < 8 ? kColorWhite : kColorBlack) << x;
    EXPECT_EQ(b.GetPixel(x, 2), kColorBlack);
    EXPECT_EQ(b.GetPixel(x, 3), kColorBlack);
  }
}

TEST(WBMPFile, RefusedFiles) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      // 65536 x 65536 is far above the pixel cap; nothing is allocated for it.
      {"above_pixel_cap", {0x00, 0x00, 0x84, 0x80, 0x00, 0x84, 0x80, 0x00, 0xFF}},
      {"largest_sizes", {0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"integer_of_six_bytes", {0x00, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x01}},
      {"header_cut", {0x00, 0x00, 0x0A}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    TWBMPImage image;
    MemoryStream good(Bytes{0x00, 0x00, 0x01, 0x01, 0x80});
    image.LoadFromStream(good);
    MemoryStream ms(c.bytes);
    EXPECT_THROW(image.LoadFromStream(ms), Exception) << c.name;
    EXPECT_EQ(image.Width(), 1) << c.name << ": the picture is kept";
  }
}

// A stream of Size bytes, Head and then zeros, that holds only Head: large files cost nothing
// until they are read. Counts the bytes read from it.
class PaddedStream : public Stream {
 public:
  PaddedStream(Bytes head, int64_t size) : head_(std::move(head)), size_(size) {}
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = std::max<int64_t>(0, std::min(count, size_ - position_));
    auto* out = static_cast<uint8_t*>(buffer);
    for (int64_t i = 0; i < n; ++i) {
      const int64_t at = position_ + i;
      out[i] = at < int64_t(head_.size()) ? head_[size_t(at)] : 0;
    }
    position_ += n;
    read_ += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    position_ = (origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : size_) + offset;
    return position_;
  }
  int64_t Size() override { return size_; }
  void SetSize(int64_t) override {}
  int64_t BytesRead() const { return read_; }

 private:
  Bytes head_;
  int64_t size_, position_ = 0, read_ = 0;
};

// A picture at the pixel cap loads when its data are there, and the rows a file lacks cost
// nothing: a picture may name at most 64 Ki pixels more than twice those its data hold.
TEST(WBMPFile, PicturesAsLargeAsTheirDataLoad) {
  struct Case {
    const char* name;
    Bytes header;
    int64_t rowBytes;  // of data after the header
    bool loads;
  };
  const Case cases[] = {
      // 2^27 x 1 at the cap, 16 MiB of row.
      {"cap_wide_row_there", {0x00, 0x00, 0xC0, 0x80, 0x80, 0x00, 0x01}, int64_t{1} << 24, true},
      {"cap_wide_row_missing", {0x00, 0x00, 0xC0, 0x80, 0x80, 0x00, 0x01}, 0, false},
      // 16384 x 8192, seven bytes and no rows.
      {"cap_7_bytes", {0x00, 0x00, 0x81, 0x80, 0x00, 0xC0, 0x00}, 0, false},
      // 16384 x 64: 32 rows are half the picture; 29 rows and a half, with the 64 Ki pixels
      // of grace (4 rows), are less.
      {"half_of_the_rows", {0x00, 0x00, 0x81, 0x80, 0x00, 0x40}, 32 * 2048, true},
      {"29_rows_and_a_half", {0x00, 0x00, 0x81, 0x80, 0x00, 0x40}, 29 * 2048 + 1024, false},
      // 256 x 256 = 64 Ki pixels without a row.
      {"small_without_rows", {0x00, 0x00, 0x82, 0x00, 0x82, 0x00}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes head = c.header;
    head.push_back(0xFF);  // the first row starts white
    PaddedStream stream(head, int64_t(c.header.size()) + c.rowBytes);
    TWBMPImage image;
    const test::ResidentMeasure m = test::MeasureResident([&] {
      if (!c.loads) {
        EXPECT_THROW(image.LoadFromStream(stream), EInvalidGraphic);
        return;
      }
      image.LoadFromStream(stream);
      const Bitmap& b = image.GetBitmap();
      EXPECT_EQ(b.GetPixel(0, 0), c.rowBytes > 0 ? kColorWhite : kColorBlack);
      EXPECT_EQ(b.GetPixel(b.Width() - 1, b.Height() - 1), kColorBlack);
    });
    EXPECT_LT(m.peak, 64 * test::kMiB);
    // 16 MiB of row are read and unpacked (over half a second under ASan); the others cost
    // next to nothing.
    EXPECT_LT(m.cpu, std::chrono::milliseconds(c.rowBytes >= int64_t{1} << 24 ? 3000 : 500));
    EXPECT_EQ(image.Empty(), !c.loads);
  }
}

// Bytes after the last row are kept and written back, up to 64 KiB; the rest of a file padded to
// 600 MiB is not even read.
TEST(WBMPFile, BytesAfterTheRowsAreKeptUpTo64KiB) {
  PaddedStream stream({0x00, 0x00, 0x01, 0x01, 0x80, 0x12, 0x34}, int64_t{600} << 20);
  TWBMPImage image;
  const test::ResidentMeasure m = test::MeasureResident([&] { image.LoadFromStream(stream); });
  EXPECT_LT(m.peak, 8 * test::kMiB);
  EXPECT_LT(m.cpu, std::chrono::milliseconds(200));
  EXPECT_LE(stream.BytesRead(), 4 + 1 + TWBMPFile::kMaxTrailingBytes);
  ASSERT_EQ(image.WBMPFile().DataSize(), size_t(1 + TWBMPFile::kMaxTrailingBytes));
  EXPECT_EQ(image.GetBitmap().GetPixel(0, 0), kColorWhite);
  TWBMPImage copy;
  copy.Assign(image);
  MemoryStream out;
  copy.SaveToStream(out);
  ASSERT_EQ(out.Data().size(), size_t(4 + 1 + TWBMPFile::kMaxTrailingBytes));
  EXPECT_EQ(out.Data()[5], 0x12);
  EXPECT_EQ(out.Data()[6], 0x34);
}

}  // namespace
}  // namespace vexlo
