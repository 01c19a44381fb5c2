// The twelve exports. Each checks its arguments and the decoder state, and no
// exception leaves any of them.
#include "quillon.h"

#include "byte_source.h"
#include "decoder_state.h"
#include "headers.h"

using namespace quillon;

namespace {

// A source whose region length is 0 or less counts as no region, even while it is still held.
bool HaveRegion() {
    return g_state.Source != nullptr && g_state.RegionLength > 0;
}

bool CanDecode() { return HaveRegion() && g_state.Initialised; }

// The source must be set and flagged open before ResetDecoder, which rereads RegionLength only
// while a source is open.
int32_t OpenSource(ByteSource* created) {
    DecoderState& s = g_state;
    if (created == nullptr) return 0;
    s.Source = created;
    s.SourceOpen = true;
    ResetDecoder();
    // An empty region returns 0 but leaves the source held.
    if (s.RegionLength <= 0) return 0;
    // Reached only with a non-empty region; StartAfterOpen catches the stop itself, so this
    // returns 1 even when the start routine stopped.
    StartAfterOpen();
    return 1;
}

// Releases the current source without resetting the decoder first.
void DropSource() {
    ReleaseSource(g_state.Source);
    g_state.Source = nullptr;
}

// One coded picture: header scan then decode. Ends by EStopPlaying at the end.
void DecodeOnePicture() {
    ScanPictureHeader();
    DecodeNextPicture();
}

}  // namespace

extern "C" {

int32_t OpenMPEG2File(const char* path, int64_t start, int64_t length) {
    try {
        // The previous source is released before the new one is made, so a failed open leaves no
        // source.
        DropSource();
        return OpenSource(CreateFileSource(path, start, length));
    } catch (...) {
        return 0;
    }
}

int32_t OpenMPEG2Disk(uint8_t drive, int64_t start, int64_t length) {
    try {
        DropSource();
        return OpenSource(CreateDriveSource(drive, start, length));
    } catch (...) {
        return 0;
    }
}

int32_t OpenMPEG2Stream(QuillonReadCallback read, int32_t cache, int64_t length, uintptr_t user) {
    try {
        DropSource();
        return OpenSource(CreateCallbackSource(read, cache, length, user));
    } catch (...) {
        return 0;
    }
}

void CloseMPEG2File(void) {
    try {
        DecoderState& s = g_state;
        // Closing with nothing open does nothing.
        if (!s.SourceOpen) return;
        DropSource();
        // Cleared before ResetDecoder, so the reset frees the stores without rereading the length;
        // Width, Height and FrameRate are left for the client.
        s.SourceOpen = false;
        ResetDecoder();
        s.RegionLength = 0;
    } catch (...) {
    }
}

void SetMPEG2PixelFormat(int32_t format) { g_state.PixelFormat = format; }

void GetMPEG2FrameInfo(TVideoFrameInfo* info) {
    if (info == nullptr) return;
    info->Width = g_state.Width;
    info->Height = g_state.Height;
    info->FrameRate = g_state.FrameRate;
}

void GetMPEG2FileInfo(TVideoFileInfo* info) {
    if (info == nullptr) return;
    const DecoderState& s = g_state;
    if (!HaveRegion()) {  // nothing open, or an open that returned 0
        *info = TVideoFileInfo{0, 0, 0, 0};
        return;
    }
    info->Length = GetSourceLength(s.Source);
    info->Position = GetSourcePosition(s.Source);
    info->FramesOutput = s.FrameCounter;
    info->StartPts = s.StartPts;
}

uint8_t* GetMPEG2Frame(void) {
    if (!CanDecode()) return nullptr;
    try {
        DecodeOnePicture();
        // May still be null when the frame writer produced no frame for the chosen format.
        return g_state.OutputFrame;
    } catch (...) {
        return nullptr;
    }
}

void SkipMPEG2Frames(int32_t count) {
    DecoderState& s = g_state;
    if (count == 0 || !CanDecode()) return;
    const int32_t format = s.PixelFormat;
    // The pictures are decoded with PixelFormatNone; the client's format is restored afterwards
    // even when a stop ends the loop.
    s.PixelFormat = PixelFormatNone;
    try {
        // A negative count keeps decoding until a stop ends the loop; the counter is 64-bit, so it
        // does not overflow.
        for (int64_t i = 0; count < 0 || i < count; ++i) DecodeOnePicture();
    } catch (...) {
    }
    s.PixelFormat = format;
}

void MPEG2Seek(int64_t bytePos) {
    DecoderState& s = g_state;
    if (!HaveRegion()) return;
    s.EndPosition = RegionEndPosition(s.RegionLength);
    // A negative target starts the seek from 0; the end position is recomputed as before every
    // open.
    s.StartPosition = bytePos < 0 ? 0 : bytePos;
    s.Mode = ModeSeeking;
    try {
        StartDecoding();
    } catch (...) {
    }
    s.Mode = ModePlaying;
}

void SetRGBScaleFlag(int32_t flag) {
    g_state.RgbScaleFlag = flag;
    // Any non-zero flag selects the studio-range set.
    g_state.Coefficients = flag == 0 ? CoefficientSetPlain : CoefficientSetScaled;
}

int64_t WriteDataToFile(const char* path, int64_t count) {
    // No region or a null path writes nothing and returns 0.
    if (!HaveRegion() || path == nullptr) return 0;
    try {
        return WriteRawData(g_state.Source, path, count);
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
