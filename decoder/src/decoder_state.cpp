/*
 * Owns the single decoding context and its lifetime: aligned allocation, the path from a fault
 * code to the internal stop, frame store allocation from the sequence header, and the reset and
 * start steps that the open and seek exports run. AllocateFrameStores freezes the geometry into
 * g_state for all later addressing. ResetDecoder frees the stores and rereads the region length.
 * StartAfterOpen then runs StartDecoding in opening mode and leaves the mode at playing whether or
 * not a stop ended it.
 */
#include "decoder_state.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "byte_source.h"
#include "common/checked_size.h"

namespace quillon {

DecoderState g_state;

uint8_t* AllocateAligned(int64_t bytes) {
    // Zero or negative sizes give null without allocating.
    if (bytes <= 0) return nullptr;
    const std::optional<int64_t> padded = vexlo::CheckedAdd(bytes, kStoreAlignment - 1);
    if (!padded) return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes gives 163, minus 163 % 64 = 35, which is 128.
    const int64_t rounded = *padded - *padded % kStoreAlignment;
    return static_cast<uint8_t*>(std::aligned_alloc(kStoreAlignment, static_cast<size_t>(rounded)));
}

void FreeAligned(void* p) { std::free(p); }

void CheckFatalFault() {
    if (g_state.FaultCode >= FaultFatalThreshold) {
        // Cleared before the throw so the next call starts with no fault.
        g_state.FaultCode = FaultNone;
        throw EStopPlaying{};
    }
}

void RaiseFatalFault(int32_t code) {
    g_state.FaultCode = code;
    // With no frame, EmitFrame runs only its fault gate, which throws for a code of 50 or more.
    EmitFrame(nullptr, g_state.CurrentRecord);
    // The writer's gate throws; this is only reached if it did not.
    g_state.FaultCode = FaultNone;
    throw EStopPlaying{};
}

namespace {

uint8_t** StorePlanes(DecoderState& s, int index) {
    // The switch hands out Plane as an array of three pointers, which this pins to the layout of
    // FrameStore.
    static_assert(sizeof(FrameStore) == 3 * sizeof(uint8_t*));
    switch (index) {
        case 0: return s.BackwardFrame.Plane;
        case 1: return s.ForwardFrame.Plane;
        default: return s.AuxFrame.Plane;
    }
}

void FreeFrameStores(DecoderState& s) {
    for (int f = 0; f < 3; ++f) {
        uint8_t** planes = StorePlanes(s, f);
        for (int p = 0; p < 3; ++p) {
            FreeAligned(planes[p]);
            // Nulling each pointer after the free makes a second call harmless, since freeing null
            // does nothing.
            planes[p] = nullptr;
        }
    }
    for (uint8_t** p : {&s.Cb422Plane, &s.Cr422Plane, &s.Cb444Plane, &s.Cr444Plane, &s.RgbFrame}) {
        FreeAligned(*p);
        *p = nullptr;
    }
}

uint8_t* AllocateFilled(int64_t bytes, uint8_t value) {
    uint8_t* p = AllocateAligned(bytes);
    if (p != nullptr) std::memset(p, value, static_cast<size_t>(bytes));
    return p;
}

}  // namespace

bool AllocateFrameStores() {
    DecoderState& s = g_state;
    const HeaderState& h = s.Header;
    if (h.horizontal_size <= 0 || h.vertical_size <= 0 || h.chroma_format < 1 || h.chroma_format > 3)
        return false;
    const int64_t mbWidth = (int64_t{h.horizontal_size} + 15) / 16;
    const int64_t mbHeight = h.progressive_sequence == 1 ? (int64_t{h.vertical_size} + 15) / 16
                                                         : 2 * ((int64_t{h.vertical_size} + 31) / 32);
    const int64_t width = 16 * mbWidth;
    const int64_t height = 16 * mbHeight;
    const std::optional<int64_t> product = vexlo::CheckedMul(width, height);
    // All caps are checked before anything is allocated; the pixel cap is 4096 × 2304.
    if (width > kMaxFrameDimension || height > kMaxFrameDimension || !product || *product > kMaxFramePixels)
        return false;
    const int64_t pixels = *product;
    const int64_t chromaWidth = h.chroma_format == 3 ? width : width / 2;
    // 4:2:0 halves both sizes, 4:2:2 only the width, 4:4:4 neither: 720 × 480 at 4:2:0 gives 360 ×
    // 240 chroma.
    const int64_t chromaHeight = h.chroma_format == 1 ? height / 2 : height;

    // The old stores are freed first, so a reallocation leaks nothing and a failure below leaves
    // none.
    FreeFrameStores(s);
    bool ok = true;
    for (int f = 0; f < 3; ++f) {
        uint8_t** planes = StorePlanes(s, f);
        planes[0] = AllocateFilled(pixels, 16);
        planes[1] = AllocateFilled(chromaWidth * chromaHeight, 128);
        planes[2] = AllocateFilled(chromaWidth * chromaHeight, 128);
        // Every allocation is still attempted after a failure, and the one FreeFrameStores call
        // below releases whatever did succeed.
        ok = ok && planes[0] && planes[1] && planes[2];
    }
    // The 4:2:2 scratch planes take half a frame whatever the chroma format; the chroma scratch
    // planes start at 128 and RgbFrame at 0.
    s.Cb422Plane = AllocateFilled(pixels / 2, 128);
    s.Cr422Plane = AllocateFilled(pixels / 2, 128);
    s.Cb444Plane = AllocateFilled(pixels, 128);
    s.Cr444Plane = AllocateFilled(pixels, 128);
    s.RgbFrame = AllocateFilled(pixels * 3, 0);
    ok = ok && s.Cb422Plane && s.Cr422Plane && s.Cb444Plane && s.Cr444Plane && s.RgbFrame;
    if (!ok) {
        FreeFrameStores(s);
        return false;
    }
    // Geometry is written only once every allocation has succeeded, so a failure leaves these
    // fields at their earlier values.
    s.mb_width = static_cast<int32_t>(mbWidth);
    s.mb_height = static_cast<int32_t>(mbHeight);
    s.Width = static_cast<int32_t>(width);
    s.Height = static_cast<int32_t>(height);
    s.ChromaWidth = static_cast<int32_t>(chromaWidth);
    s.ChromaHeight = static_cast<int32_t>(chromaHeight);
    s.chroma_format = h.chroma_format;
    s.progressive_sequence = h.progressive_sequence;
    s.block_count = BlockCountTable[h.chroma_format];
    return true;
}

void ResetDecoder() {
    DecoderState& s = g_state;
    if (s.Initialised) {
        FreeFrameStores(s);
        s.Initialised = false;
    }
    s.OutputFrame = nullptr;
    if (s.SourceOpen) {
        s.StartPosition = 0;
        s.EndPosition = 0;
        s.Mode = ModeOpening;
        s.ProgramStream = false;
        // The length is reread from the source, so a source that reports 0 leaves the open with no
        // region.
        s.RegionLength = GetSourceLength(s.Source);
    }
}

int64_t RegionEndPosition(int64_t regionLength) {
    // Worked example: 10000 bytes hold 4 whole sectors (8192), so the end position is 6144; a
    // region under one sector gives -2048.
    return (regionLength / kSectorSize) * kSectorSize - kSectorSize;
}

void StartAfterOpen() {
    DecoderState& s = g_state;
    s.EndPosition = RegionEndPosition(s.RegionLength);
    s.Mode = ModeOpening;
    try {
        StartDecoding();
    } catch (const EStopPlaying&) {
    }
    // Set to playing even when StartDecoding ended by the stop.
    s.Mode = ModePlaying;
}

}  // namespace quillon
