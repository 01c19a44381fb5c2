#pragma once
// Images Library entry keys: CRC-32/BZIP2 of the entry name, its four bytes written
// lowest first as eight lower-case hex digits ("abc" -> "73bb8c64").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo {

// Key of an entry name; the name's bytes are taken as they are (UTF-8 on Linux).
std::string EntryKeyOf(std::string_view name);

void CrcInit(uint32_t& crc);
void CrcUpdate(uint32_t& crc, const void* data, std::size_t count);
// Finishes the checksum, leaves the final value in crc and returns the key text.
std::string CrcFinalHex(uint32_t& crc);

uint32_t ByteSwap32(uint32_t value);
// Lowest `digits` hex digits of value, most significant first, lower case, zero-padded.
// digits is 1 to 255; other values give an empty string.
std::string IntToHexLower(uint64_t value, int digits);

}  // namespace vexlo
