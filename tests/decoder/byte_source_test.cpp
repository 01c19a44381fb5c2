/*
 * Tests the byte sources: file regions, callback sources with and without a read-ahead cache, and
 * drive sources whose device path comes from an environment variable. Each test creates a source,
 * reads with ReadSourceBytes, moves with SeekSource and compares against Pattern, where position p
 * of a region starting at start must equal file byte start + p. Every successful create is paired
 * with ReleaseSource, which also accepts nullptr. Tests that need O_DIRECT, /dev/shm or root skip
 * rather than fail.
 */
#include "byte_source.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <vector>

#include "support/loop_device.h"
#include "test_files.h"

using namespace quillon;
using namespace quillon_test;

namespace {

// Reads until a call returns fewer than chunk bytes, keeping only the n bytes each call returned,
// so the first short read ends the loop. For example, 37000 bytes in 2048-byte chunks give 18 full
// reads and then one of 136. A length that is an exact multiple of chunk ends on a read of 0.
std::vector<uint8_t> ReadAll(ByteSource* s, uint32_t chunk) {
    std::vector<uint8_t> out, buf(chunk);
    for (;;) {
        uint32_t n = ReadSourceBytes(s, buf.data(), chunk);
        out.insert(out.end(), buf.begin(), buf.begin() + n);
        if (n < chunk) break;
    }
    return out;
}

// The file is 31497 bytes, a multiple of neither 2048 nor 4096, so the last block is partial.
class FileSource : public PatternFileTest<5 * 2048 * 3 + 777> {};  // unaligned end

struct RegionCase {
    int64_t start, length;  // length -1: to the end
    uint32_t chunk;
};

TEST_F(FileSource, RegionsGiveExactlyTheFileBytes) {
    // The cases cover chunks of 1 and chunks larger than the region, a zero-length region, a start
    // 5 bytes before the end, and a region that runs 5000 bytes past the file.
    const RegionCase cases[] = {
        {0, -1, 2048},      {0, -1, 1},          {5000, 10000, 2048}, {5000, 10000, 333},
        {2048, 4096, 4096}, {4095, -1, 65536},   {1, 1, 7},           {kFileSize - 5, -1, 2048},
        {0, 2048 * 3, 100}, {6143, 2050, 2049},  {100, 0, 10},        {0, kFileSize + 5000, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + " length " + std::to_string(c.length) +
                     " chunk " + std::to_string(c.chunk));
        ByteSource* s = CreateFileSource(path_.c_str(), c.start, c.length);
        ASSERT_NE(s, nullptr);
        // The reported length is the requested length even when it runs past the file, while reads
        // stop at the file end. For {0, kFileSize + 5000}, the length reads 36497 but only 31497
        // bytes arrive, and the position stops at 31497.
        int64_t expectLength = c.length < 0 ? kFileSize - c.start : c.length;
        EXPECT_EQ(GetSourceLength(s), expectLength);
        EXPECT_EQ(GetSourcePosition(s), 0);
        int64_t available = std::min(expectLength, kFileSize - c.start);
        std::vector<uint8_t> got = ReadAll(s, c.chunk);
        EXPECT_EQ(got, Pattern(available, c.start));
        EXPECT_EQ(GetSourcePosition(s), available);
        ReleaseSource(s);
    }
}

TEST_F(FileSource, SeeksLandOnTheRightBytes) {
    ByteSource* s = CreateFileSource(path_.c_str(), 5000, 20000);
    ASSERT_NE(s, nullptr);
    // 4096 - 5000 + 8192 = 7288, which is file offset 12288, a 2048 boundary. Other targets sit on
    // either side of 2048, on the last byte, and on a backward move from 12345 to 3.
    const int64_t targets[] = {0, 1, 2047, 2048, 4096 - 5000 + 8192, 19999, 12345, 3};
    for (int64_t t : targets) {
        SCOPED_TRACE(t);
        EXPECT_EQ(SeekSource(s, t, 0), t);
        uint8_t b[64];
        uint32_t n = ReadSourceBytes(s, b, 64);
        // Near the region end the read is shortened: at 19999 only 1 byte comes back.
        EXPECT_EQ(n, std::min<int64_t>(64, 20000 - t));
        EXPECT_EQ(std::vector<uint8_t>(b, b + n), Pattern(n, 5000 + t));
    }
    // Relative and from-the-end seeks; the same position again changes nothing.
    EXPECT_EQ(SeekSource(s, 100, 0), 100);
    // Whence follows lseek: 0 is absolute, 1 is from the current position, 2 is from the region
    // end.
    EXPECT_EQ(SeekSource(s, 50, 1), 150);
    EXPECT_EQ(SeekSource(s, 0, 1), 150);
    EXPECT_EQ(SeekSource(s, -10, 2), 19990);
    // An unrecognised whence leaves the position where it was and returns it.
    EXPECT_EQ(SeekSource(s, 5, 9), 19990);  // unknown whence
    uint8_t b[4];
    ASSERT_EQ(ReadSourceBytes(s, b, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 4), Pattern(4, 5000 + 19990));
    // Past the end lands on the end; before the start on the start.
    EXPECT_EQ(SeekSource(s, 1 << 30, 0), 20000);
    EXPECT_EQ(ReadSourceBytes(s, b, 4), 0u);
    EXPECT_EQ(SeekSource(s, -5, 0), 0);
    ASSERT_EQ(ReadSourceBytes(s, b, 1), 1u);
    EXPECT_EQ(b[0], PatternByte(5000));
    ReleaseSource(s);
}

// A null path, a negative start, a start past the file end, a missing file and a directory each
// make creation return nullptr.
TEST_F(FileSource, HostileRegionsAreRefused) {
    EXPECT_EQ(CreateFileSource(nullptr, 0, -1), nullptr);
    EXPECT_EQ(CreateFileSource(path_.c_str(), -1, -1), nullptr);
    EXPECT_EQ(CreateFileSource(path_.c_str(), kFileSize + 1, -1), nullptr);
    EXPECT_EQ(CreateFileSource(path_.c_str(), kFileSize + 1, 100), nullptr);
    EXPECT_EQ(CreateFileSource(dir_.File("missing").c_str(), 0, -1), nullptr);
    EXPECT_EQ(CreateFileSource(dir_.Path().c_str(), 0, -1), nullptr);  // a folder
    // A region starting exactly at the end is empty but valid.
    ByteSource* s = CreateFileSource(path_.c_str(), kFileSize, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetSourceLength(s), 0);
    uint8_t b[8];
    EXPECT_EQ(ReadSourceBytes(s, b, 8), 0u);
    ReleaseSource(s);
    ReleaseSource(nullptr);
}

// The buffered fallback delivers the same bytes, so only the source can tell which way
// it read.
TEST_F(FileSource, ReadsUnbufferedWhereTheFileSystemAllows) {
    // AcceptsDirectReads decides whether the test folder's file system takes O_DIRECT. If it does
    // not, the test skips.
    if (!AcceptsDirectReads(path_)) GTEST_SKIP() << "the test folder refuses O_DIRECT";
    // Most starts and chunk sizes are not multiples of 2048, so reads begin and end inside blocks.
    const RegionCase cases[] = {{0, -1, 2048},   {5000, 10000, 333}, {4095, -1, 65536}, {6143, 2050, 1},
                                {2048, 4096, 7}, {1, -1, 4096},      {12288, -1, 100},  {777, 3000, 2049}};
    for (const auto& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + " chunk " + std::to_string(c.chunk));
        ByteSource* s = CreateFileSource(path_.c_str(), c.start, c.length);
        ASSERT_NE(s, nullptr);
        const int64_t length = GetSourceLength(s);
        EXPECT_EQ(ReadAll(s, c.chunk), Pattern(length, c.start));
        // Adding 1 keeps the seek target off an even split; a length of 10000 gives 5001.
        const int64_t middle = length / 2 + 1;
        EXPECT_EQ(SeekSource(s, middle, 0), middle);
        uint8_t b[100];
        const uint32_t n = ReadSourceBytes(s, b, 100);
        EXPECT_EQ(std::vector<uint8_t>(b, b + n), Pattern(std::min<int64_t>(100, length - middle), c.start + middle));
        // The bytes alone cannot show which path was used, so the source is asked directly.
        EXPECT_TRUE(SourceReadsDirect(s)) << "fell back to buffered reads";
        ReleaseSource(s);
    }
}

// A FIFO (or anything else that is not a regular file or a block device) is refused at
// once: opening a FIFO for reading would wait for a writer.
TEST(FileSourceKinds, FifoIsRefusedWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The open runs on another thread so that a blocking open shows up as a timeout instead of
    // hanging the whole test binary.
    auto opened = std::async(std::launch::async, [&] { return CreateFileSource(fifo.c_str(), 0, -1); });
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Release the blocked open with a writer so the test can end.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ReleaseSource(opened.get());
        if (writer >= 0) close(writer);
        FAIL() << "opening a FIFO blocked";
    }
    EXPECT_EQ(opened.get(), nullptr);
    // A character device is refused like the FIFO.
    EXPECT_EQ(CreateFileSource("/dev/null", 0, -1), nullptr);  // a character device
}

// Records every callback call and serves a patterned stream of a given size, with an
// optional cap on the bytes delivered per call and an over-delivery fault.
struct FakeStream {
    // Bytes past size are never served: a call at or beyond it returns 0.
    int64_t size = 0;
    // Cap on the bytes one call delivers, used to force short deliveries.
    uint32_t maxPerCall = 0xFFFFFFFF;
    bool claimsMore = false;  // returns more than asked (the excess is not written)
    struct Call {
        int64_t position;
        uint32_t count;
    };
    // Every call in order, so tests can check the positions and counts the source asked for.
    std::vector<Call> calls = {};

    // The user value carries the FakeStream pointer. The call writes n = min(count, maxPerCall,
    // size - position) pattern bytes. It returns n, or count + 1000 when claimsMore is set.
    static uint32_t Read(int64_t position, char* buffer, uint32_t count, uintptr_t user) {
        auto* self = reinterpret_cast<FakeStream*>(user);
        self->calls.push_back({position, count});
        if (position >= self->size) return 0;
        int64_t n = std::min<int64_t>({count, self->maxPerCall, self->size - position});
        for (int64_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(PatternByte(position + i));
        return self->claimsMore ? count + 1000 : static_cast<uint32_t>(n);
    }
};

// A cache argument of 0 makes the source uncached, and a length of -1 makes it report
// 0x6FFFFFFFFFFFFFFF. A read must reach the callback as exactly one call with the same position
// and count.
TEST(CallbackSource, UncachedForwardsEachReadOnce) {
    FakeStream fs{.size = 100000};
    ByteSource* s = CreateCallbackSource(&FakeStream::Read, 0, -1, reinterpret_cast<uintptr_t>(&fs));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetSourceLength(s), 0x6FFFFFFFFFFFFFFF);
    SeekSource(s, 4096, 0);
    std::vector<uint8_t> b(2048);
    ASSERT_EQ(ReadSourceBytes(s, b.data(), 2048), 2048u);
    ASSERT_EQ(fs.calls.size(), 1u);
    EXPECT_EQ(fs.calls[0].position, 4096);
    EXPECT_EQ(fs.calls[0].count, 2048u);
    EXPECT_EQ(b, Pattern(2048, 4096));
    ReleaseSource(s);
}

// Uncached, a 700-byte delivery is passed straight back, and the position advances by 700 with no
// second call.
TEST(CallbackSource, UncachedShortReadIsReturnedAsIs) {
    FakeStream fs{.size = 100000, .maxPerCall = 700};
    ByteSource* s = CreateCallbackSource(&FakeStream::Read, 0, 100000, reinterpret_cast<uintptr_t>(&fs));
    std::vector<uint8_t> b(2048);
    EXPECT_EQ(ReadSourceBytes(s, b.data(), 2048), 700u);
    EXPECT_EQ(GetSourcePosition(s), 700);
    ReleaseSource(s);
}

// The callback claims 3048 bytes for a 2048-byte request. Both cached and uncached sources must
// report only 2048 and advance by that much.
TEST(CallbackSource, OverDeliveryIsClamped) {
    for (int cache : {0, 1}) {
        FakeStream fs{.size = 1 << 20, .claimsMore = true};
        ByteSource* s = CreateCallbackSource(&FakeStream::Read, cache, -1, reinterpret_cast<uintptr_t>(&fs));
        std::vector<uint8_t> b(4096);
        EXPECT_EQ(ReadSourceBytes(s, b.data(), 2048), 2048u) << "cache " << cache;
        EXPECT_EQ(GetSourcePosition(s), 2048);
        ReleaseSource(s);
    }
}

// The second read lies 1 MiB + 4096 past the start. With the cache the source reads the whole gap
// in order instead of jumping.
TEST(CallbackSource, CacheReadsForwardOnlyAndServesBackwardMoves) {
    FakeStream fs{.size = 4 << 20};
    ByteSource* s = CreateCallbackSource(&FakeStream::Read, 1, -1, reinterpret_cast<uintptr_t>(&fs));
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> b(2048);
    ASSERT_EQ(ReadSourceBytes(s, b.data(), 2048), 2048u);
    SeekSource(s, 1052672, 0);
    ASSERT_EQ(ReadSourceBytes(s, b.data(), 2048), 2048u);
    EXPECT_EQ(b, Pattern(2048, 1052672));
    // Every byte from 0 to the end of the second read asked for once, in order.
    int64_t expect = 0;
    for (const auto& c : fs.calls) {
        EXPECT_EQ(c.position, expect);
        expect += c.count;
    }
    // The calls cover 0 up to 1054720. 1054720 - 6144 = 1048576, which matches the ring start
    // given below.
    EXPECT_EQ(expect, 1052672 + 2048);
    // The ring now starts at 6144: a read at 8192 needs no call.
    size_t callsBefore = fs.calls.size();
    SeekSource(s, 8192, 0);
    ASSERT_EQ(ReadSourceBytes(s, b.data(), 2048), 2048u);
    EXPECT_EQ(b, Pattern(2048, 8192));
    EXPECT_EQ(fs.calls.size(), callsBefore);
    // A read at 6143 lies before the ring: it restarts there.
    SeekSource(s, 6143, 0);
    ASSERT_EQ(ReadSourceBytes(s, b.data(), 2048), 2048u);
    EXPECT_EQ(b, Pattern(2048, 6143));
    // The first new call starts at the requested position, not at a block or ring boundary.
    ASSERT_GT(fs.calls.size(), callsBefore);
    EXPECT_EQ(fs.calls[callsBefore].position, 6143);
    // A read at 0 empties the ring and calls from 0.
    callsBefore = fs.calls.size();
    SeekSource(s, 0, 0);
    ASSERT_EQ(ReadSourceBytes(s, b.data(), 2048), 2048u);
    EXPECT_EQ(b, Pattern(2048));
    EXPECT_EQ(fs.calls[callsBefore].position, 0);
    ReleaseSource(s);
}

// Each callback call gives at most 1000 bytes, and ReadAll stops at the first short read. Getting
// every byte back therefore shows the cache fills each 2048-byte read from several calls. The last
// read returns the 1234 bytes left after 1536 full chunks.
TEST(CallbackSource, CacheTopsUpShortDeliveriesAndStopsAtTheEnd) {
    const int64_t size = 3 * 1048576 + 1234;
    FakeStream fs{.size = size, .maxPerCall = 1000};
    ByteSource* s = CreateCallbackSource(&FakeStream::Read, 1, -1, reinterpret_cast<uintptr_t>(&fs));
    std::vector<uint8_t> all = ReadAll(s, 2048);
    EXPECT_EQ(all, Pattern(size));
    EXPECT_EQ(GetSourcePosition(s), size);
    // Random backward and forward moves within and beyond the ring.
    const int64_t targets[] = {size - 1048576, size - 10, 5, size - 300000, 2 * 1048576 + 7};
    for (int64_t t : targets) {
        SCOPED_TRACE(t);
        SeekSource(s, t, 0);
        std::vector<uint8_t> b(5000);
        uint32_t n = ReadSourceBytes(s, b.data(), 5000);
        // Only the read at size - 10 is shortened, to 10 bytes.
        EXPECT_EQ(n, std::min<int64_t>(5000, size - t));
        b.resize(n);
        EXPECT_EQ(b, Pattern(n, t));
    }
    ReleaseSource(s);
}

TEST(CallbackSource, RegionLengthLimitsReads) {
    for (int cache : {0, 1}) {
        FakeStream fs{.size = 1 << 20};
        ByteSource* s = CreateCallbackSource(&FakeStream::Read, cache, 3000, reinterpret_cast<uintptr_t>(&fs));
        EXPECT_EQ(ReadAll(s, 2048), Pattern(3000)) << "cache " << cache;
        // No callback call reaches past the region end, in either mode.
        for (const auto& c : fs.calls) EXPECT_LE(c.position + c.count, 3000);
        ReleaseSource(s);
    }
    // A null callback is refused.
    EXPECT_EQ(CreateCallbackSource(nullptr, 1, 100, 0), nullptr);
}

// QUILLON_DRIVE9 names the device for drive 9. Starting at 3000 in a 40000-byte image leaves 37000
// bytes. After unsetenv, the lookup no longer returns the image path.
TEST(DriveSource, EnvironmentNamesTheDevice) {
    TempDir dir;
    std::string path = dir.File("disk.img");
    WriteBytes(path, Pattern(40000));
    setenv("QUILLON_DRIVE9", path.c_str(), 1);
    EXPECT_EQ(DriveDevicePath(9), path);
    ByteSource* s = CreateDriveSource(9, 3000, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetSourceLength(s), 37000);
    EXPECT_EQ(ReadAll(s, 2048), Pattern(37000, 3000));
    ReleaseSource(s);
    unsetenv("QUILLON_DRIVE9");
    EXPECT_NE(DriveDevicePath(9), path);
}

}  // namespace

namespace {

// tmpfs (which refuses O_DIRECT on older kernels, where reads fall back to buffered ones)
// gives every byte either way.
TEST(FileSourceFallback, FileSystemWithoutDirectReads) {
    if (!FileExists("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    // The process id keeps concurrent test runs from sharing the file.
    std::string path = "/dev/shm/quillon_test_" + std::to_string(getpid());
    WriteBytes(path, Pattern(30000));
    ByteSource* s = CreateFileSource(path.c_str(), 3000, -1);
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> got(30000);
    // A single read of 30000 returns only the 27000 bytes of the region, and the vector is cut to
    // that count.
    got.resize(ReadSourceBytes(s, got.data(), 30000));
    EXPECT_EQ(got, Pattern(27000, 3000));
    ReleaseSource(s);
    unlink(path.c_str());
}

// A real block device: a loop device over a patterned image (root only).
TEST(DriveSource, LoopDevice) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    TempDir dir;
    std::string image = dir.File("disk.img");
    const int64_t size = 256 * 1024;
    WriteBytes(image, Pattern(size));
    const vexlo::test::LoopDevice loop(image);
    // When the loop device cannot be attached, the test skips.
    if (!loop.Attached()) GTEST_SKIP() << "losetup does not work here";
    const std::string& device = loop.Path();
    setenv("QUILLON_DRIVE8", device.c_str(), 1);
    ByteSource* s = CreateDriveSource(8, 0, -1);
    // When the source cannot be created, the checks are skipped here. The environment is cleared
    // before the EXPECT_NE checks at the end report the failure.
    if (s != nullptr) {
        EXPECT_EQ(GetSourceLength(s), size);
        std::vector<uint8_t> got(size);
        got.resize(ReadSourceBytes(s, got.data(), size));
        EXPECT_EQ(got, Pattern(size));
        if (AcceptsDirectReads(device)) {
            EXPECT_TRUE(SourceReadsDirect(s)) << "fell back to buffered reads";
        }
        SeekSource(s, 5000, 0);
        uint8_t b[3000];
        ASSERT_EQ(ReadSourceBytes(s, b, 3000), 3000u);
        EXPECT_EQ(std::vector<uint8_t>(b, b + 3000), Pattern(3000, 5000));
        ReleaseSource(s);
    }
    // An odd start and a length shorter than the device, read with a request twice the region's
    // size.
    ByteSource* region = CreateDriveSource(8, 4097, 10000);
    if (region != nullptr) {
        std::vector<uint8_t> got(20000);
        got.resize(ReadSourceBytes(region, got.data(), 20000));
        EXPECT_EQ(got, Pattern(10000, 4097));
        ReleaseSource(region);
    }
    unsetenv("QUILLON_DRIVE8");
    EXPECT_NE(s, nullptr);
    EXPECT_NE(region, nullptr);
}

}  // namespace
