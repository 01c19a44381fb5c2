// File and drive sources read runs of whole units: the read calls and bytes a region costs,
// seeks inside and outside the run held, and random reads and seeks against plain pread of
// the same file or device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "byte_source.h"
#include "support/loop_device.h"
#include "support/read_calls.h"
#include "support/test_seed.h"
#include "test_files.h"

using namespace quillon;
using namespace quillon_test;
using vexlo::test::ReadsDuring;
using vexlo::test::ReadTotals;

namespace {

// The widest unit a source reads in; every run starts and ends on a multiple of it, or on
// one of the 2048-byte sector.
constexpr int64_t kWidestUnit = 4096;

int64_t Down(int64_t x, int64_t unit) { return x / unit * unit; }
int64_t Up(int64_t x, int64_t unit) { return (x + unit - 1) / unit * unit; }

bool CountsReads() { return vexlo::test::ReadSystemCalls() >= 0; }

// Five runs, some sectors and a partial unit at the end.
class FileSourceRuns : public PatternFileTest<5 * kReadRunSize + 5 * 2048 + 777> {};

struct RunCase {
    const char* what;
    int64_t start, length;  // length -1: to the end of the file
    uint32_t chunk;
};

// Each byte of the region (widened to whole units) is read once, nothing beyond it, in as
// few calls as runs cover it; no byte is ever written past the count returned.
TEST_F(FileSourceRuns, SequentialReadsCostOneCallPerRun) {
    if (!CountsReads()) GTEST_SKIP() << "no read counts in /proc/self/io";
    const RunCase cases[] = {
        {"1 MiB from 0", 0, 1 << 20, 2048},
        {"1 MiB off a unit", 4097, 1 << 20, 2048},
        {"across the end of a run", 100, kReadRunSize + 5000, 2048},
        {"ends inside a unit", 0, 5000, 2048},
        {"inside one unit", 5000, 100, 7},
        {"across a run boundary, short", kReadRunSize - 100, 300, 7},
        {"to the partial last unit", 2048 * 3, -1, 65536},
        {"last bytes only", kFileSize - 10, -1, 4096},
        {"beyond the file end", 1, kFileSize + 9999, 3000},
        {"whole file in one read", 0, -1, static_cast<uint32_t>(kFileSize)},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        ByteSource* s = CreateFileSource(path_.c_str(), c.start, c.length);
        ASSERT_NE(s, nullptr);
        const int64_t end = std::min(c.start + GetSourceLength(s), kFileSize);
        std::vector<uint8_t> got;
        const ReadTotals reads = ReadsDuring([&] {
            std::vector<uint8_t> b(c.chunk + 64);
            for (;;) {
                std::fill(b.begin(), b.end(), 0xA5);
                const uint32_t n = ReadSourceBytes(s, b.data(), c.chunk);
                got.insert(got.end(), b.begin(), b.begin() + n);
                ASSERT_TRUE(std::all_of(b.begin() + n, b.end(), [](uint8_t v) { return v == 0xA5; }))
                    << "written past the count returned";
                if (n < c.chunk) break;
            }
        });
        EXPECT_EQ(got, Pattern(end - c.start, c.start));
        // Where the source was made the first run may have been read already.
        const int64_t span = std::min(Up(c.start + GetSourceLength(s), kWidestUnit), kFileSize) -
                             Down(c.start, kWidestUnit);
        // One more call when the region runs past the end of the file: the unit holding
        // the end is asked for again.
        const bool pastEnd = c.start + GetSourceLength(s) > kFileSize;
        EXPECT_LE(reads.bytes, span + (pastEnd ? kWidestUnit : 0));
        EXPECT_GE(reads.bytes, end - c.start - (c.start % kWidestUnit == 0 ? 0 : kReadRunSize));
        EXPECT_LE(reads.calls, (span + kReadRunSize - 1) / kReadRunSize + (pastEnd ? 1 : 0));
        ReleaseSource(s);
    }
}

TEST_F(FileSourceRuns, SeeksInsideTheHeldRunCostNoRead) {
    if (!CountsReads()) GTEST_SKIP() << "no read counts in /proc/self/io";
    ByteSource* s = CreateFileSource(path_.c_str(), 0, -1);
    ASSERT_NE(s, nullptr);
    uint8_t b[200];
    auto expectRead = [&](uint32_t n, int64_t at) {
        ASSERT_EQ(ReadSourceBytes(s, b, n), n);
        EXPECT_EQ(std::vector<uint8_t>(b, b + n), Pattern(n, at));
    };
    auto calls = [](const std::function<void()>& work) { return ReadsDuring(work).calls; };

    EXPECT_EQ(calls([&] { expectRead(100, 0); }), 1);
    EXPECT_EQ(calls([&] { EXPECT_EQ(SeekSource(s, 50000, 0), 50000); }), 0);
    EXPECT_EQ(calls([&] { expectRead(100, 50000); }), 0);
    EXPECT_EQ(calls([&] { EXPECT_EQ(SeekSource(s, 10, 0), 10); }), 0);  // backward, still held
    EXPECT_EQ(calls([&] { expectRead(100, 10); }), 0);
    EXPECT_EQ(calls([&] { EXPECT_EQ(SeekSource(s, 0, 1), 110); }), 0);

    // The middle of a later run: the run from the unit holding the target is read at once.
    const int64_t later = 2 * kReadRunSize + 1234;
    EXPECT_EQ(calls([&] { EXPECT_EQ(SeekSource(s, later, 0), later); }), 1);
    EXPECT_EQ(calls([&] { expectRead(100, later); }), 0);
    // It holds a whole run from that unit: reading on to its end costs nothing more, one
    // byte beyond it one call.
    const int64_t runEnd = Down(later, kWidestUnit) + kReadRunSize;
    const int64_t toRunEnd = runEnd - (later + 100);
    std::vector<uint8_t> big(toRunEnd);
    EXPECT_EQ(calls([&] { ASSERT_EQ(ReadSourceBytes(s, big.data(), toRunEnd), toRunEnd); }), 0);
    EXPECT_EQ(big, Pattern(toRunEnd, later + 100));
    EXPECT_EQ(calls([&] { expectRead(1, runEnd); }), 1);

    // A unit boundary outside the run: no I/O until the next read.
    EXPECT_EQ(calls([&] { EXPECT_EQ(SeekSource(s, kReadRunSize, 0), kReadRunSize); }), 0);
    EXPECT_EQ(calls([&] { expectRead(100, kReadRunSize); }), 1);
    // Just before a run boundary: bytes on both sides of it come from one read.
    EXPECT_EQ(calls([&] { EXPECT_EQ(SeekSource(s, kReadRunSize - 10, 0), kReadRunSize - 10); }), 1);
    EXPECT_EQ(calls([&] { expectRead(20, kReadRunSize - 10); }), 0);
    ReleaseSource(s);
}

// Where the region reads from: a file on disk, a file on tmpfs (buffered where tmpfs refuses
// O_DIRECT), loop devices of 512- and 4096-byte sectors (root).
enum class Medium { Disk, Shm, Loop512, Loop4096 };

const char* MediumName(Medium m) {
    switch (m) {
        case Medium::Disk: return "Disk";
        case Medium::Shm: return "Shm";
        case Medium::Loop512: return "Loop512";
        case Medium::Loop4096: return "Loop4096";
    }
    return "?";
}

// A failing case names its medium.
void PrintTo(Medium m, std::ostream* os) { *os << MediumName(m); }

class RandomSourceAccess : public ::testing::TestWithParam<Medium> {
protected:
    // Whole 4096-byte sectors, so that a loop device shows every byte; files get an odd tail.
    static constexpr int64_t kImageSize = 2 * kReadRunSize + 37 * 4096;

    void SetUp() override {
        const Medium m = GetParam();
        int64_t size = kImageSize;
        if (m == Medium::Disk || m == Medium::Shm) size += 1234;
        if (m == Medium::Shm) {
            if (!FileExists("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
            shm_ = std::make_unique<vexlo::test::TempDir>("quillon_runs_", std::vector<std::filesystem::path>{"/dev/shm"});
            image_ = shm_->File("image.bin");
        } else {
            image_ = dir_.File("image.bin");
        }
        WriteBytes(image_, Pattern(size));
        path_ = image_;
        if (m == Medium::Loop512 || m == Medium::Loop4096) {
            if (geteuid() != 0) GTEST_SKIP() << "needs root";
            loop_ = std::make_unique<vexlo::test::LoopDevice>(image_, m == Medium::Loop512 ? 512 : 4096);
            if (!loop_->Attached()) GTEST_SKIP() << "losetup does not work here";
            path_ = loop_->Path();
        }
        oracle_ = open(image_.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(oracle_, 0);
        size_ = size;
    }
    void TearDown() override {
        if (oracle_ >= 0) close(oracle_);
    }

    // The bytes plain pread gives at absolute offset, at most n.
    std::vector<uint8_t> Oracle(int64_t offset, int64_t n) const {
        std::vector<uint8_t> b(static_cast<size_t>(std::max<int64_t>(n, 0)));
        int64_t got = 0;
        while (got < n) {
            const ssize_t r = pread(oracle_, b.data() + got, static_cast<size_t>(n - got), offset + got);
            if (r <= 0) break;
            got += r;
        }
        b.resize(static_cast<size_t>(got));
        return b;
    }

    TempDir dir_;
    std::unique_ptr<vexlo::test::TempDir> shm_;
    std::unique_ptr<vexlo::test::LoopDevice> loop_;
    std::string image_, path_;
    int oracle_ = -1;
    int64_t size_ = 0;
};

TEST_P(RandomSourceAccess, MatchesPlainReads) {
    std::mt19937_64 rng(vexlo::test::TestSeed());
    auto uniform = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
    const bool direct = GetParam() != Medium::Shm && AcceptsDirectReads(path_);
    for (int region = 0; region < 12; ++region) {
        const int64_t start = region == 0 ? 0 : uniform(0, size_);
        const int pick = static_cast<int>(uniform(0, 3));
        const int64_t length = pick == 0 ? -1 : pick == 1 ? uniform(0, 9000) : uniform(0, size_ + 20000);
        SCOPED_TRACE("region start " + std::to_string(start) + " length " + std::to_string(length));
        ByteSource* s = CreateFileSource(path_.c_str(), start, length);
        ASSERT_NE(s, nullptr);
        const int64_t regionLength = length < 0 ? size_ - start : length;
        ASSERT_EQ(GetSourceLength(s), regionLength);
        int64_t position = 0;
        for (int op = 0; op < 120; ++op) {
            ASSERT_EQ(GetSourcePosition(s), position);
            const int64_t kind = uniform(0, 9);
            if (kind < 6) {
                const int64_t scale = kind < 2 ? 16 : kind < 5 ? 5000 : 3 * kReadRunSize;
                const auto count = static_cast<uint32_t>(uniform(1, scale));
                std::vector<uint8_t> b(count);
                const uint32_t n = ReadSourceBytes(s, b.data(), count);
                const std::vector<uint8_t> expect =
                    Oracle(start + position, std::min<int64_t>(count, regionLength - position));
                ASSERT_EQ(n, expect.size()) << "read " << count << " at " << position;
                b.resize(n);
                ASSERT_EQ(b, expect) << "read " << count << " at " << position;
                position += n;
            } else {
                const int whence = static_cast<int>(uniform(0, 3));  // 3: unknown, changes nothing
                const int64_t offset = whence == 0 ? uniform(-100, regionLength + 100)
                                       : whence == 1 ? uniform(-300000, 300000)
                                                     : uniform(-regionLength - 100, 100);
                int64_t target = whence == 0 ? offset : whence == 1 ? position + offset : whence == 2 ? regionLength + offset : position;
                target = std::clamp<int64_t>(target, 0, regionLength);
                ASSERT_EQ(SeekSource(s, offset, whence), target) << "whence " << whence << " offset " << offset;
                position = target;
            }
        }
        if (direct) {
            EXPECT_TRUE(SourceReadsDirect(s)) << "fell back to buffered reads";
        }
        ReleaseSource(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Media, RandomSourceAccess,
                         ::testing::Values(Medium::Disk, Medium::Shm, Medium::Loop512, Medium::Loop4096),
                         [](const ::testing::TestParamInfo<Medium>& info) { return MediumName(info.param); });

}  // namespace

namespace {

// A read that meets the end of the file leaves the position where it was: once the file
// has grown, the next read goes on with the bytes at that position.
TEST(FileSourceEnd, ReadsOnFromThePositionOnceTheFileGrows) {
    TempDir dir;
    const std::string path = dir.File("growing.bin");
    const std::vector<uint8_t> all = Pattern(60000);
    WriteBytes(path, std::vector<uint8_t>(all.begin(), all.begin() + 10000));
    ByteSource* s = CreateFileSource(path.c_str(), 1000, 50000);
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> b(20000);
    ASSERT_EQ(ReadSourceBytes(s, b.data(), 20000), 9000u);
    EXPECT_EQ(ReadSourceBytes(s, b.data(), 20000), 0u);
    EXPECT_EQ(GetSourcePosition(s), 9000);
    WriteBytes(path, all);
    const uint32_t n = ReadSourceBytes(s, b.data(), 20000);
    ASSERT_EQ(n, 20000u);
    EXPECT_EQ(b, Pattern(20000, 10000));
    ReleaseSource(s);
}

}  // namespace
