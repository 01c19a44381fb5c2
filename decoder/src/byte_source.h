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
// Length that an unknown callback stream length (< 0) stands for.
inline constexpr int64_t kUnknownStreamLength = 0x6FFFFFFFFFFFFFFF;

struct ByteSource {
    // File and drive sources.
    int fd = -1;
    bool direct = false;          // reads go through O_DIRECT in aligned units
    int64_t unitSize = 4096;      // O_DIRECT read unit: whole sectors, a multiple of the alignment
    uint8_t* unit = nullptr;      // bounce buffer of unitSize bytes, aligned as O_DIRECT asks
    int64_t unitOffset = -1;      // absolute offset held in unit, -1 none
    int64_t unitValid = 0;        // bytes valid in unit
    int64_t nextSector = 0;       // absolute offset of the next sector to read

    // Callback sources.
    QuillonReadCallback read = nullptr;
    uintptr_t user = 0;

    int64_t position = 0;         // 0 .. length
    int64_t start = 0;            // absolute region start (0 for callbacks)
    int64_t length = 0;

    // File/drive: one sector. Cached callback: the ring. Uncached callback: none.
    uint8_t* buffer = nullptr;
    int64_t readIndex = 0;        // sector: next unread byte; ring: index of oldest byte
    int64_t valid = 0;            // sector: bytes held; ring: bytes cached; -1 uncached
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
// The target is clamped to 0 .. length. Returns the new position.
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
