// Sequence headers, extensions and slice headers (ISO/IEC 13818-2, 6.2.2 - 6.2.4).
#include <cstring>

#include "bit_reader.h"
#include "decoder_state.h"
#include "headers.h"
#include "tables/header_tables.h"

namespace quillon {

namespace {

// Shorthand for the header state every parser here updates.
HeaderState& H() { return g_state.Header; }

// 64 eight-bit values in zig-zag order, stored in natural order.
void ReadMatrix(int32_t* matrix) {
    // ZigZagScan maps the i-th value read to its natural position.
    for (int i = 0; i < 64; ++i) matrix[ZigZagScan[i]] = static_cast<int32_t>(ReadBits(8));
}

}  // namespace

// Each 1 flag is followed by 8 skipped bits; the final 0 flag is consumed too.
void SkipExtraBitInformation() {
    while (ReadBits(1) == 1) SkipBits(8);
}

// Every field is read before the size test, so a rejected header still leaves the reader just
// behind its matrices. On success the sizes hold 12 bits, to be widened by a sequence extension,
// and all four matrices are replaced, the chroma ones by copies of the luma ones.
bool ParseSequenceHeader() {
    const int32_t horizontal = static_cast<int32_t>(ReadBits(12));
    const int32_t vertical = static_cast<int32_t>(ReadBits(12));
    SkipBits(4);  // aspect_ratio_information
    const int32_t frameRateCode = static_cast<int32_t>(ReadBits(4));
    SkipBits(18);  // bit_rate_value
    SkipBits(1);   // marker_bit
    SkipBits(10);  // vbv_buffer_size_value
    SkipBits(1);   // constrained_parameters_flag
    int32_t intra[64], nonIntra[64];
    if (ReadBits(1)) {
        ReadMatrix(intra);
    } else {
        for (int i = 0; i < 64; ++i) intra[i] = DefaultIntraMatrix[i];
    }
    if (ReadBits(1)) {
        ReadMatrix(nonIntra);
    } else {
        for (int32_t& v : nonIntra) v = 16;
    }
    // A size of 0 is invalid: the header and the extensions behind it are left unused.
    if (horizontal == 0 || vertical == 0) return false;

    HeaderState& h = H();
    h.horizontal_size = horizontal;
    h.vertical_size = vertical;
    h.frame_rate_code = frameRateCode;
    std::memcpy(h.intra_quantiser_matrix, intra, sizeof intra);
    std::memcpy(h.non_intra_quantiser_matrix, nonIntra, sizeof nonIntra);
    std::memcpy(h.chroma_intra_quantiser_matrix, intra, sizeof intra);
    std::memcpy(h.chroma_non_intra_quantiser_matrix, nonIntra, sizeof nonIntra);
    ParseExtensionsAndUserData();
    return true;
}

// Consumes extension and user-data start codes in a row and returns with any other start code
// unread, for the caller. User data, unknown extension identifiers and bits a parser leaves are
// passed over by the next start-code search.
void ParseExtensionsAndUserData() {
    FindNextStartCode();
    for (;;) {
        const uint32_t code = PeekBits(32);
        if (code != 0x000001B5 && code != 0x000001B2) return;
        SkipBits(32);
        if (code == 0x000001B5) {
            switch (ReadBits(4)) {  // extension_start_code_identifier
                case 1: ParseSequenceExtension(); break;
                case 2: ParseSequenceDisplayExtension(); break;
                case 3: ParseQuantMatrixExtension(); break;
                case 4: ParseCopyrightExtension(); break;
                case 7: ParsePictureDisplayExtension(); break;
                case 8: ParsePictureCodingExtension(); break;
                default: break;
            }
        }
        FindNextStartCode();
    }
}

void ParseSequenceExtension() {
    HeaderState& h = H();
    SkipBits(8);  // profile_and_level_indication
    h.progressive_sequence = static_cast<int32_t>(ReadBits(1));
    const int32_t chroma = static_cast<int32_t>(ReadBits(2));
    if (chroma != 0) h.chroma_format = chroma;  // 0 is reserved: keep the previous format
    const int32_t horizontalExtension = static_cast<int32_t>(ReadBits(2));
    const int32_t verticalExtension = static_cast<int32_t>(ReadBits(2));
    SkipBits(12);  // bit_rate_extension
    SkipBits(1);   // marker_bit
    SkipBits(8);   // vbv_buffer_size_extension
    SkipBits(1);   // low_delay
    const int32_t n = static_cast<int32_t>(ReadBits(2));  // frame_rate_extension_n
    const int32_t d = static_cast<int32_t>(ReadBits(5));  // frame_rate_extension_d
    // The 2-bit extensions become bits 12 and 13: horizontal 0x780 with extension 1 gives 0x1780.
    h.horizontal_size = (h.horizontal_size & 0xFFF) | (horizontalExtension << 12);
    h.vertical_size = (h.vertical_size & 0xFFF) | (verticalExtension << 12);
    // The & 15 keeps the index below 16; with n = 0 and d = 0 the rate is the table value
    // unchanged.
    g_state.FrameRate = FrameRateValues[h.frame_rate_code & 15] * (n + 1) / (d + 1);
}

void ParseSequenceDisplayExtension() {
    SkipBits(3);  // video_format
    if (ReadBits(1)) SkipBits(24);  // colour_primaries, transfer_characteristics, matrix_coefficients
    SkipBits(14);  // display_horizontal_size
    SkipBits(1);   // marker_bit
    SkipBits(14);  // display_vertical_size
}

// A loaded luma matrix is copied to its chroma counterpart before the chroma flags are read, so a
// chroma matrix in the same extension replaces that copy.
void ParseQuantMatrixExtension() {
    HeaderState& h = H();
    if (ReadBits(1)) {
        ReadMatrix(h.intra_quantiser_matrix);
        std::memcpy(h.chroma_intra_quantiser_matrix, h.intra_quantiser_matrix, sizeof h.intra_quantiser_matrix);
    }
    if (ReadBits(1)) {
        ReadMatrix(h.non_intra_quantiser_matrix);
        std::memcpy(h.chroma_non_intra_quantiser_matrix, h.non_intra_quantiser_matrix,
                    sizeof h.non_intra_quantiser_matrix);
    }
    if (ReadBits(1)) ReadMatrix(h.chroma_intra_quantiser_matrix);
    if (ReadBits(1)) ReadMatrix(h.chroma_non_intra_quantiser_matrix);
}

// 84 bits in all; nothing is kept.
void ParseCopyrightExtension() {
    SkipBits(1);   // copyright_flag
    SkipBits(8);   // copyright_identifier
    SkipBits(1);   // original_or_copy
    SkipBits(7);   // reserved
    SkipBits(1);   // marker_bit
    SkipBits(20);  // copyright_number_1
    SkipBits(1);
    SkipBits(22);  // copyright_number_2
    SkipBits(1);
    SkipBits(22);  // copyright_number_3
}

// The number of 34-bit offset pairs depends on fields of the last picture coding extension parsed,
// so that extension must come first: progressive_sequence 1 with repeat_first_field and
// top_field_first set gives 3 pairs, 102 bits.
void ParsePictureDisplayExtension() {
    const HeaderState& h = H();
    int offsets;
    if (h.progressive_sequence == 1) {
        offsets = h.repeat_first_field ? (h.top_field_first ? 3 : 2) : 1;
    } else if (h.picture_structure == 3) {
        offsets = h.repeat_first_field ? 3 : 2;
    } else {
        offsets = 1;
    }
    for (int i = 0; i < offsets; ++i) {
        SkipBits(16);  // frame_centre_horizontal_offset
        SkipBits(1);
        SkipBits(16);  // frame_centre_vertical_offset
        SkipBits(1);
    }
}

// f_code is indexed [forward/backward][horizontal/vertical] in read order.
void ParsePictureCodingExtension() {
    HeaderState& h = H();
    h.f_code[0][0] = static_cast<int32_t>(ReadBits(4));
    h.f_code[0][1] = static_cast<int32_t>(ReadBits(4));
    h.f_code[1][0] = static_cast<int32_t>(ReadBits(4));
    h.f_code[1][1] = static_cast<int32_t>(ReadBits(4));
    h.intra_dc_precision = static_cast<int32_t>(ReadBits(2));
    h.picture_structure = static_cast<int32_t>(ReadBits(2));
    h.top_field_first = static_cast<int32_t>(ReadBits(1));
    h.frame_pred_frame_dct = static_cast<int32_t>(ReadBits(1));
    h.concealment_motion_vectors = static_cast<int32_t>(ReadBits(1));
    h.q_scale_type = static_cast<int32_t>(ReadBits(1));
    h.intra_vlc_format = static_cast<int32_t>(ReadBits(1));
    h.alternate_scan = static_cast<int32_t>(ReadBits(1));
    h.repeat_first_field = static_cast<int32_t>(ReadBits(1));
    SkipBits(1);  // chroma_420_type
    h.progressive_frame = static_cast<int32_t>(ReadBits(1));
    if (ReadBits(1)) {  // composite_display_flag
        SkipBits(1);  // v_axis
        SkipBits(3);  // field_sequence
        SkipBits(1);  // sub_carrier
        SkipBits(7);  // burst_amplitude
        SkipBits(8);  // sub_carrier_phase
    }
    // progressive_frame is also copied into the record of the picture being decoded.
    g_state.CurrentRecord.progressive_frame = h.progressive_frame;
}

// Returns the 3-bit vertical position extension, read only for vertical sizes above 2800, else 0.
// The 5-bit code gives quantiser_scale through NonlinearQScaleTable when q_scale_type is 1,
// otherwise twice the code: code 5 gives 10.
int ParseSliceHeader() {
    HeaderState& h = H();
    const int extension = h.vertical_size > 2800 ? static_cast<int>(ReadBits(3)) : 0;
    const uint32_t code = ReadBits(5);
    h.quantiser_scale = h.q_scale_type == 1 ? NonlinearQScaleTable[code] : static_cast<int32_t>(2 * code);
    if (ReadBits(1)) {  // intra_slice_flag
        SkipBits(1);    // intra_slice
        SkipBits(7);    // reserved_bits
        SkipExtraBitInformation();
    }
    return extension;
}

}  // namespace quillon
