// Byte sources: a region of a file, of a raw drive, or of a client's read callback,
// presented as positions 0 .. length - 1.
#pragma once

#include <cstdint>
#include <string>

#include "quillon.h"

namespace quillon {

inline constexpr int64_t kSectorSize = 2048;
inline constexpr int64_t kRingSize = 1048576;
// Largest alignment of unbuffered reads; devices that need more are read buffered.
inline constexpr int64_t kMaxDirectAlignment = 4096;
// Bytes a file or drive source asks for in one read call: a run of whole units, so that a
// sequential stream costs one system call per 256 KiB rather than one per sector (an
// unbuffered read costs tens of microseconds of processor time, whatever its size).
inline constexpr int64_t kReadRunSize = 262144;
// Length that an unknown callback stream length (< 0) stands for.
inline constexpr int64_t kUnknownStreamLength = 0x6FFFFFFFFFFFFFFF;

struct ByteSource {
    // File and drive sources. Every read is a run of whole units at a unit boundary of the
    // file or device, at most runSize bytes and never past the region end rounded up to a
    // unit; with O_DIRECT the buffer is aligned as the device asks.
    int fd = -1;
    bool direct = false;          // reads go through O_DIRECT
    int64_t unitSize = 4096;      // whole sectors, a multiple of the alignment O_DIRECT asks
    int64_t runSize = kReadRunSize;  // bytes of the buffer: whole units
    int64_t bufferOffset = -1;    // absolute offset of buffer[0]; -1 none held

    // Callback sources.
    QuillonReadCallback read = nullptr;
    uintptr_t user = 0;

    int64_t position = 0;         // 0 .. length
    int64_t start = 0;            // absolute region start (0 for callbacks)
    int64_t length = 0;

    // File/drive: the last run read. Cached callback: the ring. Uncached callback: none.
    uint8_t* buffer = nullptr;
    int64_t readIndex = 0;        // run: next unread byte; ring: index of oldest byte
    int64_t valid = 0;            // run: bytes held; ring: bytes cached; -1 uncached
    int64_t ringBase = 0;         // ring: region position of the oldest cached byte
};

// Each returns a new source or null. A negative start, an open failure, a region that
// starts beyond the end of the file, or a path that is neither a regular file nor a
// block device gives null.
ByteSource* CreateFileSource(const char* path, int64_t start, int64_t length);
// Drive n is the path in QUILLON_DRIVE<n> if set, else the n-th disk (see
// DriveDevicePath).
ByteSource* CreateDriveSource(uint8_t drive, int64_t start, int64_t length);
// length < 0 means unknown. Null when read is null or memory runs out.
ByteSource* CreateCallbackSource(QuillonReadCallback read, int32_t cache, int64_t length,
                                 uintptr_t user);
// Null is accepted.
void ReleaseSource(ByteSource* source);

// Copies up to count bytes from the current position; returns the number copied and
// advances the position by it. Fewer than asked only at the end or on a read error.
uint32_t ReadSourceBytes(ByteSource* source, uint8_t* destination, uint32_t count);
// whence 0 region start, 1 current, 2 region end; other values change nothing.
// The target is clamped to 0 .. length. Returns the new position. File and drive
// sources: the current position or a target inside the run held costs no I/O; any other
// target off a unit boundary reads the run that holds it at once.
int64_t SeekSource(ByteSource* source, int64_t offset, int whence);
int64_t GetSourcePosition(const ByteSource* source);
int64_t GetSourceLength(const ByteSource* source);
// Test hook: true while a file or drive source reads through O_DIRECT; false for
// callback sources and after a fallback to buffered reads.
bool SourceReadsDirect(const ByteSource* source);

// Device path of raw drive n: QUILLON_DRIVE<n> if set, else /dev/<name> of the n-th
// whole disk in /sys/block (sorted by name; loop, ram, zram and optical devices left
// out). Empty when there is none.
std::string DriveDevicePath(uint8_t drive);

// Identity of the file behind a source, for the raw copy's self-copy check.
bool SourceFileIdentity(const ByteSource* source, uint64_t* device, uint64_t* inode);

// The raw copy: count bytes (negative: to the region end) from the current position
// into a new file; returns bytes written. See quillon.h.
int64_t WriteRawData(ByteSource* source, const char* path, int64_t count);

}  // namespace quillon
