// The demultiplexer and header parser on ffmpeg-made streams, checked against ffmpeg's own
// stream copy and ffprobe.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "quillon.h"
#include "support/fixture_path.h"
#include "support/test_seed.h"
#include "support/tool_runner.h"
#include "stream_builder.h"
#include "test_files.h"

using namespace quillon;
using namespace quillon_test;

namespace {

std::string Fixture(const std::string& name) { return vexlo::test::FixturePath("mpeg2/" + name); }

// The demultiplexed stream of a whole file read through a file source.
std::vector<uint8_t> DemultiplexFile(const std::string& path, bool programStream) {
    // Installs a file source over the whole file as the global source, clears StartFound so the
    // start is searched afresh, and drains stream bytes until EStopPlaying. The global pointer is
    // cleared before ReleaseSource, so the global context never points at a released source.
    ByteSource* s = CreateFileSource(path.c_str(), 0, -1);
    g_state.Source = s;
    g_state.ProgramStream = programStream;
    g_state.StartFound = 0;
    std::vector<uint8_t> out = DrainStream();
    g_state.Source = nullptr;
    g_state.ProgramStream = false;
    ReleaseSource(s);
    return out;
}

// Each program stream's demultiplexed video bytes must equal the stream-copied elementary file.
// The size is compared first, so a length mismatch is reported apart from a content mismatch.
TEST(StreamFixtures, DemultiplexedBytesEqualFfmpegStreamCopy) {
    for (const char* name : {"dvd_pal", "vob_mp2"}) {
        SCOPED_TRACE(name);
        std::string vob = Fixture(std::string(name) + ".vob");
        std::string oracle = Fixture(std::string(name) + ".video.m2v");
        std::vector<uint8_t> got = DemultiplexFile(vob, true);
        std::vector<uint8_t> expect = ReadBytes(oracle);
        ASSERT_FALSE(expect.empty());
        EXPECT_EQ(got.size(), expect.size());
        EXPECT_TRUE(got == expect);
    }
}

TEST(StreamFixtures, ElementaryStreamIsReadByteForByte) {
    std::string es = Fixture("elementary.m2v");
    std::vector<uint8_t> file = ReadBytes(es);
    std::vector<uint8_t> got = DemultiplexFile(es, false);
    // Only whole 2048-byte pieces of a bare elementary stream come out. For example, a 10000-byte
    // file yields 10000 / 2048 * 2048 = 8192 bytes, and these must match the file's first 8192
    // bytes.
    ASSERT_EQ(got.size(), file.size() / 2048 * 2048);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin()));
}

// Whatever the sizes of the client's deliveries, the cached callback source gives the same
// stream.
TEST(StreamFixtures, CallbackChunkingDoesNotChangeTheStream) {
    std::string vob = Fixture("vob_mp2.vob");
    std::vector<uint8_t> reference = DemultiplexFile(vob, true);
    MemoryStream ms;
    ms.data = ReadBytes(vob);
    // Chunk sizes cover one- and three-byte deliveries, sizes either side of the 2048-byte piece,
    // and deliveries larger than a piece. Each iteration builds a fresh InstalledSource, whose
    // destructor restores the global state before the next size.
    for (uint32_t chunk : {1u, 3u, 187u, 2047u, 2048u, 2049u, 9999u, 65536u}) {
        SCOPED_TRACE(chunk);
        ms.maxPerCall = chunk;
        InstalledSource src(ms, true);
        std::vector<uint8_t> got = DrainStream();
        EXPECT_TRUE(got == reference) << got.size() << " vs " << reference.size();
    }
}

struct ProbeInfo {
    int width = 0, height = 0;
    double rate = 0;
    std::string pixFmt;
    int64_t firstPts = -1;
};

// Parses ffprobe's key=value lines. For example, r_frame_rate "25/1" becomes 25.0. A second
// ffprobe call for the first packet's pts runs only when withPts is set; an output starting with
// 'N' (N/A) leaves firstPts at -1.
ProbeInfo Probe(const std::string& path, bool withPts) {
    ProbeInfo info;
    std::string out = vexlo::test::RunTool("ffprobe -v error -select_streams v:0 -show_entries "
                                 "stream=width,height,r_frame_rate,pix_fmt -of default=nw=1 '" + path + "'").output;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "width") info.width = std::stoi(value);
        if (key == "height") info.height = std::stoi(value);
        if (key == "pix_fmt") info.pixFmt = value;
        if (key == "r_frame_rate") {
            auto slash = value.find('/');
            info.rate = std::stod(value.substr(0, slash)) / std::stod(value.substr(slash + 1));
        }
    }
    if (!withPts) return info;
    std::string pts = vexlo::test::RunTool("ffprobe -v error -select_streams v:0 -show_entries packet=pts -read_intervals "
                                 "%+#1 -of csv=p=0 '" + path + "'").output;
    if (!pts.empty() && pts[0] != 'N') info.firstPts = std::stoll(pts);
    return info;
}

TEST(StreamFixtures, OpenReportsWhatFfprobeSees) {
    struct Case {
        const char* name;
        bool programStream;
        int chroma;
    };
    const Case cases[] = {
        {"dvd_pal.vob", true, 1},       {"vob_mp2.vob", true, 1},       {"elementary.m2v", false, 1},
        {"features.m2v", false, 1},     {"chroma422_15fps.m2v", false, 2}, {"hd1080i.m2v", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Fixture(c.name);
        ProbeInfo p = Probe(path, c.programStream);
        ASSERT_GT(p.width, 0);
        ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
        TVideoFrameInfo fi{};
        GetMPEG2FrameInfo(&fi);
        // Reported dimensions are rounded up to whole macroblocks. For example, a 1080-line stream
        // must report (1080 + 15) / 16 * 16 = 1088.
        EXPECT_EQ(fi.Width, (p.width + 15) / 16 * 16);
        EXPECT_EQ(fi.Height, (p.height + 15) / 16 * 16);
        EXPECT_NEAR(fi.FrameRate, p.rate, 1e-9);
        // chroma_format 2 is 4:2:2 and 1 is 4:2:0, matching the pix_fmt that ffprobe is expected
        // to give.
        EXPECT_EQ(g_state.chroma_format, c.chroma);
        EXPECT_EQ(p.pixFmt, c.chroma == 2 ? "yuv422p" : "yuv420p");
        EXPECT_EQ(g_state.ProgramStream, c.programStream);
        EXPECT_TRUE(g_state.Initialised);
        TVideoFileInfo info{};
        GetMPEG2FileInfo(&info);
        EXPECT_EQ(info.Length, static_cast<int64_t>(ReadBytes(path).size()));
        if (c.programStream) {
            ASSERT_GE(p.firstPts, 0);
            // Only the low 32 bits of the two start timestamps are compared.
            EXPECT_EQ(static_cast<uint32_t>(info.StartPts), static_cast<uint32_t>(p.firstPts));
        }
        // Closing at the end of each case leaves the global context free for the next open.
        CloseMPEG2File();
    }
}

TEST(StreamFixtures, FeatureStreamHeaders) {
    std::string path = Fixture("features.m2v");
    ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
    // The open decodes the first I-picture and the next non-B picture; the header holds
    // the latter's picture coding extension.
    const HeaderState& h = g_state.Header;
    EXPECT_NE(h.picture_coding_type, 3);
    EXPECT_EQ(h.alternate_scan, 1);
    EXPECT_EQ(h.q_scale_type, 1);
    EXPECT_EQ(h.intra_vlc_format, 1);
    EXPECT_EQ(h.intra_dc_precision, 2);  // 10 bits
    CloseMPEG2File();
}

// Truncated and corrupted program streams end in faults or the end of data, never a crash.
TEST(StreamFixtures, DamagedStreamsEndCleanly) {
    std::string vob = Fixture("dvd_pal.vob");
    std::vector<uint8_t> original = ReadBytes(vob);
    // At most 160 KiB of the file is used in each round.
    original.resize(std::min<size_t>(original.size(), 160 * 1024));
    const uint32_t seed = vexlo::test::TestSeed();
    // The seed is put in the trace, so a failing round can be rerun with the same damage.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    MemoryStream ms;
    for (int round = 0; round < 24; ++round) {
        ms.data = original;
        // Rounds cycle in threes. Round % 3 == 0 truncates to a random length below the full size
        // and then flips 400 bytes, 1 flips 40 bytes, and 2 flips 400 bytes without truncation. A
        // truncation to zero bytes leaves an empty stream, and the flip loop guards against that.
        if (round % 3 == 0) ms.data.resize(rng() % ms.data.size());
        int flips = round % 3 == 1 ? 40 : 400;
        for (int i = 0; i < flips && !ms.data.empty(); ++i) {
            size_t at = rng() % ms.data.size();
            // About a quarter of overwritten bytes become 0x00 and a further share 0x01, the bytes
            // of start code prefixes. This makes false start codes likely.
            ms.data[at] = static_cast<uint8_t>(rng() % 4 == 0 ? 0x00 : rng() % 4 == 1 ? 0x01 : rng());
        }
        // The open's result is not checked. The frame fetches, seek, skip and close run whether
        // the open succeeded or not, and the test only requires that none of them crash.
        OpenMPEG2Stream(&MemoryStream::Read, 1, static_cast<int64_t>(ms.data.size()), reinterpret_cast<uintptr_t>(&ms));
        for (int i = 0; i < 8; ++i) GetMPEG2Frame();
        // The seek target lies anywhere from 0 up to and including the data size. For an empty
        // stream it is always 0.
        MPEG2Seek(static_cast<int64_t>(rng() % (ms.data.size() + 1)));
        SkipMPEG2Frames(4);
        GetMPEG2Frame();
        CloseMPEG2File();
    }
}

}  // namespace
