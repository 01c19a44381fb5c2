// The video elementary stream, bit by bit: read buffer, packet boundaries and the bit cache.
//
// The stream is either the bytes of the region (a bare elementary stream) or, once
// DecoderState::ProgramStream is set, the payloads of the video packets (stream 0xE0 with
// MPEG-2 packet headers) of a program stream. Any fetch may end decoding with EStopPlaying
// (FaultEndOfData) when a 2048-byte refill comes up short.
#pragma once

#include <cstdint>

#include "decoder_state.h"

namespace quillon {

inline constexpr int64_t kReadBufferSize = 2048;

struct BitReader {
    // Stream bits, most significant first: the next unread bit is bit 63. valid counts the
    // bits held; between calls it is 33..64, so a peek of up to 32 bits never fetches.
    // Bytes are fetched four at a time, when the held bits drop to 32 or fewer.
    uint64_t cache = 0;
    int32_t valid = 0;
    // Offsets into buffer. pos may lie past the buffer end (the next fetch refills first);
    // payloadEnd is one past the current video payload and may lie beyond the buffer end.
    // In an elementary stream payloadEnd stays at the buffer end. fastEnd is
    // min(payloadEnd, buffer end): four bytes below it can be taken at once.
    int64_t pos = kReadBufferSize;
    int64_t payloadEnd = kReadBufferSize;
    int64_t fastEnd = kReadBufferSize;
    alignas(64) uint8_t buffer[kReadBufferSize] = {};
};

extern BitReader g_bits;

// Empties the read buffer so that the next fetch starts at the source's current position
// (program streams: with the packet parser). The cache is left alone.
void ResetReadBuffer();

// Starts the stream at the source's current position (program streams: at the next video
// payload) and fills the cache.
void InitBitReader();

// The next stream byte by the full rule: packet parsing at the payload end, refill at the
// buffer end. Slow path of the word fetch; also used directly by tests.
uint8_t FetchStreamByte();

// Sets fastEnd from payloadEnd; called whenever payloadEnd or the buffer moves.
void UpdateFastEnd();

// Loads the next 2048 bytes; a short read stops decoding with FaultEndOfData.
void RefillReadBuffer();

// Advances to the payload of the next video packet that has a non-empty payload.
void ParsePacket();

uint32_t FetchWordSlow();

inline uint32_t FetchWord() {
    BitReader& b = g_bits;
    if (b.pos + 4 <= b.fastEnd) {
        const uint8_t* q = b.buffer + b.pos;
        b.pos += 4;
        return (uint32_t{q[0]} << 24) | (uint32_t{q[1]} << 16) | (uint32_t{q[2]} << 8) | q[3];
    }
    return FetchWordSlow();
}

// n in 0..32 (0 gives 0); no shift reaches 64.
inline uint32_t PeekBits(int n) { return static_cast<uint32_t>((g_bits.cache >> 1) >> (63 - n)); }

// Consumes n bits when that leaves 32 or fewer: fetches the next word first, so that a
// stop at the end of data leaves the cache as it was.
void SkipBitsAndFetch(int n);

// n in 0..32.
inline void SkipBits(int n) {
    BitReader& b = g_bits;
    if (b.valid - n > 32) {
        b.cache <<= n;
        b.valid -= n;
        return;
    }
    SkipBitsAndFetch(n);
}

inline uint32_t ReadBits(int n) {
    uint32_t v = PeekBits(n);
    SkipBits(n);
    return v;
}

// Consumes the bits up to the next byte boundary (none when aligned).
inline void AlignToByte() {
    int k = g_bits.valid & 7;
    if (k != 0) SkipBits(k);
}

// Aligns, then consumes bytes until the next three are 0x000001 (left unread).
inline void FindNextStartCode() {
    AlignToByte();
    while (PeekBits(24) != 0x000001) SkipBits(8);
}

}  // namespace quillon
