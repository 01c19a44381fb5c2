/*
 * Checks WriteRawData, which copies bytes from a ByteSource into a file. The copy starts at the
 * source's current position, -1 copies to the end, and the position is restored afterwards. An
 * existing target is truncated. The source file itself, even reached through a hard link,
 * directories, devices, unreachable paths and null arguments are refused with 0, and a failing
 * write also returns 0. WriteDataToFile with no open stream creates nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "byte_source.h"
#include "quillon.h"
#include "test_files.h"

using namespace quillon;
using namespace quillon_test;

namespace {

class RawCopy : public ::testing::Test {
protected:
    static constexpr int64_t kSize = 300000;
    // Each test gets its own TempDir and a fresh source file of kSize pattern bytes.
    void SetUp() override {
        src_ = dir_.File("src.bin");
        WriteBytes(src_, Pattern(kSize));
    }
    TempDir dir_;
    std::string src_;
};

TEST_F(RawCopy, CopiesFromThePositionAndRestoresIt) {
    struct Case {
        int64_t start, seekTo, count, expect;
    };
    // start is the window offset given to CreateFileSource and seekTo a position inside that
    // window; a count past the end is cut short, e.g. {777, 5000, -1} copies 300000 - 777 - 5000 =
    // 294223 bytes.
    const Case cases[] = {
        {0, 0, 0, 0},
        {0, 0, 100000, 100000},
        {0, 1234, 100000, 100000},
        {0, 0, -1, kSize},
        {777, 5000, -1, kSize - 777 - 5000},
        {0, kSize - 10, 100000, 10},
        {0, kSize, -1, 0},
        {4096, 65536, 65536 * 2 + 3, 65536 * 2 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "/" + std::to_string(c.seekTo) + "/" + std::to_string(c.count));
        ByteSource* s = CreateFileSource(src_.c_str(), c.start, -1);
        ASSERT_NE(s, nullptr);
        SeekSource(s, c.seekTo, 0);
        std::string out = dir_.File("out.bin");
        EXPECT_EQ(WriteRawData(s, out.c_str(), c.count), c.expect);
        // The copy must hold the pattern from absolute file offset start + seekTo.
        EXPECT_EQ(ReadBytes(out), Pattern(c.expect, c.start + c.seekTo));
        EXPECT_EQ(GetSourcePosition(s), c.seekTo);
        // The source reads on exactly where it was.
        uint8_t b[16];
        uint32_t n = ReadSourceBytes(s, b, 16);
        EXPECT_EQ(std::vector<uint8_t>(b, b + n), Pattern(n, c.start + c.seekTo));
        ReleaseSource(s);
    }
}

TEST_F(RawCopy, ExistingTargetIsTruncated) {
    std::string out = dir_.File("out.bin");
    // A 500000-byte target must shrink to the 10 bytes copied.
    WriteBytes(out, Pattern(500000, 99));
    ByteSource* s = CreateFileSource(src_.c_str(), 0, -1);
    EXPECT_EQ(WriteRawData(s, out.c_str(), 10), 10);
    EXPECT_EQ(ReadBytes(out), Pattern(10));
    ReleaseSource(s);
}

TEST_F(RawCopy, RefusesTheSourceItselfAndDevices) {
    ByteSource* s = CreateFileSource(src_.c_str(), 0, -1);
    EXPECT_EQ(WriteRawData(s, src_.c_str(), -1), 0);
    // A hard link names the same file under another path, so the refusal cannot rest on comparing
    // path strings.
    std::string link = dir_.File("hardlink.bin");
    ASSERT_EQ(::link(src_.c_str(), link.c_str()), 0);
    EXPECT_EQ(WriteRawData(s, link.c_str(), -1), 0);
    EXPECT_EQ(ReadBytes(src_), Pattern(kSize));  // untouched
    struct stat st {};
    // Runs only where /dev/loop0 exists as a block device.
    if (stat("/dev/loop0", &st) == 0 && S_ISBLK(st.st_mode)) {
        EXPECT_EQ(WriteRawData(s, "/dev/loop0", 10), 0);
    }
    EXPECT_EQ(WriteRawData(s, dir_.Path().c_str(), 10), 0);
    EXPECT_EQ(WriteRawData(s, dir_.File("no/such/dir.bin").c_str(), 10), 0);
    EXPECT_EQ(WriteRawData(s, nullptr, 10), 0);
    EXPECT_EQ(WriteRawData(nullptr, dir_.File("x").c_str(), 10), 0);
    // Refused calls must not leave a file behind.
    EXPECT_FALSE(FileExists(dir_.File("x")));
    ReleaseSource(s);
}

TEST_F(RawCopy, FullDeviceStopsAtTheFirstFailedWrite) {
    struct stat st {};
    if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
    ByteSource* s = CreateFileSource(src_.c_str(), 0, -1);
    // Writing to /dev/full fails at once; the call returns 0 and leaves the source at position 0.
    EXPECT_EQ(WriteRawData(s, "/dev/full", -1), 0);
    EXPECT_EQ(GetSourcePosition(s), 0);
    ReleaseSource(s);
}

TEST(RawCopyExport, NoSourceCreatesNothing) {
    TempDir dir;
    // With no stream open, WriteDataToFile returns 0 and does not create the target.
    CloseMPEG2File();
    std::string out = dir.File("out.bin");
    EXPECT_EQ(WriteDataToFile(out.c_str(), -1), 0);
    EXPECT_FALSE(FileExists(out));
}

}  // namespace
