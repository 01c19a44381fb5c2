// The exports as the unit-test program sees them (linked in, one global context).
#include "quillon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decoder_state.h"
#include "support/fixture_path.h"
#include "test_files.h"

using namespace quillon;
using namespace quillon_test;

namespace {

uint32_t EmptyRead(int64_t, char*, uint32_t, uintptr_t) { return 0; }

// With no usable stream all four fields are 0, whatever they held.
void ExpectZeroFileInfo() {
    TVideoFileInfo fi{1, 2, 3, 4};
    GetMPEG2FileInfo(&fi);
    EXPECT_EQ(fi.Length, 0);
    EXPECT_EQ(fi.Position, 0);
    EXPECT_EQ(fi.FramesOutput, 0);
    EXPECT_EQ(fi.StartPts, 0);
}

TEST(Exports, NothingOpenGivesTheDocumentedNothing) {
    CloseMPEG2File();
    ExpectZeroFileInfo();
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    SkipMPEG2Frames(5);
    SkipMPEG2Frames(-1);
    MPEG2Seek(4096);
    MPEG2Seek(-5);
    GetMPEG2FileInfo(nullptr);
    GetMPEG2FrameInfo(nullptr);
    CloseMPEG2File();
    EXPECT_EQ(g_state.PixelFormat, PixelFormatRgb24);
}

TEST(Exports, HostileOpensFail) {
    TempDir dir;
    std::string path = dir.File("data.bin");
    WriteBytes(path, Pattern(10000));
    EXPECT_EQ(OpenMPEG2File(nullptr, 0, -1), 0);
    EXPECT_EQ(OpenMPEG2File(dir.File("missing").c_str(), 0, -1), 0);
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    EXPECT_EQ(OpenMPEG2File(path.c_str(), -1, -1), 0);
    EXPECT_EQ(OpenMPEG2File(path.c_str(), 10001, -1), 0);  // starts beyond the end
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    EXPECT_EQ(OpenMPEG2File(path.c_str(), 10000, -1), 0);  // empty region
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    EXPECT_EQ(OpenMPEG2File(path.c_str(), 0, 0), 0);
    EXPECT_EQ(OpenMPEG2Stream(nullptr, 1, -1, 0), 0);
    EXPECT_EQ(OpenMPEG2Stream(&EmptyRead, 0, 0, 0), 0);
    EXPECT_EQ(OpenMPEG2Disk(200, 0, -1), 0);  // no such drive
    CloseMPEG2File();
}

// An open of an empty region returns 0 and leaves nothing of the stream before it.
TEST(Exports, EmptyRegionAfterAStreamGivesZeroInfo) {
    const std::string vob = vexlo::test::FixturePath("mpeg2/dvd_pal.vob");
    ASSERT_EQ(OpenMPEG2File(vob.c_str(), 0, -1), 1);
    TVideoFileInfo fi{};
    GetMPEG2FileInfo(&fi);
    ASSERT_EQ(fi.FramesOutput, 2);
    ASSERT_NE(fi.StartPts, 0);
    ASSERT_GT(fi.Position, 0);
    const int64_t size = fi.Length;
    EXPECT_EQ(OpenMPEG2File(vob.c_str(), size, -1), 0);
    ExpectZeroFileInfo();
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    CloseMPEG2File();
}

TEST(Exports, OpenOfDataWithoutVideoGivesNoFrames) {
    TempDir dir;
    std::string path = dir.File("data.bin");
    WriteBytes(path, Pattern(20000));
    ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
    TVideoFileInfo fi{};
    GetMPEG2FileInfo(&fi);
    EXPECT_EQ(fi.Length, 20000);
    EXPECT_EQ(fi.FramesOutput, 0);
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    SkipMPEG2Frames(3);
    MPEG2Seek(1 << 30);
    EXPECT_EQ(GetMPEG2Frame(), nullptr);
    EXPECT_EQ(g_state.Mode, ModePlaying);
    // The raw copy starts where the demultiplexer has read to.
    GetMPEG2FileInfo(&fi);
    std::string out = dir.File("copy.bin");
    EXPECT_EQ(WriteDataToFile(out.c_str(), -1), fi.Length - fi.Position);
    CloseMPEG2File();
    GetMPEG2FileInfo(&fi);
    EXPECT_EQ(fi.Length, 0);
}

// The first frame of a stream opened afresh, in the pixel format and with the scale flag given
// (empty when none comes).
std::vector<uint8_t> FirstFrame(const std::string& path, int32_t format, int32_t scaleFlag) {
    SetMPEG2PixelFormat(format);
    SetRGBScaleFlag(scaleFlag);
    std::vector<uint8_t> bytes;
    if (OpenMPEG2File(path.c_str(), 0, -1) != 1) return bytes;
    TVideoFrameInfo info{};
    GetMPEG2FrameInfo(&info);
    const size_t plane = size_t(info.Width) * size_t(info.Height);
    const size_t size = format == PixelFormatLuma ? plane : 3 * plane;
    for (int i = 0; i < 8 && bytes.empty(); ++i)
        if (const uint8_t* frame = GetMPEG2Frame()) bytes.assign(frame, frame + size);
    CloseMPEG2File();
    return bytes;
}

// The frame in each pixel format, and in RGB with each scale flag, against the textbook
// colour formulas (ITU-R BT.601, full range and studio range) applied to the decoded Y, Cb, Cr.
TEST(Exports, PixelFormatAndScaleFlagChooseTheFrame) {
    const std::string vob = vexlo::test::FixturePath("mpeg2/dvd_pal.vob");
    const int w = 720, h = 576;
    const size_t plane = size_t(w) * h;
    const std::vector<uint8_t> planar = FirstFrame(vob, PixelFormatPlanar, 0);
    ASSERT_EQ(planar.size(), 3 * plane);
    const std::vector<uint8_t> luma = FirstFrame(vob, PixelFormatLuma, 0);
    ASSERT_EQ(luma.size(), plane);
    EXPECT_TRUE(std::equal(luma.begin(), luma.end(), planar.begin()));
    EXPECT_TRUE(FirstFrame(vob, 9, 0).empty());
    EXPECT_TRUE(FirstFrame(vob, PixelFormatNone, 0).empty());

    struct Model {
        int32_t flag;
        double gain, offset, crToR, cbToG, crToG, cbToB;
    };
    const Model full{0, 1.0, 0, 1.402, -0.344136, -0.714136, 1.772};
    const Model studio{7, 255.0 / 219, 16, 1.596, -0.391762, -0.812968, 2.017232};
    const std::vector<uint8_t> plain = FirstFrame(vob, PixelFormatRgb24, 0);
    EXPECT_EQ(FirstFrame(vob, PixelFormatRgb24, 1), FirstFrame(vob, PixelFormatRgb24, 7));
    for (const Model& m : {full, studio}) {
        SCOPED_TRACE("scale flag " + std::to_string(m.flag));
        const std::vector<uint8_t> rgb = m.flag ? FirstFrame(vob, PixelFormatRgb24, m.flag) : plain;
        ASSERT_EQ(rgb.size(), 3 * plane);
        int off = 0;
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(row) * w + x;
                const double y = m.gain * (planar[i] - m.offset);
                const double cb = planar[plane + i] - 128.0, cr = planar[2 * plane + i] - 128.0;
                const double want[3] = {y + m.cbToB * cb, y + m.cbToG * cb + m.crToG * cr, y + m.crToR * cr};
                const uint8_t* px = &rgb[(size_t(h - 1 - row) * w + x) * 3];  // B, G, R; bottom row first
                for (int c = 0; c < 3; ++c) off += std::abs(px[c] - std::clamp(want[c], 0.0, 255.0)) > 1.0;
            }
        EXPECT_EQ(off, 0);
    }
    SetMPEG2PixelFormat(PixelFormatRgb24);
    SetRGBScaleFlag(0);
}

}  // namespace
