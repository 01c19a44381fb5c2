// PackBits rows: literal and repeated runs, the no-op control, and runs cut at the end of
// either buffer. Buffers are exactly as long as the sizes, so a step past them is an ASan error.
#include "formats/psd/packbits_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(PackBits, RowsOfChosenControls) {
  struct Case {
    const char* name;
    Bytes packed;
    size_t unpacked_size;
    Bytes expected;  // the bytes written
  };
  const Case cases[] = {
      {"literal", {0x02, 1, 2, 3}, 3, {1, 2, 3}},
      {"repeat", {0xFE, 7}, 3, {7, 7, 7}},
      {"repeat_128", {0x81, 9}, 128, Bytes(128, 9)},
      {"noop_control", {0x80, 0x00, 5}, 1, {5}},
      {"mixed", {0x01, 1, 2, 0xFD, 4, 0x00, 5}, 7, {1, 2, 4, 4, 4, 4, 5}},
      {"literal_cut_by_packed_end", {0x05, 1, 2}, 6, {1, 2}},
      {"literal_cut_by_row_end", {0x05, 1, 2, 3, 4, 5, 6}, 4, {1, 2, 3, 4}},
      {"repeat_cut_by_row_end", {0x81, 3, 0x00, 8}, 5, {3, 3, 3, 3, 3}},
      {"repeat_without_value", {0x01, 1, 2, 0xFE}, 5, {1, 2}},
      {"empty_input", {}, 4, {}},
      {"row_already_full", {0x00, 1}, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> packed(c.packed);
    std::vector<uint8_t> out(c.unpacked_size, 0xEE);
    const int64_t n = UnpackBitsRow(packed.data(), out.data(), int64_t(packed.size()), int64_t(out.size()));
    ASSERT_EQ(n, int64_t(c.expected.size())) << c.name;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.expected) << c.name;
    for (size_t i = size_t(n); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << c.name << " wrote past its output";
  }
}

TEST(PackBits, DecoderClassDecodesAndStoresNothingWhenEncoding) {
  TPackbitsRLEDecoder decoder;
  const Bytes packed = {0xFF, 6};
  Bytes out(2);
  EXPECT_EQ(decoder.Decode(packed.data(), out.data(), 2, 2), 2);
  EXPECT_EQ(out, (Bytes{6, 6}));
  EXPECT_EQ(decoder.Encode(out.data(), out.data(), 2), 0);
}

}  // namespace
}  // namespace vexlo
