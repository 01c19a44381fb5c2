/*
 * Tests EntryKeyOf, which turns an entry name into an eight-digit lowercase hex key, together with
 * the helpers it is built from. The key is checked against fixed names, for its sensitivity to
 * letter case and to raw bytes, and against the checksum bzip2 stores for a block holding the same
 * bytes. Helpers covers the byte swap, the hex formatting and the CRC steps on their own.
 */
#include "app/library/entry_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

TEST(EntryKey, KnownNames) {
  struct Case {
    const char* name;
    const char* key;
  };
  const Case cases[] = {
      {"abc", "73bb8c64"}, {"123456789", "181989fc"}, {"a", "6b9b9319"},
      {"", "00000000"},    {"Untitled", "1f3515ee"},
  };
  // The name is printed in quotes on failure, so leading or trailing spaces can be seen.
  for (const auto& c : cases) EXPECT_EQ(EntryKeyOf(c.name), c.key) << '"' << c.name << '"';
}

TEST(EntryKey, LetterCaseAndBytesMatter) {
  EXPECT_NE(EntryKeyOf("Frame"), EntryKeyOf("frame"));
  // Non-ASCII names are keyed by their bytes.
  EXPECT_NE(EntryKeyOf("caf\xc3\xa9"), EntryKeyOf("cafe"));
  // The name has an embedded NUL and is built with an explicit length; it must still produce a
  // full eight-character key.
  EXPECT_EQ(EntryKeyOf(std::string("a\0b", 3)).size(), 8u);
}

// bzip2 stores the same checksum of each block, most significant byte first, right
// after the 4-byte stream header and the 6-byte block magic.
std::string Bzip2BlockKey(const std::string& data) {
  const test::TempDir dir;
  const std::string path = dir.Write("name", data);
  const std::string out = test::RunTool("bzip2 -c < " + test::ShellQuote(path)).output;
  // A shorter output cannot hold the checksum. The empty result then fails the size assertion in
  // the caller, which blames bzip2.
  if (out.size() < 14) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(out.data());
  char key[9];
  // Prints bytes 13 down to 10, which is the stored checksum with its byte order reversed, the
  // same order in which EntryKeyOf writes its key.
  std::snprintf(key, sizeof key, "%02x%02x%02x%02x", bytes[13], bytes[12], bytes[11], bytes[10]);
  return key;
}

TEST(EntryKey, AgreesWithBzip2BlockChecksum) {
  const std::string names[] = {"abc", "Untitled", "Frame 0001 at 00:01:02",
                               "caf\xc3\xa9 \xe2\x82\xac", std::string(300, 'x'),
                               std::string("\x00\xff\x80\x7f", 4)};
  for (const auto& name : names) {
    const std::string oracle = Bzip2BlockKey(name);
    ASSERT_EQ(oracle.size(), 8u) << "bzip2 failed";
    EXPECT_EQ(EntryKeyOf(name), oracle) << name;
  }
}

TEST(EntryKey, Helpers) {
  EXPECT_EQ(ByteSwap32(0x11223344u), 0x44332211u);
  EXPECT_EQ(IntToHexLower(0xABCDEFu, 8), "00abcdef");
  // Only the lowest digits are kept: 0x123456789 with 3 digits gives "789". With 20 digits, zeros
  // pad beyond the 16 digits of a 64-bit value.
  EXPECT_EQ(IntToHexLower(0x123456789ULL, 3), "789");
  EXPECT_EQ(IntToHexLower(~0ULL, 20), "0000ffffffffffffffff");
  uint32_t crc = 0;
  CrcInit(crc);
  EXPECT_EQ(crc, 0xFFFFFFFFu);
  CrcUpdate(crc, "123456789", 9);
  // CrcFinalHex also changes crc in place, which the next check reads.
  EXPECT_EQ(CrcFinalHex(crc), "181989fc");
  EXPECT_EQ(crc, 0x181989fcu);  // the check value 0xfc891918 with its bytes reversed
}

}  // namespace
}  // namespace vexlo
