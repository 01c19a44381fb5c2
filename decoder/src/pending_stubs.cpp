// Stand-ins for operations that land separately; each is deleted from here when its
// real implementation arrives.
#include "decoder_state.h"

namespace quillon {

// Frame writer: only the fault gate and the luma output.
void EmitFrame(const FrameStore* frame, PictureRecord, int32_t) {
    DecoderState& s = g_state;
    if (s.FaultCode != FaultNone) {
        if (s.FaultCode < FaultFatalThreshold) s.FaultCode = FaultNone;
        else CheckFatalFault();
    }
    if (frame == nullptr) return;
    s.OutputFrame = s.PixelFormat == 2 ? frame->Plane[0] : nullptr;
}

// Picture decoder: decodes nothing.
void DecodeNextPicture() {}

// Start routine: decodes nothing yet.
void StartDecoding() {
    DecoderState& s = g_state;
    s.FaultCode = FaultNone;
    s.StartFound = 0;
    s.SecondField = 0;
    s.FrameCounter = 0;
}

// Header scan: reads nothing yet, so decoding ends at once.
int ScanPictureHeader() { RaiseFatalFault(FaultEndOfData); }

}  // namespace quillon
