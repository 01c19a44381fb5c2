// The packet layer of a program stream (ISO/IEC 13818-1, 2.5.3): keeps the payloads of
// video stream 0xE0 packets with MPEG-2 packet headers and skips everything else.
#include "bit_reader.h"

namespace quillon {

namespace {

uint8_t RawByte() {
    BitReader& b = g_bits;
    while (b.pos >= kReadBufferSize) RefillReadBuffer();
    return b.buffer[b.pos++];
}

uint32_t RawWord16() {
    uint32_t hi = RawByte();
    return (hi << 8) | RawByte();
}

}  // namespace

void ParsePacket() {
    BitReader& b = g_bits;
    for (;;) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | RawByte();
        while ((v & 0xFFFFFF00u) != 0x00000100u) v = (v << 8) | RawByte();

        if (v == 0x000001BA) {  // pack header
            b.pos += 8;
            continue;
        }
        if (v < 0x000001BA) continue;  // not a packet: search on behind it
        const int64_t length = RawWord16();
        if (v != 0x000001E0) {  // other streams, padding, system header, stream map
            b.pos += length;
            continue;
        }
        b.payloadEnd = b.pos + length;
        UpdateFastEnd();
        if (length < 3) {  // too short for an MPEG-2 packet header
            b.pos = b.payloadEnd;
            continue;
        }
        const uint8_t b0 = RawByte();
        if ((b0 & 0xC0) != 0x80) {  // MPEG-1 packet header
            b.pos = b.payloadEnd;
            continue;
        }
        const uint8_t flags = RawByte();
        int64_t headerLeft = RawByte();  // PES_header_data_length
        if (flags >= 0x80 && !g_state.StartFound && headerLeft >= 5 && b.pos + 5 <= b.payloadEnd) {
            uint32_t t[5];
            for (uint32_t& x : t) x = RawByte();
            headerLeft -= 5;
            // Low 32 bits of the 33-bit PTS; the markers are masked out.
            g_state.StartPts = static_cast<int32_t>(((t[0] & 0xFE) << 29) |
                                                    (((t[1] * 256 + t[2]) & 0xFFFE) << 14) |
                                                    ((t[3] * 128 + (t[4] >> 1)) & 0x7FFF));
        }
        // Offsets are taken after the reads above, which may have refilled the buffer.
        b.pos += headerLeft;
        // A header that fills or overruns the packet leaves no payload: the bytes behind
        // the packet belong to the next one.
        if (b.pos >= b.payloadEnd) {
            b.pos = b.payloadEnd;
            continue;
        }
        return;
    }
}

}  // namespace quillon
