/*
 * Checks the decoder's bit reader against a plain bit extraction. It runs random peeks, reads,
 * skips and byte alignments over an elementary stream and over the same bytes cut into
 * program-stream packets. Further tests cover the end of data, zero-width reads, alignment when
 * already aligned, and the start-code search. Each test fills a MemoryStream and installs it with
 * InstalledSource. The bit functions take no handle, so InitBitReader must run after the source is
 * installed and before the first bit access.
 */
#include <gtest/gtest.h>

#include <random>

#include "stream_builder.h"
#include "support/test_seed.h"
#include "test_files.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// Most significant bit first: bit 0 is the top bit of byte 0. For data {0xA0}, bitPos 0 and n 3
// give binary 101, which is 5.
uint32_t ReferenceBits(const std::vector<uint8_t>& data, int64_t bitPos, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        int64_t p = bitPos + i;
        v = (v << 1) | ((data[p >> 3] >> (7 - (p & 7))) & 1);
    }
    return v;
}

// Random mixes of peeks, reads, skips and alignments against a plain bit extraction, in an
// elementary stream and in the same bytes cut into program-stream packets at random.
TEST(BitReader, MatchesPlainBitExtraction) {
    // The seed is printed in the trace so a failure can be repeated.
    const uint32_t seed = vexlo::test::TestSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<uint8_t> es(30000);
    for (auto& b : es) b = static_cast<uint8_t>(rng());
    for (bool programStream : {false, true}) {
        SCOPED_TRACE(programStream ? "program stream" : "elementary stream");
        MemoryStream ms;
        if (programStream) {
            size_t at = 0;
            while (at < es.size()) {
                // Video payloads of 1 to 3000 bytes; about a quarter get a pack header before them
                // and about half a zero-filled audio (0xC0) packet after them. The checks expect
                // only the 0xE0 payload bits to be read.
                size_t n = std::min<size_t>(es.size() - at, 1 + rng() % 3000);
                if (rng() % 4 == 0) AppendPackHeader(ms.data);
                AppendPes(ms.data, 0xE0, std::vector<uint8_t>(es.begin() + at, es.begin() + at + n));
                if (rng() % 2) AppendPes(ms.data, 0xC0, std::vector<uint8_t>(rng() % 2500, 0));
                at += n;
            }
        } else {
            ms.data = es;
        }
        PadToPieces(ms.data);
        InstalledSource src(ms, programStream);
        InitBitReader();
        int64_t bit = 0;
        // Stops 8 bytes short of the end, and the loop keeps bit + 32 below that, so no operation
        // reaches the end of data.
        const int64_t limit = (static_cast<int64_t>(es.size()) - 8) * 8;
        while (bit + 32 < limit) {
            int n = 1 + static_cast<int>(rng() % 32);
            switch (rng() % 4) {
                case 0:
                    // A peek leaves the position, so bit is not advanced.
                    ASSERT_EQ(PeekBits(n), ReferenceBits(es, bit, n)) << "bit " << bit << " n " << n;
                    break;
                case 1:
                    ASSERT_EQ(ReadBits(n), ReferenceBits(es, bit, n)) << "bit " << bit << " n " << n;
                    bit += n;
                    break;
                case 2:
                    SkipBits(n);
                    bit += n;
                    break;
                default:
                    AlignToByte();
                    // Rounds up to the next multiple of 8; an aligned position stays where it is
                    // (16 stays 16, 17 becomes 24).
                    bit = (bit + 7) & ~int64_t{7};
                    break;
            }
        }
    }
}

// After the end of data every further read stops again, however often it is tried, and the
// bits still held stay readable.
TEST(BitReader, EndOfDataRepeatsWithoutLosingHeldBits) {
    MemoryStream ms;
    ms.data = Pattern(2048);
    InstalledSource src(ms, false);
    InitBitReader();
    int64_t consumed = 0;
    try {
        for (;;) {
            // The loop ends only when EStopPlaying is thrown; consumed counts the bytes skipped
            // before that.
            SkipBits(32);
            consumed += 4;
        }
    } catch (const EStopPlaying&) {
    }
    // All but the last 8 bytes at most were passed before the stop.
    EXPECT_GE(consumed, 2048 - 8);
    const uint32_t held = PeekBits(32);
    // The top held byte is the pattern byte at offset consumed, so the failed skip took none of
    // the held bits.
    EXPECT_EQ(held >> 24, PatternByte(consumed));
    for (int i = 0; i < 100; ++i) {
        EXPECT_THROW(SkipBits(32), EStopPlaying);
        EXPECT_EQ(PeekBits(32), held);
    }
}

TEST(BitReader, ZeroWidthReadsNothing) {
    MemoryStream ms;
    ms.data = Pattern(3 * 2048);
    InstalledSource src(ms, false);
    InitBitReader();
    // Zero width returns 0 and does not move, so the 32-bit peek below still starts at byte 0.
    EXPECT_EQ(PeekBits(0), 0u);
    EXPECT_EQ(ReadBits(0), 0u);
    EXPECT_EQ(PeekBits(32), (uint32_t{PatternByte(0)} << 24) | (uint32_t{PatternByte(1)} << 16) |
                                (uint32_t{PatternByte(2)} << 8) | PatternByte(3));
}

TEST(BitReader, AlignToByteWhenAlignedConsumesNothing) {
    MemoryStream ms;
    ms.data = Pattern(3 * 2048);
    InstalledSource src(ms, false);
    InitBitReader();
    for (int k = 0; k < 40; ++k) {
        AlignToByte();
        EXPECT_EQ(PeekBits(8), PatternByte(k));
        SkipBits(8);
    }
    // After 40 whole bytes, this lands 3 bits into byte 40, and the alignment moves to byte 41.
    SkipBits(3);
    AlignToByte();
    EXPECT_EQ(PeekBits(8), PatternByte(41));
}

TEST(BitReader, FindNextStartCodeStopsInFrontOfThePrefix) {
    MemoryStream ms;
    // After 3 skipped bits, the search passes the leading bytes and extra zeros and stops before
    // 00 00 01 B8; the second search stops before 00 00 01 00.
    ms.data = {0x12, 0x00, 0x00, 0x00, 0x00, 0x01, 0xB8, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x77};
    PadToPieces(ms.data);
    InstalledSource src(ms, false);
    InitBitReader();
    SkipBits(3);
    FindNextStartCode();
    // Reading the 32 bits including the prefix shows the search stopped in front of 00 00 01, not
    // after it.
    EXPECT_EQ(ReadBits(32), 0x000001B8u);
    FindNextStartCode();
    EXPECT_EQ(ReadBits(32), 0x00000100u);
    EXPECT_EQ(ReadBits(8), 0x77u);
}

}  // namespace
