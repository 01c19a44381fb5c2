// Stand-ins for operations that land separately; each is deleted from here when its
// real implementation arrives.
#include "decoder_state.h"

namespace quillon {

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
