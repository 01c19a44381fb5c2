#include <gtest/gtest.h>

#include <random>

#include "stream_builder.h"
#include "test_files.h"

using namespace quillon;
using namespace quillon_test;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

// Video packets separated by audio, padding, private and navigation packets; the stream is
// exactly the concatenated video payloads.
TEST(Demultiplexer, KeepsExactlyTheVideoPayloads) {
    MemoryStream ms;
    std::vector<uint8_t> expect;
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        if (i % 8 == 0) AppendPackHeader(ms.data);
        std::vector<uint8_t> payload(1 + rng() % 1500);
        for (auto& b : payload) b = static_cast<uint8_t>(rng());
        AppendPes(ms.data, 0xE0, payload, i % 3 == 0 ? 90000 + i : -1);
        expect.insert(expect.end(), payload.begin(), payload.end());
        const uint8_t others[] = {0xC0, 0xBD, 0xBE, 0xBF, 0xE1, 0xBB, 0xBC};
        std::vector<uint8_t> noise(rng() % 900);
        for (auto& b : noise) b = static_cast<uint8_t>(rng());
        AppendPes(ms.data, others[i % 7], noise);
    }
    PadToPieces(ms.data);
    InstalledSource src(ms, true);
    std::vector<uint8_t> got = DrainStream();
    ASSERT_GE(got.size(), expect.size());
    got.resize(expect.size());
    EXPECT_EQ(got, expect);
}

// Packets that carry no payload for the stream: MPEG-1 headers, empty payloads, a header
// longer than its packet, a length too short for any header.
TEST(Demultiplexer, PacketsWithoutPayloadAddNothing) {
    MemoryStream ms;
    AppendPackHeader(ms.data);
    AppendPes(ms.data, 0xE0, Bytes({1, 2, 3}));
    // MPEG-1 style packet header (no 0x80 marker bits): skipped with its payload.
    ms.data.insert(ms.data.end(), {0, 0, 1, 0xE0, 0, 6, 0x0F, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
    // Empty payload.
    AppendPes(ms.data, 0xE0, {});
    // Header data length 9 but packet length 5: no payload, and nothing of the next packet.
    ms.data.insert(ms.data.end(), {0, 0, 1, 0xE0, 0, 5, 0x81, 0x00, 9, 0xDD, 0xDD});
    // Packet lengths 0, 1 and 2.
    ms.data.insert(ms.data.end(), {0, 0, 1, 0xE0, 0, 0});
    ms.data.insert(ms.data.end(), {0, 0, 1, 0xE0, 0, 1, 0x81});
    ms.data.insert(ms.data.end(), {0, 0, 1, 0xE0, 0, 2, 0x81, 0x00});
    AppendPes(ms.data, 0xE0, Bytes({4, 5}));
    AppendPes(ms.data, 0xE0, Bytes({6}), 1234);
    PadToPieces(ms.data, 0);
    InstalledSource src(ms, true);
    std::vector<uint8_t> got = DrainStream();
    ASSERT_GE(got.size(), 6u);
    got.resize(6);
    EXPECT_EQ(got, Bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(g_state.StartPts, 1234);
}

// A start code split over two video payloads, with audio between them, is found as if it
// were contiguous, at every split point.
TEST(Demultiplexer, StartCodeSplitAcrossPackets) {
    const std::vector<uint8_t> es = {0x55, 0x00, 0x00, 0x01, 0xB3, 0x12, 0x34, 0x56};
    for (size_t cut = 1; cut < es.size(); ++cut) {
        SCOPED_TRACE(cut);
        MemoryStream ms;
        AppendPackHeader(ms.data);
        AppendPes(ms.data, 0xE0, std::vector<uint8_t>(es.begin(), es.begin() + cut));
        AppendPes(ms.data, 0xC0, std::vector<uint8_t>(300, 0x00));
        AppendPes(ms.data, 0xE0, std::vector<uint8_t>(es.begin() + cut, es.end()));
        AppendPes(ms.data, 0xE0, std::vector<uint8_t>(16, 0xAA));  // look-ahead
        PadToPieces(ms.data, 0xFF);
        InstalledSource src(ms, true);
        InitBitReader();
        FindNextStartCode();
        EXPECT_EQ(ReadBits(32), 0x000001B3u);
        EXPECT_EQ(ReadBits(24), 0x123456u);
    }
}

TEST(Demultiplexer, PresentationTimeStamps) {
    // The time stamp of the last video packet parsed before the start is frozen; 33-bit
    // values keep their low 32 bits.
    const int64_t stamps[] = {0, 1, 0x7FFF, 0x8000, 0x12345678, 0x1FFFFFFFF, 0x100000000 + 77};
    for (int64_t pts : stamps) {
        MemoryStream ms;
        AppendPackHeader(ms.data);
        AppendPes(ms.data, 0xE0, std::vector<uint8_t>(10, 0x11), pts);
        PadToPieces(ms.data);
        InstalledSource src(ms, true);
        g_state.StartPts = -5;
        InitBitReader();
        EXPECT_EQ(static_cast<uint32_t>(g_state.StartPts), static_cast<uint32_t>(pts)) << pts;
    }
    // Once the start is found, later time stamps are not taken; without any the value stays.
    MemoryStream ms;
    AppendPackHeader(ms.data);
    AppendPes(ms.data, 0xE0, std::vector<uint8_t>(10, 0x11), 500);
    AppendPes(ms.data, 0xE0, std::vector<uint8_t>(3000, 0x11), 900);
    PadToPieces(ms.data);
    InstalledSource src(ms, true);
    InitBitReader();
    EXPECT_EQ(g_state.StartPts, 500);
    g_state.StartFound = 1;
    for (int i = 0; i < 100; ++i) ReadBits(32);
    EXPECT_EQ(g_state.StartPts, 500);
}

// Packet headers, time stamps and payload starts that straddle the end of a 2048-byte
// piece, at every offset.
TEST(Demultiplexer, HeadersAcrossPieceBoundaries) {
    for (int lead = 2000; lead < 2048; ++lead) {
        SCOPED_TRACE(lead);
        MemoryStream ms;
        AppendPes(ms.data, 0xBE, std::vector<uint8_t>(lead - 6, 0xFF));  // padding up to the packet
        AppendPes(ms.data, 0xE0, Bytes({0xA1, 0xA2, 0xA3}), 0x1ABCDEF12);
        AppendPes(ms.data, 0xE0, Bytes({0xA4}), 77);
        PadToPieces(ms.data, 0);
        InstalledSource src(ms, true);
        std::vector<uint8_t> got = DrainStream();
        ASSERT_GE(got.size(), 4u);
        got.resize(4);
        EXPECT_EQ(got, Bytes({0xA1, 0xA2, 0xA3, 0xA4}));
        EXPECT_EQ(static_cast<uint32_t>(g_state.StartPts), 77u);
    }
}

// The trailing partial piece of a region is never read into the stream, and a region
// shorter than one piece yields nothing.
TEST(Demultiplexer, TrailingPartialPieceIsNeverRead) {
    MemoryStream ms;
    ms.data = Pattern(10 * 2048 + 100);
    {
        InstalledSource src(ms, false);
        std::vector<uint8_t> got = DrainStream();
        EXPECT_EQ(got, Pattern(10 * 2048));
        EXPECT_EQ(GetSourcePosition(g_state.Source), 10 * 2048 + 100);
        // Every further fetch meets the end again.
        EXPECT_THROW(FetchStreamByte(), EStopPlaying);
        EXPECT_THROW(FetchStreamByte(), EStopPlaying);
    }
    ms.data = Pattern(2047);
    InstalledSource src(ms, false);
    EXPECT_TRUE(DrainStream().empty());
    EXPECT_THROW(InitBitReader(), EStopPlaying);
}

}  // namespace
