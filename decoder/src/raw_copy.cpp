/*
 * Copies up to count bytes from a ByteSource's current position into a file in 64 KiB chunks, then
 * returns the source to the position it had.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include "byte_source.h"

namespace quillon {

namespace {

constexpr int64_t kCopyChunk = 65536;

// Retries after EINTR and treats a zero-byte write as failure; written grows by what reached the
// file even when the call fails.
bool WriteAll(int fd, const uint8_t* data, int64_t n, int64_t* written) {
    while (n > 0) {
        ssize_t w = write(fd, data, static_cast<size_t>(n));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) return false;
        data += w;
        n -= w;
        *written += w;
    }
    return true;
}

}  // namespace

// count < 0 copies until the source reads 0 bytes. Returns the bytes written: 0 when the target is
// refused or cannot be opened, and what was written before a write error.
int64_t WriteRawData(ByteSource* source, const char* path, int64_t count) {
    if (source == nullptr || path == nullptr) return 0;

    // Never truncate the file being read, and never write onto a device.
    struct stat target {};
    if (stat(path, &target) == 0) {
        if (S_ISBLK(target.st_mode) || S_ISDIR(target.st_mode)) return 0;
        uint64_t dev = 0, ino = 0;
        if (SourceFileIdentity(source, &dev, &ino) && dev == target.st_dev && ino == target.st_ino)
            return 0;
    }

    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kCopyChunk]);
    if (!chunk) return 0;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;

    int64_t remembered = GetSourcePosition(source);
    int64_t total = 0;
    while (count != 0) {
        int64_t want = count < 0 ? kCopyChunk : std::min(kCopyChunk, count);
        uint32_t n = ReadSourceBytes(source, chunk.get(), static_cast<uint32_t>(want));
        if (n == 0) break;
        int64_t written = 0;
        bool ok = WriteAll(fd, chunk.get(), n, &written);
        total += written;
        if (count > 0) count -= written;
        if (!ok) break;
    }
    close(fd);
    SeekSource(source, remembered, 0);
    return total;
}

}  // namespace quillon
