// Per-picture decoding state shared by the slice, macroblock, motion vector and
// prediction code. Rebuilt by every DecodeNextPicture call.
#pragma once

#include <cstdint>

#include "decoder_state.h"
#include "dsp/idct_write.h"
#include "dsp/motion_comp.h"

namespace quillon {

enum MotionType : int {
    kMotionReserved = 0,
    kMotionField = 1,  // frame pictures: field; field pictures: field (16x16)
    kMotionFrame = 2,  // frame pictures: frame; field pictures: 16x8
    kMotionDualPrime = 3,
};

enum QuantKind : int { kQuantIntra, kQuantIntraChroma, kQuantNonIntra, kQuantNonIntraChroma };

// A quantiser matrix in scan order and its weights at one quantiser_scale:
// weight[i] = matrix[i] * scale, rebuilt when the scale changes.
struct ScanQuantiser {
    uint16_t matrix[64];
    uint16_t weight[64];
    int scale = -1;
};

struct PictureContext {
    // Picture constants.
    int picture_coding_type = 0;
    int picture_structure = 3;
    bool field_picture = false;
    bool bottom_field = false;
    bool second_field = false;  // SecondField when the picture started
    int mb_width = 0;
    int MBAmax = 0;
    int block_count = 6;
    int chroma_format = 1;
    int W = 0;   // luma line length
    int CW = 0;  // chroma line length
    int luma_lines = 0;    // lines of a luma plane
    int chroma_lines = 0;  // lines of a chroma plane
    FrameStore current;    // plane pointers of the picture being written (bottom field: one line down)
    const uint8_t* scan = nullptr;
    uint8_t rows_through[64];  // rows of the block that scan positions 0..i reach
    ScanQuantiser quant[4];    // by QuantKind
    const IdctWriteKernels* idct_write = nullptr;
    const MotionCompKernels* mc = nullptr;

    // Macroblock state, kept from one macroblock to the next within the picture.
    int macroblock_address = 0;
    int pending_increment = 0;
    int dct_dc_pred[3] = {0, 0, 0};
    int PMV[2][2][2] = {};
    int motion_vertical_field_select[2][2] = {};
    int dmvector[2] = {0, 0};
    int macroblock_type = 0;
    int motion_type = kMotionFrame;
    int dct_type = 0;
    int coded_block_pattern = 0;

    int16_t* blocks[kBlockCount] = {};  // into BlockBuffers
    uint8_t block_rows[kBlockCount] = {};  // leading rows of each coded block that can hold coefficients
};

// Slice and macroblock layer (macroblock_decoder.cpp). Each returns false when the
// macroblock was abandoned for a fault (FaultCode set).
bool DecodeCodedMacroblock(PictureContext& pc);
void PrepareSkippedMacroblock(PictureContext& pc);
void ReconstructMacroblock(PictureContext& pc);

// macroblock_address_increment with escapes and stuffing; 0 for an invalid code.
int ReadAddressIncrement();

}  // namespace quillon
