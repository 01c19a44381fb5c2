// Macroblock layer (ISO/IEC 13818-2 6.2.5, 7.2 to 7.6): modes, vectors, pattern,
// coefficients and reconstruction.
#include <algorithm>
#include <cstring>

#include "bit_reader.h"
#include "dsp/block_add.h"
#include "motion_vectors.h"
#include "picture_context.h"
#include "prediction.h"
#include "tables/header_tables.h"
#include "vlc_tables.h"

namespace quillon {



namespace {

inline int Saturate(int v) { return std::clamp(v, -2048, 2047); }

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

// One coefficient at scan position i, magnitude and sign given; false for a run past 63.
// Dequantised values saturate to [-2048, 2047].
template <bool intra>
__attribute__((always_inline)) inline bool StoreCoefficient(int16_t* block, const uint8_t* scan, int i, int magnitude,
                                                            int negative, const int32_t* matrix, int qs) {
    if (i > 63) return false;
    const int j = scan[i];
    int value = intra ? (magnitude * matrix[j] * qs) >> 4 : ((2 * magnitude + 1) * matrix[j] * qs) >> 5;
    value = std::min(value, 2047 + negative);
    block[j] = int16_t(negative ? -value : value);
    return true;
}

// Coefficients of one block from scan position i; FaultCode 1 on a bad code or a run
// past position 63. The first code of a non-intra block uses its own form of Table B-14.
template <bool intra, bool table_one>
void ReadCoefficients(const PictureContext& pc, int16_t* block, int i, const int32_t* matrix) {
    const int qs = g_state.Header.quantiser_scale;
    const uint8_t* const scan = pc.scan;
    BitReader& b = g_bits;
    bool first = !intra;
    for (;;) {
        const uint32_t window = PeekBits(16);
        DctEntry e;
        if (first) {
            e = LookupDctCoefficient(window, false, true);
            first = false;
        } else {
            e = LookupLaterDctCoefficient<table_one>(window);
        }
        if (e.run < kDctRunEndOfBlock && e.length != 0) {
            // Code and sign bit together: at most 17 bits, all in the cache.
            const int negative = int((b.cache << e.length) >> 63);
            SkipBits(e.length + 1);
            i += e.run;
            if (!StoreCoefficient<intra>(block, scan, i, e.level, negative, matrix, qs)) break;
            ++i;
            continue;
        }
        if (e.length == 0) break;
        SkipBits(e.length);
        if (e.run == kDctRunEndOfBlock) return;
        // Escape: 6-bit run, 12-bit two's complement level.
        const uint32_t v = ReadBits(18);
        const int level = int(v & 4095);
        const int negative = level >= 2048;
        i += int(v >> 12);
        if (!StoreCoefficient<intra>(block, scan, i, negative ? 4096 - level : level, negative, matrix, qs)) break;
        ++i;
    }
    g_state.FaultCode = FaultBadDctCode;
}

void ReadIntraBlock(PictureContext& pc, int k) {
    const HeaderState& hs = g_state.Header;
    const int cc = k < 4 ? 0 : 1 + (k & 1);
    VlcEntry size_code = DecodeDcSize([](int n) { return PeekBits(n); }, cc != 0);
    SkipBits(size_code.length);
    int size = size_code.value;
    int differential = 0;
    if (size > 0) {
        int v = int(ReadBits(size));
        differential = (v >> (size - 1)) ? v : v - ((1 << size) - 1);
    }
    pc.dct_dc_pred[cc] += differential;
    int16_t* block = pc.blocks[k];
    block[0] = int16_t(Saturate(pc.dct_dc_pred[cc] * (1 << (3 - hs.intra_dc_precision))));
    const int32_t* matrix =
        (cc != 0 && pc.chroma_format != 1) ? hs.chroma_intra_quantiser_matrix : hs.intra_quantiser_matrix;
    if (hs.intra_vlc_format) {
        ReadCoefficients<true, true>(pc, block, 1, matrix);
    } else {
        ReadCoefficients<true, false>(pc, block, 1, matrix);
    }
}

void ReadNonIntraBlock(PictureContext& pc, int k) {
    const HeaderState& hs = g_state.Header;
    const bool chroma = k >= 4;
    const int32_t* matrix =
        (chroma && pc.chroma_format != 1) ? hs.chroma_non_intra_quantiser_matrix : hs.non_intra_quantiser_matrix;
    ReadCoefficients<false, false>(pc, pc.blocks[k], 0, matrix);
}

void ClearBlocks(PictureContext& pc) {
    for (int k = 0; k < pc.block_count; ++k) std::memset(pc.blocks[k], 0, kBlockCoefficients * sizeof(int16_t));
}

bool ValidFCode(int f) { return f >= 1 && f <= 9; }

}  // namespace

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
        pc.motion_type = (frame_picture && hs.frame_pred_frame_dct) ? int(kMotionFrame) : int(ReadBits(2));
    } else if (concealment) {
        pc.motion_type = frame_picture ? kMotionFrame : kMotionField;
    }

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

    pc.dct_type = (frame_picture && !hs.frame_pred_frame_dct && (type & (kMbIntra | kMbPattern))) ? int(ReadBits(1)) : 0;

    if (type & kMbQuant) {
        int code = int(ReadBits(5));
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
        if (pc.chroma_format == 2) pattern = (pattern << 2) | int(ReadBits(2));
        if (pc.chroma_format == 3) pattern = (pattern << 6) | int(ReadBits(6));
    } else {
        pattern = intra ? (1 << pc.block_count) - 1 : 0;
    }
    pc.coded_block_pattern = pattern;

    // The blocks are all zero here: reconstruction clears what it used.
    for (int k = 0; k < pc.block_count; ++k) {
        if (!(pattern & (1 << (pc.block_count - 1 - k)))) continue;
        if (intra) {
            ReadIntraBlock(pc, k);
        } else {
            ReadNonIntraBlock(pc, k);
        }
        if (s.FaultCode) {
            ClearBlocks(pc);
            return false;
        }
    }

    if (!intra) {
        pc.dct_dc_pred[0] = pc.dct_dc_pred[1] = pc.dct_dc_pred[2] = 0;
    } else if (!hs.concealment_motion_vectors) {
        std::memset(pc.PMV, 0, sizeof(pc.PMV));
    }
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

void ReconstructMacroblock(PictureContext& pc) {
    const int bx = 16 * (pc.macroblock_address % pc.mb_width);
    const int by = 16 * (pc.macroblock_address / pc.mb_width);
    const bool intra = pc.macroblock_type & kMbIntra;
    if (!intra) PredictMacroblock(pc, bx, by);

    const int W = pc.W, CW = pc.CW;
    const int cx = pc.chroma_format == 3 ? bx : bx / 2;
    const int cy = pc.chroma_format == 1 ? by / 2 : by;
    for (int k = 0; k < pc.block_count; ++k) {
        const bool coded = pc.coded_block_pattern & (1 << (pc.block_count - 1 - k));
        if (!coded && !intra) continue;  // an uncoded block transforms to zero: nothing to add
        int16_t* block = pc.blocks[k];
        if (coded) pc.idct(block);
        const int b0 = k & 1, b1 = (k >> 1) & 1;
        uint8_t* origin;
        int step;
        if (k < 4) {
            if (pc.field_picture) {
                origin = pc.current.Plane[0] + int64_t(2 * W) * (by + 8 * b1) + bx + 8 * b0;
                step = 2 * W;
            } else if (pc.dct_type) {
                origin = pc.current.Plane[0] + int64_t(W) * (by + b1) + bx + 8 * b0;
                step = 2 * W;
            } else {
                origin = pc.current.Plane[0] + int64_t(W) * (by + 8 * b1) + bx + 8 * b0;
                step = W;
            }
        } else {
            uint8_t* C = pc.current.Plane[1 + (k & 1)];
            if (pc.field_picture) {
                origin = C + int64_t(2 * CW) * (cy + 8 * b1) + cx + (k & 8);
                step = 2 * CW;
            } else if (pc.dct_type && pc.chroma_format != 1) {
                origin = C + int64_t(CW) * (cy + b1) + cx + (k & 8);
                step = 2 * CW;
            } else {
                origin = C + int64_t(CW) * (cy + 8 * b1) + cx + (k & 8);
                step = CW;
            }
        }
        if (intra) {
            pc.block_write->put_intra(origin, step, block);
        } else {
            pc.block_write->add(origin, step, block);
        }
        if (coded) std::memset(block, 0, kBlockCoefficients * sizeof(int16_t));
    }
}

}  // namespace quillon
