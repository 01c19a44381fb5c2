// Start and seek: first sequence header, frame stores, then decoding from the first
// I-picture at or after the sector that holds StartPosition.
#include "bit_reader.h"
#include "byte_source.h"
#include "decoder_state.h"

namespace quillon {
namespace {

// Reads from region position 0 until a usable sequence header has allocated the frame
// stores; a pack start code on the way marks the region as a program stream.
void FindFirstSequenceHeader() {
    DecoderState& s = g_state;
    SeekSource(s.Source, 0, 0);
    InitBitReader();
    while (!s.Initialised) {
        FindNextStartCode();
        uint32_t code = ReadBits(32);
        if (code == 0x000001B3) {
            if (ParseSequenceHeader() && AllocateFrameStores()) s.Initialised = true;
        } else if (code == 0x000001BA) {
            s.ProgramStream = true;
        }
    }
}

}  // namespace

void StartDecoding() {
    DecoderState& s = g_state;
    s.FaultCode = FaultNone;
    s.StartFound = 0;
    s.SecondField = 0;
    s.FrameCounter = 0;

    if (!s.Initialised) FindFirstSequenceHeader();

    int64_t position = s.StartPosition < 0 ? 0 : s.StartPosition;
    SeekSource(s.Source, (position / kSectorSize) * kSectorSize, 0);
    InitBitReader();

    do {
        ScanPictureHeader();
    } while (s.Header.picture_coding_type != 1);
    s.StartFound = 1;
    DecodeNextPicture();

    do {
        ScanPictureHeader();
    } while (s.Header.picture_coding_type == 3);
    DecodeNextPicture();
}

}  // namespace quillon
