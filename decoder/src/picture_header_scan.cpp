// The scan to the next picture header, and the picture header itself (ISO/IEC 13818-2, 6.2.3).
#include "bit_reader.h"
#include "byte_source.h"
#include "decoder_state.h"
#include "headers.h"

namespace quillon {

void ParsePictureHeader() {
    HeaderState& h = g_state.Header;
    SkipBits(10);  // temporal_reference
    h.picture_coding_type = static_cast<int32_t>(ReadBits(3));
    // The source position runs ahead of the header by the buffered bytes; an I-picture read
    // at or past the end position ends decoding.
    if (h.picture_coding_type == 1 && GetSourcePosition(g_state.Source) >= g_state.EndPosition)
        RaiseFatalFault(FaultEndPosition);
    SkipBits(16);  // vbv_delay
    if (h.picture_coding_type == 2 || h.picture_coding_type == 3) {
        SkipBits(4);  // full_pel_forward_vector, forward_f_code
        if (h.picture_coding_type == 3) SkipBits(4);  // full_pel_backward_vector, backward_f_code
    }
    SkipExtraBitInformation();
    ParseExtensionsAndUserData();
}

int ScanPictureHeader() {
    for (;;) {
        FindNextStartCode();
        const uint32_t code = ReadBits(32);
        if (code == 0x00000100) {
            ParsePictureHeader();
            return 1;
        }
        if (code == 0x000001B3) {
            ParseSequenceHeader();
        } else if (code == 0x000001B8) {
            SkipBits(25);  // drop_frame_flag, time_code_hours/minutes, marker_bit, time_code_seconds/pictures
            SkipBits(2);   // closed_gop, broken_link
            ParseExtensionsAndUserData();
        }
    }
}

}  // namespace quillon
