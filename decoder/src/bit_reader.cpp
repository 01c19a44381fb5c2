/*
 * Feeds the video bit cache from the source, refilling a 2048-byte buffer and stepping over
 * program-stream packet headers. Fetches take the fast word path below fastEnd and the byte-wise
 * path elsewhere. InitBitReader must run after each open or seek, before any fetch.
 */
#include "bit_reader.h"

#include <algorithm>

#include "byte_source.h"

namespace quillon {

BitReader g_bits;

void UpdateFastEnd() {
    BitReader& b = g_bits;
    b.fastEnd = std::min(b.payloadEnd, kReadBufferSize);
}

void RefillReadBuffer() {
    BitReader& b = g_bits;
    uint32_t got = ReadSourceBytes(g_state.Source, b.buffer, kReadBufferSize);
    // The short read stops decoding before pos or payloadEnd move.
    if (got < kReadBufferSize) RaiseFatalFault(FaultEndOfData);
    // Offsets are buffer-relative, so they slide back by one buffer: pos 2050 becomes 2.
    b.pos -= kReadBufferSize;
    if (g_state.ProgramStream) b.payloadEnd -= kReadBufferSize;
    UpdateFastEnd();
}

uint8_t FetchStreamByte() {
    BitReader& b = g_bits;
    // Parsing comes before the refill check, so pos lands on the next payload before bytes are
    // taken.
    if (g_state.ProgramStream && b.pos >= b.payloadEnd) ParsePacket();
    while (b.pos >= kReadBufferSize) RefillReadBuffer();
    return b.buffer[b.pos++];
}

uint32_t FetchWordSlow() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | FetchStreamByte();
    return w;
}

void SkipBitsAndFetch(int n) {
    BitReader& b = g_bits;
    const uint64_t w = FetchWord();
    b.cache <<= n;
    b.valid -= n;
    // For example, valid 40 and n 10 leave 30 bits, the word lands just below them (shift 2), and
    // valid becomes 62.
    b.cache |= w << (32 - b.valid);
    b.valid += 32;
}

void ResetReadBuffer() {
    BitReader& b = g_bits;
    b.pos = kReadBufferSize;
    b.payloadEnd = kReadBufferSize;
    UpdateFastEnd();
}

void InitBitReader() {
    BitReader& b = g_bits;
    ResetReadBuffer();
    b.cache = 0;
    b.valid = 0;
    if (g_state.ProgramStream) ParsePacket();
    // Two words fill all 64 bits, the top of the 33..64 range.
    uint64_t s = FetchWord();
    uint64_t n = FetchWord();
    b.cache = (s << 32) | n;
    b.valid = 64;
}

}  // namespace quillon
