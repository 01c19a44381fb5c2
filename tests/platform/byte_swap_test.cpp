// Byte-order swaps of big-endian picture data.
#include "platform/byte_swap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vexlo {
namespace {

TEST(ByteSwap, SwapLongAndWords) {
  EXPECT_EQ(SwapLong(0x11223344u), 0x44332211u);
  EXPECT_EQ(SwapLong(SwapLong(0xDEADBEEFu)), 0xDEADBEEFu);
  uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  // Swaps two 16-bit words in place, so only the first four bytes change and bytes 5 and 6 stay.
  SwapWords(bytes, 2);
  const uint8_t expected[6] = {2, 1, 4, 3, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
  // A count of zero or less must leave every byte as it was.
  SwapWords(bytes, 0);
  SwapWords(bytes, -3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
}

}  // namespace
}  // namespace vexlo
