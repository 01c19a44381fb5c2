#include "byte_source.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "decoder_state.h"

namespace quillon {

namespace {

// Reads up to count bytes at offset, retrying short reads and interruptions; an
// unbuffered read stops at a short read that ends off a unit boundary (the end of the
// file). Returns the bytes obtained (0 at the end), or -1 with errno set on failure.
int64_t ReadFully(const ByteSource* s, int64_t count, int64_t offset) {
    int64_t got = 0;
    while (got < count) {
        ssize_t r = pread(s->fd, s->buffer + got, static_cast<size_t>(count - got), offset + got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return got > 0 ? got : -1;
        }
        if (r == 0) break;
        got += r;
        if (s->direct && got % s->unitSize != 0) break;
    }
    return got;
}

// Leaves O_DIRECT for good: used when the file system or device refuses it.
void FallBackToBuffered(ByteSource* s) {
    int flags = fcntl(s->fd, F_GETFL);
    if (flags >= 0) fcntl(s->fd, F_SETFL, flags & ~O_DIRECT);
    s->direct = false;
}

// Absolute offset of the region end, saturated.
int64_t RegionEnd(const ByteSource* s) {
    int64_t end;
    if (__builtin_add_overflow(s->start, std::max<int64_t>(s->length, 0), &end)) return INT64_MAX;
    return end;
}

// Reads the run that holds absolute offset: from the unit boundary at or below it, up to
// runSize bytes or the region end rounded up to a unit. Sets readIndex to the offset's
// place in the run. A read error counts as 0 bytes. Returns true when the offset's byte
// is held.
bool ReadRunHolding(ByteSource* s, int64_t offset) {
    const int64_t at = offset - offset % s->unitSize;
    const int64_t left = RegionEnd(s) - at;
    const int64_t count = left >= s->runSize ? s->runSize : (left + s->unitSize - 1) / s->unitSize * s->unitSize;
    int64_t got = 0;
    if (count > 0) {
        got = ReadFully(s, count, at);
        if (got < 0 && errno == EINVAL && s->direct) {
            FallBackToBuffered(s);
            got = ReadFully(s, count, at);
        }
    }
    s->bufferOffset = at;
    s->valid = std::max<int64_t>(got, 0);
    s->readIndex = offset - at;
    return s->readIndex < s->valid;
}

uint32_t ReadHandleBytes(ByteSource* s, uint8_t* dst, int64_t count) {
    int64_t copied = 0;
    while (copied < count) {
        if (s->readIndex >= s->valid && !ReadRunHolding(s, s->start + s->position + copied)) break;
        int64_t n = std::min(count - copied, s->valid - s->readIndex);
        std::memcpy(dst + copied, s->buffer + s->readIndex, static_cast<size_t>(n));
        s->readIndex += n;
        copied += n;
    }
    return static_cast<uint32_t>(copied);
}

// One call of the client's callback, its result clamped to what was asked.
int64_t CallRead(ByteSource* s, int64_t position, uint8_t* dst, int64_t count) {
    if (count <= 0) return 0;
    uint32_t r = s->read(position, reinterpret_cast<char*>(dst), static_cast<uint32_t>(count),
                         s->user);
    return std::min<int64_t>(r, count);
}

// Ring invariant: valid <= kRingSize; drops the oldest bytes beyond it.
void DropRingExcess(ByteSource* s) {
    if (s->valid > kRingSize) {
        int64_t excess = s->valid - kRingSize;
        s->ringBase += excess;
        s->readIndex = (s->readIndex + excess) % kRingSize;
        s->valid = kRingSize;
    }
}

uint32_t ReadCachedBytes(ByteSource* s, uint8_t* dst, int64_t count) {
    int64_t off = s->position - s->ringBase;
    if (off < 0) {
        s->ringBase = s->position;
        s->valid = 0;
        s->readIndex = 0;
        off = 0;
    }
    while (off > s->valid) {
        int64_t w = (s->readIndex + s->valid) % kRingSize;
        int64_t n = std::min(off - s->valid, kRingSize - w);
        int64_t r = CallRead(s, s->ringBase + s->valid, s->buffer + w, n);
        if (r == 0) return 0;
        s->valid += r;
        DropRingExcess(s);
        off = s->position - s->ringBase;
    }
    int64_t copied = 0;
    if (off < s->valid) {
        int64_t n = std::min(count, s->valid - off);
        int64_t from = (s->readIndex + off) % kRingSize;
        int64_t first = std::min(n, kRingSize - from);
        std::memcpy(dst, s->buffer + from, static_cast<size_t>(first));
        if (n > first) std::memcpy(dst + first, s->buffer, static_cast<size_t>(n - first));
        copied = n;
    }
    while (copied < count) {
        int64_t w = (s->readIndex + s->valid) % kRingSize;
        int64_t m = std::min(count - copied, kRingSize - w);
        int64_t r = CallRead(s, s->ringBase + s->valid, s->buffer + w, m);
        if (r == 0) break;
        std::memcpy(dst + copied, s->buffer + w, static_cast<size_t>(r));
        copied += r;
        s->valid += r;
        DropRingExcess(s);
    }
    return static_cast<uint32_t>(copied);
}

// Page-aligned, which satisfies every alignment O_DIRECT may ask here.
uint8_t* AllocateRunBuffer(int64_t bytes) {
    return static_cast<uint8_t*>(std::aligned_alloc(static_cast<size_t>(kMaxDirectAlignment), static_cast<size_t>(bytes)));
}

// The alignment O_DIRECT asks of buffers, offsets and lengths: the device's logical
// block size (block devices) or the file system's block size (files), at most 4096.
int64_t DirectAlignment(int fd, const struct stat& st) {
    int64_t align = st.st_blksize;
    if (S_ISBLK(st.st_mode)) {
        int logical = 0;
        if (ioctl(fd, BLKSSZGET, &logical) == 0 && logical > 0) align = logical;
    }
    if (align < 512 || align > kMaxDirectAlignment || (align & (align - 1)) != 0) align = kMaxDirectAlignment;
    return align;
}

bool ReadableKind(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISBLK(st.st_mode); }

}  // namespace

// Regular files and block devices (sized by BLKGETSIZE64); read unbuffered where the
// file system or device allows O_DIRECT. Anything else (a FIFO, a socket, a character
// device, a folder) is refused without being opened, or, should it change between the
// check and the open, without blocking in the open.
ByteSource* CreateFileSource(const char* path, int64_t start, int64_t length) {
    if (path == nullptr || start < 0) return nullptr;
    struct stat st {};
    if (stat(path, &st) != 0 || !ReadableKind(st)) return nullptr;
    bool direct = true;
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_DIRECT);
    if (fd < 0 && errno == EINVAL) {
        direct = false;
        fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) return nullptr;
    if (fstat(fd, &st) != 0 || !ReadableKind(st)) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    int64_t size = st.st_size;
    if (S_ISBLK(st.st_mode)) {
        uint64_t bytes = 0;
        size = ioctl(fd, BLKGETSIZE64, &bytes) == 0 ? static_cast<int64_t>(bytes) : 0;
    }
    const int64_t align = DirectAlignment(fd, st);
    // One unit: whole sectors, and a multiple of the alignment.
    const int64_t unitSize = std::max(align, kSectorSize);
    if (start > size) {
        close(fd);
        return nullptr;
    }
    if (length < 0) length = size - start;

    auto* s = new (std::nothrow) ByteSource;
    if (s == nullptr) {
        close(fd);
        return nullptr;
    }
    s->fd = fd;
    s->direct = direct;
    s->unitSize = unitSize;
    s->runSize = std::max(kReadRunSize / unitSize, int64_t{1}) * unitSize;
    s->buffer = AllocateRunBuffer(s->runSize);
    if (s->buffer == nullptr) {
        ReleaseSource(s);
        return nullptr;
    }
    s->start = start;
    s->length = length;
    s->readIndex = 0;
    s->valid = 0;
    if (start == 0) {
        s->position = 0;
    } else {
        s->position = -1;
        SeekSource(s, 0, 0);
    }
    return s;
}

ByteSource* CreateCallbackSource(QuillonReadCallback read, int32_t cache, int64_t length,
                                 uintptr_t user) {
    if (read == nullptr) return nullptr;
    auto* s = new (std::nothrow) ByteSource;
    if (s == nullptr) return nullptr;
    s->read = read;
    s->user = user;
    s->position = 0;
    s->start = 0;
    s->length = length < 0 ? kUnknownStreamLength : length;
    if (cache != 0) {
        s->buffer = AllocateAligned(kRingSize);
        if (s->buffer == nullptr) {
            delete s;
            return nullptr;
        }
        s->readIndex = 0;
        s->valid = 0;
        s->ringBase = 0;
    } else {
        s->valid = -1;
    }
    return s;
}

void ReleaseSource(ByteSource* s) {
    if (s == nullptr) return;
    if (s->fd >= 0) close(s->fd);
    FreeAligned(s->buffer);
    delete s;
}

uint32_t ReadSourceBytes(ByteSource* s, uint8_t* destination, uint32_t count) {
    if (s == nullptr || destination == nullptr) return 0;
    int64_t n = count;
    if (s->position + n > s->length) n = std::max<int64_t>(0, s->length - s->position);
    if (n == 0) return 0;
    uint32_t copied;
    if (s->read == nullptr) {
        copied = ReadHandleBytes(s, destination, n);
    } else if (s->valid < 0) {
        copied = static_cast<uint32_t>(CallRead(s, s->position, destination, n));
    } else {
        copied = ReadCachedBytes(s, destination, n);
    }
    s->position += copied;
    return copied;
}

int64_t SeekSource(ByteSource* s, int64_t offset, int whence) {
    if (s == nullptr) return 0;
    int64_t target;
    switch (whence) {
        case 0: target = offset; break;
        case 1: if (__builtin_add_overflow(s->position, offset, &target)) return s->position; break;
        case 2: if (__builtin_add_overflow(s->length, offset, &target)) return s->position; break;
        default: return s->position;
    }
    target = std::clamp<int64_t>(target, 0, std::max<int64_t>(s->length, 0));
    if (target == s->position) return target;
    if (s->read == nullptr) {
        const int64_t absolute = target + s->start;
        if (s->bufferOffset >= 0 && absolute >= s->bufferOffset && absolute < s->bufferOffset + s->valid) {
            s->readIndex = absolute - s->bufferOffset;  // held already: no I/O
        } else if (absolute % s->unitSize != 0) {
            ReadRunHolding(s, absolute);
        } else {
            s->bufferOffset = -1;  // the next read starts a fresh run there
            s->valid = 0;
            s->readIndex = 0;
        }
    }
    s->position = target;
    return target;
}

int64_t GetSourcePosition(const ByteSource* s) { return s ? s->position : 0; }
bool SourceReadsDirect(const ByteSource* s) { return s != nullptr && s->direct; }
int64_t GetSourceLength(const ByteSource* s) { return s ? s->length : 0; }

bool SourceFileIdentity(const ByteSource* s, uint64_t* device, uint64_t* inode) {
    if (s == nullptr || s->fd < 0) return false;
    struct stat st {};
    if (fstat(s->fd, &st) != 0) return false;
    *device = st.st_dev;
    *inode = st.st_ino;
    return true;
}

}  // namespace quillon
