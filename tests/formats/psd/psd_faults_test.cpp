// Damaged and unusual PSD files (tests/fixtures/make_psd.py) end in their clean error and
// leave an empty picture; damaged PackBits rows read safely.
#include <gtest/gtest.h>

#include <typeinfo>

#include "formats/psd/psd_graphic.h"
#include "platform/exceptions.h"
#include "psd_fixtures.h"

namespace vexlo {
namespace {

// The exact message that every Kind::Format file must raise.
const char kFormatError[] = "Cannot load image. Invalid or unexpected PSD or PDD image format.";

// The failure each fault file must end in: Format and PixelCap raise EInvalidGraphic with a fixed
// message, and Read raises EReadError.
enum class Kind { Format, PixelCap, Read };

TEST(PSDFaults, EveryFaultFileEndsInItsError) {
  struct Case {
    const char* file;
    Kind kind;
  };
  const Case cases[] = {
      {"lowercase_signature", Kind::Format},    {"version_2", Kind::Format},
      {"compression_2", Kind::Format},          {"depth_4", Kind::Format},
      {"depth_32", Kind::Format},               {"indexed_depth_16", Kind::Format},
      {"indexed_depth_1", Kind::Format},        {"rgb_depth_1", Kind::Format},
      {"rgb_two_channels", Kind::Format},       {"cmyk_three_channels", Kind::Format},
      {"lab_two_channels", Kind::Format},       {"zero_channels", Kind::Format},
      {"huge_dimensions", Kind::PixelCap},      {"truncated_header", Kind::Read},
      {"truncated_raw_data", Kind::Read},       {"truncated_packbits_data", Kind::Read},
      {"packbits_table_past_end", Kind::Read},  {"packbits_counts_past_end", Kind::Read},
      {"colour_data_past_end", Kind::Read},     {"packbits_too_little_data", Kind::Read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TQXPSDGraphic psd;
    // A good file is loaded first, so the Empty check below shows that a failed load clears the
    // old picture rather than keeping it.
    psd.LoadFromFile(test::PsdFixture("gen/rgb8_raw.psd"));
    try {
      psd.LoadFromFile(test::PsdFixture(std::string("faults/") + c.file + ".psd"));
      // Reached only when a fault file loads without throwing.
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      if (c.kind == Kind::Format) {
        EXPECT_STREQ(e.what(), kFormatError);
      } else if (c.kind == Kind::PixelCap) {
        EXPECT_STREQ(e.what(), "Image dimensions exceed the pixel limit");
      }
      // An EInvalidGraphic raised for a Read case fails here and prints its message.
      EXPECT_NE(c.kind, Kind::Read) << e.what();
    } catch (const EReadError& e) {
      EXPECT_EQ(c.kind, Kind::Read) << e.what();
    }
    EXPECT_TRUE(psd.Empty());
  }
}

TEST(PSDFaults, ShortAndOverlongPackedRowsReadSafely) {
  // Even rows hold the literal 1, 2, 3 and end early (the rest is 0); odd rows repeat 7 128
  // times, cut at the row's 37 bytes.
  TQXPSDGraphic psd;
  psd.LoadFromFile(test::PsdFixture("faults/packbits_short_and_long_rows.psd"));
  ASSERT_EQ(psd.Width(), 37);
  for (int y = 0; y < psd.Height(); ++y) {
    const uint8_t* row = psd.ScanLine(y);
    for (int x = 0; x < 37; ++x) {
      // Worked: y=0, x=1 gives 2, and y=0, x=5 gives 0; any odd y gives 7 across all 37 bytes.
      const int expected = y % 2 ? 7 : x < 3 ? x + 1 : 0;
      ASSERT_EQ(row[x], expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace vexlo
