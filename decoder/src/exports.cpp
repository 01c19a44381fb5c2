// Placeholder exports until the decoder lands.
#include "quillon.h"

extern "C" {
int32_t OpenMPEG2File(const char*, int64_t, int64_t) { return 0; }
int32_t OpenMPEG2Disk(uint8_t, int64_t, int64_t) { return 0; }
int32_t OpenMPEG2Stream(QuillonReadCallback, int32_t, int64_t, uintptr_t) { return 0; }
void CloseMPEG2File(void) {}
void SetMPEG2PixelFormat(int32_t) {}
void GetMPEG2FrameInfo(TVideoFrameInfo*) {}
void GetMPEG2FileInfo(TVideoFileInfo*) {}
uint8_t* GetMPEG2Frame(void) { return nullptr; }
void SkipMPEG2Frames(int32_t) {}
void MPEG2Seek(int64_t) {}
void SetRGBScaleFlag(int32_t) {}
int64_t WriteDataToFile(const char*, int64_t) { return 0; }
}
