// Temporary files, patterned bytes, a patterned-file fixture and an unbuffered-read probe for
// the decoder tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/temp_dir.h"

namespace quillon_test {

using vexlo::test::FileExists;
using vexlo::test::ReadBytes;
using vexlo::test::WriteBytes;

// Byte i of the pattern: varies with the position so that misplaced bytes show.
inline uint8_t PatternByte(int64_t i) {
    return static_cast<uint8_t>((i * 131 + (i >> 8) * 7 + (i >> 16)) & 0xFF);
}

inline std::vector<uint8_t> Pattern(int64_t n, int64_t from = 0) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = PatternByte(from + i);
    return v;
}

// A temporary folder kept on disk (not tmpfs) where possible, so that unbuffered reads are
// exercised.
struct TempDir : vexlo::test::TempDir {
    TempDir() : vexlo::test::TempDir("quillon_test_", {"/var/tmp"}) {}
};

// A fixture holding a patterned file of Size bytes in a folder on disk.
template <int64_t Size>
class PatternFileTest : public ::testing::Test {
protected:
    static constexpr int64_t kFileSize = Size;
    void SetUp() override {
        path_ = dir_.File("pattern.bin");
        WriteBytes(path_, Pattern(kFileSize));
    }
    TempDir dir_;
    std::string path_;
};

// True when the file system (or device) under path reads it with O_DIRECT in aligned
// 4096-byte units.
inline bool AcceptsDirectReads(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECT);
    if (fd < 0) return false;
    void* buf = std::aligned_alloc(4096, 4096);
    const bool ok = buf != nullptr && pread(fd, buf, 4096, 0) >= 0;
    std::free(buf);
    close(fd);
    return ok;
}

}  // namespace quillon_test
