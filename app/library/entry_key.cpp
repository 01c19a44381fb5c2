/*
 * Computes Images Library entry keys. CrcInit, CrcUpdate and CrcFinalHex must run in that order on
 * one crc value, as EntryKeyOf does. CrcUpdate may be called any number of times in between to
 * feed the bytes in pieces.
 */
#include "app/library/entry_key.h"

#include <array>

namespace vexlo {

namespace {

// Most-significant-bit-first table of the CRC-32 polynomial 0x04C11DB7.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    // Each byte index starts in the top eight bits; eight shift-and-reduce steps then give its
    // table entry.
    uint32_t c = i << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

void CrcInit(uint32_t& crc) { crc = 0xFFFFFFFFu; }

void CrcUpdate(uint32_t& crc, const void* data, std::size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  // For each byte, the top byte of crc xored with the input byte picks a table entry, which is
  // xored into crc shifted left by eight.
  for (std::size_t i = 0; i < count; ++i) crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ p[i]) & 0xFF];
}

std::string CrcFinalHex(uint32_t& crc) {
  // Reverses the byte order before inverting, so the hex text lists the lowest byte first; the
  // swapped value is left in crc.
  crc = ~ByteSwap32(crc);
  return IntToHexLower(crc, 8);
}

uint32_t ByteSwap32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

std::string IntToHexLower(uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (digits < 1 || digits > 255) return {};
  std::string text(static_cast<std::size_t>(digits), '0');
  // Fills from the rightmost digit. Digits beyond the sixteenth stay '0', and bits above the last
  // digit are dropped.
  for (int i = digits - 1; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return text;
}

std::string EntryKeyOf(std::string_view name) {
  uint32_t crc;
  CrcInit(crc);
  CrcUpdate(crc, name.data(), name.size());
  return CrcFinalHex(crc);
}

}  // namespace vexlo
