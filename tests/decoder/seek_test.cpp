// Start and seek: the open's first frames, seeks to sector positions resuming at the next
// I-picture, seek to 0 reproducing the open, seeks past the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decode_compare.h"
#include "support/fixture_path.h"

namespace quillon {
namespace {

std::string Fixture(const char* name) { return vexlo::test::FixturePath(std::string("conformance/") + name); }

// Byte offsets of the picture start codes of a bare elementary stream.
std::vector<int64_t> PictureOffsets(const std::vector<uint8_t>& d) {
    std::vector<int64_t> out;
    for (size_t i = 0; i + 3 < d.size(); ++i) {
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1 && d[i + 3] == 0) out.push_back(int64_t(i));
    }
    return out;
}

std::vector<uint8_t> LumaOf(const uint8_t* y) { return std::vector<uint8_t>(y, y + size_t(g_state.Width) * g_state.Height); }

// Frames in display order from the current state: the frame the start emitted, then
// every frame GetMPEG2Frame completes, up to `limit`.
std::vector<std::vector<uint8_t>> Collect(int limit) {
    std::vector<std::vector<uint8_t>> frames;
    TVideoFileInfo info{};
    GetMPEG2FileInfo(&info);
    if (info.FramesOutput == 0 || !g_state.OutputFrame) return frames;
    frames.push_back(LumaOf(g_state.OutputFrame));
    int32_t counter = info.FramesOutput;
    while (int(frames.size()) < limit) {
        uint8_t* out = GetMPEG2Frame();
        if (!out) break;
        GetMPEG2FileInfo(&info);
        if (info.FramesOutput > counter) frames.push_back(LumaOf(out));
        counter = info.FramesOutput;
    }
    return frames;
}

class Seek : public ::testing::Test {
protected:
    void TearDown() override {
        CloseMPEG2File();
        SetMPEG2PixelFormat(PixelFormatRgb24);
    }
};

TEST_F(Seek, SeekToZeroRepeatsTheOpen) {
    const std::string path = Fixture("dvd_like.vob");
    SetMPEG2PixelFormat(PixelFormatLuma);
    ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
    TVideoFileInfo opened{};
    GetMPEG2FileInfo(&opened);
    EXPECT_EQ(opened.FramesOutput, 2);
    auto first = Collect(8);
    ASSERT_EQ(first.size(), 8u);
    // Play on a little, then go back.
    for (int i = 0; i < 3; ++i) GetMPEG2Frame();
    MPEG2Seek(0);
    TVideoFileInfo seeked{};
    GetMPEG2FileInfo(&seeked);
    EXPECT_EQ(seeked.FramesOutput, 2);
    EXPECT_EQ(seeked.StartPts, opened.StartPts);
    EXPECT_EQ(seeked.Position, opened.Position);
    auto again = Collect(8);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(again[i] == first[i]) << "frame " << i;
}

// In an intra-only stream every picture is an I-picture: a seek to any position resumes
// at the first picture whose header starts in the sector holding the position or later,
// and gives exactly the frames of an uninterrupted decode from there on.
TEST_F(Seek, ResumesAtTheFirstIPictureOfTheSector) {
    const std::string path = Fixture("seek_intra.m2v");
    const std::vector<uint8_t> bytes = vexlo::test::ReadBytes(path);
    const std::vector<int64_t> pictures = PictureOffsets(bytes);
    ASSERT_GE(pictures.size(), 8u);

    SetMPEG2PixelFormat(PixelFormatLuma);
    ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
    const auto all = Collect(100);
    // Every picture but the last is output.
    ASSERT_EQ(all.size() + 1, pictures.size());

    const int64_t positions[] = {1, 2047, 2048, 4095, 4096, pictures[3], pictures[3] + 1, pictures[5] - 1,
                                 int64_t(bytes.size()) / 2};
    for (int64_t position : positions) {
        const int64_t sector = position / 2048 * 2048;
        size_t expected = 0;
        while (expected < pictures.size() && pictures[expected] < sector) ++expected;
        if (expected + 2 >= pictures.size()) continue;
        MPEG2Seek(position);
        TVideoFileInfo info{};
        GetMPEG2FileInfo(&info);
        EXPECT_EQ(info.FramesOutput, 2) << "seek " << position;
        EXPECT_GE(info.Position, sector) << "seek " << position;
        auto frames = Collect(3);
        ASSERT_FALSE(frames.empty()) << "seek " << position;
        for (size_t i = 0; i < frames.size() && expected + i < all.size(); ++i) {
            EXPECT_TRUE(frames[i] == all[expected + i]) << "seek " << position << " frame " << i;
        }
    }
}

TEST_F(Seek, SeekPastTheEndStopsAndALaterSeekRecovers) {
    const std::string path = Fixture("ipb.m2v");
    SetMPEG2PixelFormat(PixelFormatLuma);
    ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
    const auto first = Collect(4);
    TVideoFileInfo info{};
    GetMPEG2FileInfo(&info);
    MPEG2Seek(info.Length + 4096);
    GetMPEG2FileInfo(&info);
    EXPECT_EQ(info.FramesOutput, 0);
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    // Into the last sectors: no I-picture there, so nothing starts.
    MPEG2Seek(info.Length - 100);
    GetMPEG2FileInfo(&info);
    EXPECT_EQ(info.FramesOutput, 0);
    MPEG2Seek(0);
    auto again = Collect(4);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(again[i] == first[i]) << "frame " << i;
}

TEST_F(Seek, SkipDecodesWithoutOutputAndKeepsThePixelFormat) {
    const std::string path = Fixture("ipb.m2v");
    SetMPEG2PixelFormat(PixelFormatLuma);
    ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
    const auto all = Collect(100);
    MPEG2Seek(0);
    SkipMPEG2Frames(3);  // B, B, P: the frames of display order 1 to 3 are emitted unseen
    TVideoFileInfo info{};
    GetMPEG2FileInfo(&info);
    EXPECT_EQ(info.FramesOutput, 5);
    uint8_t* out = GetMPEG2Frame();  // next in display order: frame 4
    ASSERT_NE(out, nullptr);
    ASSERT_GT(all.size(), 4u);
    EXPECT_TRUE(LumaOf(out) == all[4]);
}

}  // namespace
}  // namespace quillon
