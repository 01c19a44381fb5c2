// The exports as the unit-test program sees them (linked in, one global context).
#include "quillon.h"

#include <gtest/gtest.h>

#include <string>

#include "decoder_state.h"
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
    const std::string vob = std::string(VEXLO_FIXTURE_DIR) + "/mpeg2/dvd_pal.vob";
    if (!FileExists(vob)) GTEST_SKIP() << "fixture missing: " << vob;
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

TEST(Exports, PixelFormatAndScaleFlagAreStored) {
    SetMPEG2PixelFormat(2);
    EXPECT_EQ(g_state.PixelFormat, 2);
    SetMPEG2PixelFormat(1);
    SetRGBScaleFlag(7);
    EXPECT_EQ(g_state.Coefficients.YGain, 9539);
    EXPECT_EQ(g_state.Coefficients.YOffset, 16);
    SetRGBScaleFlag(0);
    EXPECT_EQ(g_state.Coefficients.YGain, 8192);
    EXPECT_EQ(g_state.Coefficients.CrToR, 11485);
}

}  // namespace
