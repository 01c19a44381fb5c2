// WBMP multi-byte integers: the written bytes of chosen values, reading them back, and the
// integers a reader refuses.
#include "formats/wbmp/multi_byte_int.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {
namespace {

TEST(WBMPMultiByteInt, WrittenBytesAndReadBack) {
  struct Case {
    uint32_t value;
    std::vector<uint8_t> bytes;
  };
  // Each byte carries 7 bits, the high groups first, with the top bit set on every byte but the
  // last: 200 = 1 x 128 + 72 gives 0x81 then 0x48.
  const Case cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {200, {0x81, 0x48}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
      {0x10000000, {0x81, 0x80, 0x80, 0x80, 0x00}},
      {0xFFFFFFFF, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    MemoryStream ms;
    EXPECT_EQ(WriteMultiByteInt(ms, c.value), int(c.bytes.size())) << c.value;
    EXPECT_EQ(ms.Data(), c.bytes) << c.value;
    // Rewinds so the same bytes are read back; the final position shows the reader took exactly as
    // many bytes as were written.
    ms.SetPosition(0);
    EXPECT_EQ(ReadMultiByteInt(ms), c.value);
    EXPECT_EQ(ms.Position(), int64_t(c.bytes.size()));
  }
}

TEST(WBMPMultiByteInt, RefusedIntegers) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool read_error;  // else a format error
  };
  // Format errors are for integers that overflow or run to six bytes: four 7-bit groups leave 4
  // bits, and 0x90 puts 16 there. Read errors are for streams that end before a byte without the
  // top bit.
  const Case cases[] = {
      {"six_bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, false},
      {"above_32_bits", {0x90, 0x80, 0x80, 0x80, 0x00}, false},
      {"endless_continuation", std::vector<uint8_t>(64, 0xFF), false},
      {"ends_inside", {0x81, 0x80}, true},
      {"empty", {}, true},
  };
  for (const Case& c : cases) {
    MemoryStream ms(c.bytes);
    if (c.read_error)
      EXPECT_THROW(ReadMultiByteInt(ms), EReadError) << c.name;
    else
      EXPECT_THROW(ReadMultiByteInt(ms), EInvalidGraphic) << c.name;
  }
}

}  // namespace
}  // namespace vexlo
