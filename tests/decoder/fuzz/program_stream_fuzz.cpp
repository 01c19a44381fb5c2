// Fuzz target: any bytes as a region, opened and played through the exports.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "quillon.h"

namespace {

// Carries the fuzzer's bytes to the read callback through the user handle.
struct Input {
    const uint8_t* data;
    size_t size;
};

// Copies up to count bytes from position and returns the number copied. That count is short near
// the end, and 0 for a negative position or one at or past the end.
uint32_t ReadInput(int64_t position, char* buffer, uint32_t count, uintptr_t user) {
    const auto* in = reinterpret_cast<const Input*>(user);
    if (position < 0 || static_cast<uint64_t>(position) >= in->size) return 0;
    size_t n = std::min<size_t>(count, in->size - static_cast<size_t>(position));
    std::memcpy(buffer, in->data + position, n);
    return static_cast<uint32_t>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    // Each input is played twice, once converting to RGB24 and once to luma only.
    for (int32_t format : {PixelFormatRgb24, PixelFormatLuma}) {
        SetMPEG2PixelFormat(format);
        if (OpenMPEG2Stream(&ReadInput, 1, static_cast<int64_t>(size), reinterpret_cast<uintptr_t>(&in))) {
            // Plays six frames, seeks to the middle, skips three, plays one, then seeks to the
            // start and plays one more.
            for (int i = 0; i < 6; ++i) GetMPEG2Frame();
            MPEG2Seek(static_cast<int64_t>(size / 2));
            SkipMPEG2Frames(3);
            GetMPEG2Frame();
            MPEG2Seek(0);
            GetMPEG2Frame();
        }
        CloseMPEG2File();
    }
    // Leaves the format at RGB24 for the next input.
    SetMPEG2PixelFormat(PixelFormatRgb24);
    return 0;
}
