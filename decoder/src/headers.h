// Video headers (ISO/IEC 13818-2, 6.2): the values kept for decoding, and their parsers.
#pragma once

#include <cstdint>

namespace quillon {

// Per-picture record that travels with a frame store to the frame writer.
struct PictureRecord {
    int32_t progressive_frame = 0;
};

// Sequence, picture and slice values. Values persist until the next header that sets
// them; opening a new stream does not clear them. The frame-store geometry used for
// addressing memory is the frozen copy in DecoderState, not the live values here.
struct HeaderState {
    int32_t horizontal_size = 0;
    int32_t vertical_size = 0;
    int32_t frame_rate_code = 0;
    int32_t progressive_sequence = 0;
    int32_t chroma_format = 1;  // 4:2:0 until a sequence extension says otherwise

    int32_t intra_quantiser_matrix[64] = {};
    int32_t non_intra_quantiser_matrix[64] = {};
    int32_t chroma_intra_quantiser_matrix[64] = {};
    int32_t chroma_non_intra_quantiser_matrix[64] = {};

    int32_t picture_coding_type = 0;  // 1 I, 2 P, 3 B
    int32_t f_code[2][2] = {};        // [forward/backward][horizontal/vertical]
    int32_t intra_dc_precision = 0;
    int32_t picture_structure = 3;    // 1 top field, 2 bottom field, 3 frame
    int32_t top_field_first = 0;
    int32_t frame_pred_frame_dct = 0;
    int32_t concealment_motion_vectors = 0;
    int32_t q_scale_type = 0;
    int32_t intra_vlc_format = 0;
    int32_t alternate_scan = 0;
    int32_t repeat_first_field = 0;
    int32_t progressive_frame = 0;

    int32_t quantiser_scale = 0;
};

// All parsers read through the bit reader and may end by EStopPlaying (end of data,
// or the end position at an I-picture header).

// Advances to the next picture header, parsing sequence and group headers and
// extensions met on the way, then the picture header and its extensions. Always returns 1
// (a fixed result of this step); it ends otherwise only by EStopPlaying.
int ScanPictureHeader();

// Called right after the sequence header start code 0x000001B3 has been read.
// Returns false when the header is invalid (a size of 0); the live values are then
// left as they were, apart from the bits consumed.
bool ParseSequenceHeader();

// Parses every extension and user data at the next start code and after it,
// leaving the first other start code unread.
void ParseExtensionsAndUserData();

// Called right after a slice start code. Sets quantiser_scale; returns
// slice_vertical_position_extension (0 when absent).
int ParseSliceHeader();

// Skips extra_bit / extra_information pairs while the flag bit is 1.
void SkipExtraBitInformation();

// Exposed for tests.
void ParseSequenceExtension();
void ParseSequenceDisplayExtension();
void ParseQuantMatrixExtension();
void ParseCopyrightExtension();
void ParsePictureDisplayExtension();
void ParsePictureCodingExtension();
void ParsePictureHeader();

}  // namespace quillon
