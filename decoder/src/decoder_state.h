// The library's one decoding context, its fault model and the frame stores.
#pragma once

#include <cstdint>

#include "headers.h"

namespace quillon {

struct ByteSource;

// FaultCode values. Below FaultFatalThreshold a fault is soft (cleared at the next
// slice or by the frame writer); at or above it decoding stops with EStopPlaying.
enum FaultCodes : int32_t {
    FaultNone = 0,
    FaultBadDctCode = 1,
    FaultBadMacroblockType = 2,
    FaultBadBlockPattern = 3,
    FaultBadAddressIncrement = 4,
    FaultBadMotionType = 5,
    FaultBadMotionCode = 10,
    FaultFatalThreshold = 50,
    FaultEndPosition = 97,
    FaultEndOfData = 98,
};

enum DecodeMode : int32_t {
    ModeOpening = 0,
    ModeSeeking = 2,
    ModePlaying = 3,
};

// The internal stop. Thrown only by CheckFatalFault (and RaiseFatalFault), caught only
// by the guarded blocks of the exports; it never leaves the library.
struct EStopPlaying {};

// YCbCr to RGB coefficients in units of 1/8192.
struct CoefficientSet {
    int32_t YOffset;
    int32_t YGain;
    int32_t CbToB;
    int32_t CbToG;
    int32_t CrToG;
    int32_t CrToR;
};
extern const CoefficientSet CoefficientSetPlain;
extern const CoefficientSet CoefficientSetScaled;

// Three planes Y, Cb, Cr, rows top-down; Y stride Width, chroma stride ChromaWidth.
struct FrameStore {
    uint8_t* Plane[3] = {nullptr, nullptr, nullptr};
};

inline constexpr int kBlockCount = 12;          // coefficient blocks in BlockBuffers (4:4:4)
inline constexpr int kBlockCoefficients = 64;   // int16 each
inline constexpr int kStoreAlignment = 64;

// Caps on what a stream may make us allocate.
inline constexpr int32_t kMaxFrameDimension = 4096;
inline constexpr int64_t kMaxFramePixels = int64_t{4096} * 2304;

struct DecoderState {
    // Stream.
    bool SourceOpen = false;
    ByteSource* Source = nullptr;
    int64_t RegionLength = 0;
    bool Initialised = false;       // frame stores allocated
    bool ProgramStream = false;
    int32_t Mode = ModeOpening;
    int32_t PixelFormat = 1;
    int32_t FaultCode = FaultNone;
    int64_t StartPosition = 0;
    int64_t EndPosition = 0;
    int32_t FrameCounter = 0;
    int32_t SecondField = 0;
    int32_t StartFound = 0;
    int32_t StartPts = 0;
    uint8_t* OutputFrame = nullptr;

    // Frame stores.
    FrameStore BackwardFrame;
    FrameStore ForwardFrame;
    FrameStore AuxFrame;
    PictureRecord CurrentRecord;
    PictureRecord BackwardRecord;
    PictureRecord ForwardRecord;

    // Scratch planes of the frame writer.
    uint8_t* Cb422Plane = nullptr;  // Width * Height / 2
    uint8_t* Cr422Plane = nullptr;
    uint8_t* Cb444Plane = nullptr;  // Width * Height
    uint8_t* Cr444Plane = nullptr;
    uint8_t* RgbFrame = nullptr;    // Width * Height * 3

    // The coefficient blocks of the macroblock being decoded: kBlockCount blocks of 64,
    // 64-byte aligned, allocated at load, all zero between macroblocks.
    int16_t* BlockBuffers = nullptr;

    HeaderState Header;

    // Geometry frozen by AllocateFrameStores; all memory addressing uses these, never
    // the live values of Header. Width, Height and FrameRate are what the client sees
    // and survive close.
    int32_t mb_width = 0;
    int32_t mb_height = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t ChromaWidth = 0;
    int32_t ChromaHeight = 0;
    int32_t block_count = 0;
    int32_t chroma_format = 0;
    int32_t progressive_sequence = 0;
    double FrameRate = 0.0;

    int32_t IdctVariant = 3;
    int32_t RgbScaleFlag = 0;
    CoefficientSet Coefficients = {0, 8192, 14516, -2819, -5850, 11485};
};

// The one instance of this loaded copy of the library.
extern DecoderState g_state;

// Blocks per macroblock by chroma_format (0 is not a valid format).
inline constexpr int32_t BlockCountTable[4] = {0, 6, 8, 12};

// If FaultCode >= 50: clears it and throws EStopPlaying. Otherwise nothing.
void CheckFatalFault();

// Sets a fatal FaultCode and hands it to the frame writer with no frame, which throws.
[[noreturn]] void RaiseFatalFault(int32_t code);

// Allocates the three frame stores and the scratch planes from Header's sizes and
// freezes the geometry. Returns false (with nothing allocated, Initialised false) for
// invalid or oversized geometry or when memory runs out. Stores are filled with Y 16,
// chroma 128; scratch planes with 0. Does not set Initialised.
bool AllocateFrameStores();

// Frees the frame stores and scratch planes (if Initialised), clears OutputFrame and,
// if a source is open, clears the stream positions and rereads RegionLength.
void ResetDecoder();

// Runs the start routine for an open from region position 0, catching the stop.
void StartAfterOpen();

// The EndPosition of a region of regionLength bytes, set before every open and seek: 2048
// bytes before the end of its last whole sector (negative for a region under two sectors).
int64_t RegionEndPosition(int64_t regionLength);

// The inverse DCT variant forced by the test-only environment variable
// QUILLON_IDCT_VARIANT (1, 2 or 3), or 0 when it is not set to one of them.
int32_t ForcedIdctVariant();
// The kernel level cap (a KernelLevel value) set at load by the test and benchmark environment
// variable QUILLON_KERNEL_LEVEL (scalar, sse2, avx2 or avx512), or -1 when it is not one of them.
int32_t ForcedKernelLevelCap();

// Library load and unload (run by the library constructor and destructor).
void InitializeLibrary();
void FinalizeLibrary();

// Operations of the picture decoder, start routine, frame writer and inverse DCT.
void DecodeNextPicture();
void StartDecoding();
// Frame writer: fault gate first (soft codes discarded, fatal ones throw), then the
// conversion of frame (none: only the gate) into OutputFrame.
void EmitFrame(const FrameStore* frame, PictureRecord record);

// Aligned allocation helpers (64-byte alignment, size rounded up); null on failure.
uint8_t* AllocateAligned(int64_t bytes);
void FreeAligned(void* p);

}  // namespace quillon
