// Stand-ins for operations that land separately; each is deleted from here when its
// real implementation arrives.
#include "bit_reader.h"
#include "byte_source.h"
#include "decoder_state.h"
#include "headers.h"

namespace quillon {

// Picture decoder: decodes nothing.
void DecodeNextPicture() {}

// Start routine: finds the first sequence header, allocates the stores and scans to the
// first I-picture, decoding nothing.
void StartDecoding() {
    DecoderState& s = g_state;
    s.FaultCode = FaultNone;
    s.StartFound = 0;
    s.SecondField = 0;
    s.FrameCounter = 0;
    if (!s.Initialised) {
        SeekSource(s.Source, 0, 0);
        InitBitReader();
        while (!s.Initialised) {
            AlignToByte();
            while (PeekBits(24) != 0x000001) SkipBits(8);
            const uint32_t code = ReadBits(32);
            if (code == 0x000001B3) {
                if (ParseSequenceHeader() && AllocateFrameStores()) s.Initialised = true;
            } else if (code == 0x000001BA) {
                s.ProgramStream = true;
            }
        }
    }
    SeekSource(s.Source, (s.StartPosition / 2048) * 2048, 0);
    InitBitReader();
    do {
        ScanPictureHeader();
    } while (s.Header.picture_coding_type != 1);
    s.StartFound = 1;
}

}  // namespace quillon
