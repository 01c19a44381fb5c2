// Macroblock layer (ISO/IEC 13818-2 6.2.5, 7.2 to 7.6): modes, vectors, pattern,
// coefficients and reconstruction.
#include <algorithm>
#include <cstring>

#include "bit_reader.h"
#include "block_reader.h"
#include "dsp/idct_write.h"
#include "motion_vectors.h"
#include "picture_context.h"
#include "prediction.h"
#include "tables/header_tables.h"
#include "vlc_tables.h"

namespace quillon {

namespace {

int ReadMacroblockType(int picture_coding_type) {
    switch (picture_coding_type) {
        case 1:
            if (ReadBits(1)) return kMbIntra;
            if (ReadBits(1)) return kMbIntra | kMbQuant;
            return -1;
        case 2: {
            VlcEntry e = LookupMacroblockTypeP(PeekBits(6));
            if (e.length == 0) return -1;
            SkipBits(e.length);
            return e.value;
        }
        case 3: {
            VlcEntry e = LookupMacroblockTypeB(PeekBits(6));
            if (e.length == 0) return -1;
            SkipBits(e.length);
            return e.value;
        }
        default:
            return -1;
    }
}

// f_code 1 to 9 yields r_size 0 to 8, the range DecodeMotionVectors accepts.
bool ValidFCode(int f) { return f >= 1 && f <= 9; }

}  // namespace

// An 11-bit peek of 24 or more is an ordinary code. 15 is skipped without adding; 8 adds 33 per
// occurrence, so two escapes then a code of value 2 give 68. Any other value below 24 returns 0 as
// invalid, even after escapes were already consumed.
int ReadAddressIncrement() {
    int increment = 0;
    for (;;) {
        uint32_t w = PeekBits(11);
        if (w >= 24) {
            VlcEntry e = LookupAddressIncrement(w);
            SkipBits(e.length);
            return increment + e.value;
        }
        if (w == 15) {
            SkipBits(11);
        } else if (w == 8) {
            SkipBits(11);
            increment += 33;
        } else {
            return 0;
        }
    }
}

// Parses one coded macroblock into pc and the block buffers, leaving it ready for
// ReconstructMacroblock. Returns false with FaultCode set for a bad type, f_code or block pattern,
// or when vector or block reading fails.
bool DecodeCodedMacroblock(PictureContext& pc) {
    DecoderState& s = g_state;
    HeaderState& hs = s.Header;
    const bool frame_picture = !pc.field_picture;

    int type = ReadMacroblockType(pc.picture_coding_type);
    if (type < 0) {
        s.FaultCode = FaultBadMacroblockType;
        return false;
    }
    pc.macroblock_type = type;
    const bool intra = type & kMbIntra;
    const bool forward = type & kMbMotionForward;
    const bool backward = type & kMbMotionBackward;
    const bool concealment = intra && hs.concealment_motion_vectors;

    if (forward || backward) {
        // In a frame picture with frame_pred_frame_dct set no motion type is coded and frame
        // motion is implied; otherwise two bits are read.
        pc.motion_type = (frame_picture && hs.frame_pred_frame_dct) ? int(kMotionFrame) : int(ReadBits(2));
    } else if (concealment) {
        pc.motion_type = frame_picture ? kMotionFrame : kMotionField;
    }

    // In frame pictures field motion carries two vectors; in field pictures 16x8 motion
    // (kMotionFrame) does. Every other type, dual prime included, carries one.
    int motion_vector_count, mv_format;
    if (frame_picture) {
        motion_vector_count = pc.motion_type == kMotionField ? 2 : 1;
        mv_format = pc.motion_type == kMotionFrame ? kMvFormatFrame : kMvFormatField;
    } else {
        motion_vector_count = pc.motion_type == kMotionFrame ? 2 : 1;
        mv_format = kMvFormatField;
    }
    const bool dmv = pc.motion_type == kMotionDualPrime;
    const bool mvscale = mv_format == kMvFormatField && frame_picture;

    // dct_type is coded only in frame pictures without frame_pred_frame_dct and only when the
    // macroblock has blocks to read; otherwise blocks are frame-ordered.
    pc.dct_type = (frame_picture && !hs.frame_pred_frame_dct && (type & (kMbIntra | kMbPattern))) ? int(ReadBits(1)) : 0;

    if (type & kMbQuant) {
        int code = int(ReadBits(5));
        // The 5-bit code indexes the non-linear table, or is doubled in linear mode: code 5 gives
        // 10.
        hs.quantiser_scale = hs.q_scale_type ? NonlinearQScaleTable[code] : 2 * code;
    }

    if (forward || concealment) {
        if (!ValidFCode(hs.f_code[0][0]) || !ValidFCode(hs.f_code[0][1])) {
            s.FaultCode = FaultBadMotionCode;
            return false;
        }
        DecodeMotionVectors(pc, 0, motion_vector_count, mv_format, hs.f_code[0][0] - 1, hs.f_code[0][1] - 1, dmv,
                            mvscale);
        if (s.FaultCode) return false;
    }
    if (backward) {
        if (!ValidFCode(hs.f_code[1][0]) || !ValidFCode(hs.f_code[1][1])) {
            s.FaultCode = FaultBadMotionCode;
            return false;
        }
        DecodeMotionVectors(pc, 1, motion_vector_count, mv_format, hs.f_code[1][0] - 1, hs.f_code[1][1] - 1, false,
                            mvscale);
        if (s.FaultCode) return false;
    }
    if (concealment) SkipBits(1);  // marker_bit

    int pattern;
    if (type & kMbPattern) {
        VlcEntry e = LookupCodedBlockPattern(PeekBits(9));
        if (e.length == 0) {
            s.FaultCode = FaultBadBlockPattern;
            return false;
        }
        SkipBits(e.length);
        pattern = e.value;
        // 4:2:2 and 4:4:4 append 2 or 6 bits below the 6-bit pattern, giving one bit per block,
        // block 0 highest.
        if (pc.chroma_format == 2) pattern = (pattern << 2) | int(ReadBits(2));
        if (pc.chroma_format == 3) pattern = (pattern << 6) | int(ReadBits(6));
    } else {
        // An intra macroblock codes every block: with 6 blocks the pattern is 0x3F.
        pattern = intra ? (1 << pc.block_count) - 1 : 0;
    }
    pc.coded_block_pattern = pattern;

    // The blocks are all zero here: reconstruction clears what it used.
    const unsigned coded = unsigned(pattern) & ((1u << pc.block_count) - 1);
    // The mask drops any pattern bit beyond block_count.
    if (coded != 0 && !ReadMacroblockBlocks(pc, coded, intra)) return false;

    // Non-intra macroblocks reset the DC predictors; intra ones without concealment vectors reset
    // every motion predictor.
    if (!intra) {
        pc.dct_dc_pred[0] = pc.dct_dc_pred[1] = pc.dct_dc_pred[2] = 0;
    } else if (!hs.concealment_motion_vectors) {
        std::memset(pc.PMV, 0, sizeof(pc.PMV));
    }
    // A P macroblock without forward motion predicts with a zero vector: forward predictors reset,
    // frame motion in frame pictures, and in field pictures the same-parity field.
    if (pc.picture_coding_type == 2 && !intra && !forward) {
        pc.PMV[0][0][0] = pc.PMV[0][0][1] = pc.PMV[1][0][0] = pc.PMV[1][0][1] = 0;
        if (frame_picture) {
            pc.motion_type = kMotionFrame;
        } else {
            pc.motion_type = kMotionField;
            pc.motion_vertical_field_select[0][0] = pc.bottom_field ? 1 : 0;
        }
    }
    return true;
}

// A P skip zeroes the forward predictors; a B skip keeps the previous vectors and macroblock_type,
// only the intra flag cleared so ReconstructMacroblock predicts.
void PrepareSkippedMacroblock(PictureContext& pc) {
    pc.coded_block_pattern = 0;
    pc.dct_type = 0;
    pc.dct_dc_pred[0] = pc.dct_dc_pred[1] = pc.dct_dc_pred[2] = 0;
    if (pc.picture_coding_type == 2) {
        pc.PMV[0][0][0] = pc.PMV[0][0][1] = pc.PMV[1][0][0] = pc.PMV[1][0][1] = 0;
    }
    if (!pc.field_picture) {
        pc.motion_type = kMotionFrame;
    } else {
        pc.motion_type = kMotionField;
        int parity = pc.bottom_field ? 1 : 0;
        pc.motion_vertical_field_select[0][0] = parity;
        pc.motion_vertical_field_select[0][1] = parity;
    }
    pc.macroblock_type &= ~kMbIntra;
}

// Position comes from the address: address 23 with mb_width 10 gives bx 48, by 32. Non-intra
// macroblocks are predicted first, then coded blocks are added; intra blocks are written directly.
void ReconstructMacroblock(PictureContext& pc) {
    const int bx = 16 * (pc.macroblock_address % pc.mb_width);
    const int by = 16 * (pc.macroblock_address / pc.mb_width);
    const bool intra = pc.macroblock_type & kMbIntra;
    if (!intra) PredictMacroblock(pc, bx, by);
    // An uncoded block of a non-intra macroblock transforms to zero: nothing to add.
    const int n = pc.block_count;
    const unsigned all = (1u << n) - 1;
    unsigned rest = intra ? all : unsigned(pc.coded_block_pattern) & all;
    if (rest == 0) return;

    // Block origins: the top-left block of each plane, the line step of a block's rows and the
    // distance down to the blocks below (b1 = 1); b0 = 1 is eight samples to the right.
    const ptrdiff_t W = pc.W, CW = pc.CW;
    // 4:2:0 halves both chroma coordinates, 4:2:2 only the horizontal one, 4:4:4 neither.
    const int cx = pc.chroma_format == 3 ? bx : bx / 2;
    const int cy = pc.chroma_format == 1 ? by / 2 : by;
    ptrdiff_t y_top, y_step, y_down, c_top, c_step, c_down;
    // Field pictures: current already starts one line down for a bottom field, so every field row
    // is two frame lines apart.
    if (pc.field_picture) {
        y_top = 2 * W * by;
        y_step = 2 * W;
        y_down = 16 * W;
        c_top = 2 * CW * cy;
        c_step = 2 * CW;
        c_down = 16 * CW;
    } else {
        y_top = W * by;
        // With dct_type 1 a block takes every second line and the lower blocks start one line down
        // instead of eight.
        y_step = pc.dct_type ? 2 * W : W;
        y_down = pc.dct_type ? W : 8 * W;
        c_top = CW * cy;
        // 4:2:0 chroma has only eight lines per macroblock, so it stays frame-ordered even with
        // dct_type 1.
        const bool c_field = pc.dct_type && pc.chroma_format != 1;
        c_step = c_field ? 2 * CW : CW;
        c_down = c_field ? CW : 8 * CW;
    }
    uint8_t* const luma = pc.current.Plane[0] + y_top + bx;
    auto origin = [&](int k, ptrdiff_t& step) __attribute__((always_inline)) {
        // Luma blocks 0 to 3 go right by b0 and down by b1; chroma blocks alternate Cb and Cr by
        // b0, go down by b1, and k & 8 shifts 4:4:4 blocks 8 to 11 eight samples right.
        const int b0 = k & 1, b1 = (k >> 1) & 1;
        if (k < 4) {
            step = y_step;
            return luma + 8 * b0 + b1 * y_down;
        }
        step = c_step;
        return pc.current.Plane[1 + b0] + c_top + cx + b1 * c_down + (k & 8);
    };
    // The coded blocks two at a time, in block order (block k is bit n - 1 - k).
    const IdctWriteKernels& w = *pc.idct_write;
    auto take = [&]() __attribute__((always_inline)) {
        // The highest set bit is the lowest block number: with n = 6 and rest 0b100001, block 0
        // comes first, then block 5.
        const int bit = 31 - __builtin_clz(rest);
        rest &= ~(1u << bit);
        return n - 1 - bit;
    };
    while (rest != 0) {
        const int k0 = take();
        ptrdiff_t step0;
        uint8_t* d0 = origin(k0, step0);
        // An odd count leaves one block, written alone.
        if (rest == 0) {
            (intra ? w.put : w.add)(d0, step0, pc.blocks[k0], pc.block_rows[k0]);
            return;
        }
        // A pair kernel runs over the larger row count so both blocks get every row that can hold
        // coefficients.
        const int k1 = take();
        ptrdiff_t step1;
        uint8_t* d1 = origin(k1, step1);
        (intra ? w.put_pair : w.add_pair)(d0, step0, d1, step1, pc.blocks[k0], pc.blocks[k1],
                                          std::max(pc.block_rows[k0], pc.block_rows[k1]));
    }
}

}  // namespace quillon
