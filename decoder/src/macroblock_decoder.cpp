// Macroblock layer (ISO/IEC 13818-2 6.2.5, 7.2 to 7.6): modes, vectors, pattern,
// coefficients and reconstruction.
#include <algorithm>
#include <cstring>

#include "bit_reader.h"
#include "dsp/idct_write.h"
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

// The quantiser weights of a block kind in scan order at the current quantiser_scale.
const uint16_t* ScanWeights(PictureContext& pc, int kind) {
    ScanQuantiser& q = pc.quant[kind];
    const int qs = g_state.Header.quantiser_scale;
    if (q.scale != qs) {
        for (int i = 0; i < 64; ++i) q.weight[i] = uint16_t(q.matrix[i] * qs);
        q.scale = qs;
    }
    return q.weight;
}

// One dequantised coefficient: magnitude (times two plus one for non-intra blocks) by the
// weight, shifted; it saturates to [-2048, 2047], the sign (mask 0 or -1) applied after the
// shift.
template <bool intra>
__attribute__((always_inline)) inline int16_t Dequantise(int factor, int weight, int sign) {
    const int value = std::min((factor * weight) >> (intra ? 4 : 5), 2047 - sign);
    return int16_t((value ^ sign) - sign);
}

// Coefficients of one block from scan position i; FaultCode 1 on a bad code or a run
// past position 63. The first code of a non-intra block uses its own form of Table B-14.
// Returns how many leading rows of the block can hold coefficients.
// The bit cache lives in registers for the whole block: where the payload allows it, it is
// topped up eight bytes at a time to 56 bits or more, enough for two codes; elsewhere it takes
// the reader's word fetches. It goes back to g_bits on every way out, and before each slow
// fetch, which may stop decoding.
template <bool intra, bool table_one>
[[gnu::noinline]] int ReadCoefficients(const PictureContext& pc, int16_t* block, int i, const uint16_t* weights) {
    const uint8_t* const scan = pc.scan;
    BitReader& b = g_bits;
    uint64_t cache = b.cache;
    int valid = b.valid;
    // valid <= 32: one word by the reader's rule.
    auto fetch_word = [&]() __attribute__((always_inline)) {
        uint64_t w;
        if (__builtin_expect(b.pos + 4 <= b.fastEnd, 1)) {
            const uint8_t* q = b.buffer + b.pos;
            b.pos += 4;
            w = (uint32_t{q[0]} << 24) | (uint32_t{q[1]} << 16) | (uint32_t{q[2]} << 8) | q[3];
        } else {
            b.cache = cache;
            b.valid = valid;
            w = FetchWordSlow();
        }
        cache |= w << (32 - valid);
        valid += 32;
    };
    // valid < 64: the whole bytes that fit, from eight bytes of the payload. Bits of a byte
    // only partly taken stay below the held ones; they are the stream's own bits and are
    // written again, unchanged, when that byte is taken.
    auto top_up = [&]() __attribute__((always_inline)) {
        if (__builtin_expect(b.pos + 8 > b.fastEnd, 0)) return false;
        uint64_t w;
        std::memcpy(&w, b.buffer + b.pos, sizeof w);
        cache |= __builtin_bswap64(w) >> valid;
        b.pos += (63 - valid) >> 3;
        valid |= 56;
        return true;
    };
    enum Step { kNext, kEnd, kFault };
    // One code; at least 24 bits held before it.
    const DctFastEntry* const fast = table_one ? g_vlc.dct_fast_b15 : g_vlc.dct_fast_b14;
    auto one = [&](DctFastEntry e) __attribute__((always_inline)) {
        if (__builtin_expect(e.run < kDctRunEndOfBlock, 1)) {
            const int sign = int(int64_t(cache << (e.bits - 1)) >> 63);
            cache <<= e.bits;
            valid -= e.bits;
            i += e.run;
            if (i > 63) return kFault;
            block[scan[i]] = Dequantise<intra>(intra ? e.level : e.odd, weights[i], sign);
            ++i;
            return kNext;
        }
        cache <<= e.bits;
        valid -= e.bits;
        if (e.run == kDctRunEndOfBlock) return kEnd;
        // Escape: 6-bit run, 12-bit two's complement level.
        const uint32_t v = uint32_t(cache >> 46);
        cache <<= 18;
        valid -= 18;
        const int level = int(v & 4095);
        const int sign = level >= 2048 ? -1 : 0;
        const int magnitude = sign ? 4096 - level : level;
        i += int(v >> 12);
        if (i > 63) return kFault;
        block[scan[i]] = Dequantise<intra>(intra ? magnitude : 2 * magnitude + 1, weights[i], sign);
        ++i;
        return kNext;
    };
    // Windows of 1024 and more (a 1 in the top six bits) take one table indexed by the top
    // eight bits; every entry there is a valid code.
    auto next = [&]() __attribute__((always_inline)) {
        if (__builtin_expect(cache >= (uint64_t{1} << 58), 1)) return one(fast[cache >> 56]);
        const DctEntry e = LookupDctCoefficient(uint32_t(cache >> 48), table_one, false);
        return e.length == 0 ? kFault : one(ToFastEntry(e));
    };
    Step step;
    if (!intra) {
        // The first code: "1s" is run 0, level 1 here; below that the later codes apply.
        const uint32_t window = uint32_t(cache >> 48);
        const DctEntry e = window >= 0x8000 ? DctEntry{0, 1, 1, 3} : LookupLaterDctCoefficient<false>(window);
        step = e.length == 0 ? kFault : one(ToFastEntry(e));
    } else {
        step = kNext;
    }
    while (step == kNext) {
        if (valid >= 48 || top_up()) {
            step = next();
            if (step == kNext) step = next();
        } else {
            if (valid <= 32) fetch_word();
            step = next();
        }
    }
    if (valid <= 32) fetch_word();
    b.cache = cache;
    b.valid = valid;
    if (step == kFault) {
        g_state.FaultCode = FaultBadDctCode;
        return kIdctRows;
    }
    // i is past the last coefficient; an empty non-intra block (possible only in a damaged
    // stream) transforms as one row.
    return i == 0 ? 1 : pc.rows_through[i - 1];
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
    const uint16_t* weights = ScanWeights(pc, (cc != 0 && pc.chroma_format != 1) ? kQuantIntraChroma : kQuantIntra);
    pc.block_rows[k] = hs.intra_vlc_format ? ReadCoefficients<true, true>(pc, block, 1, weights)
                                           : ReadCoefficients<true, false>(pc, block, 1, weights);
}

void ReadNonIntraBlock(PictureContext& pc, int k) {
    const bool chroma = k >= 4;
    const uint16_t* weights = ScanWeights(pc, (chroma && pc.chroma_format != 1) ? kQuantNonIntraChroma : kQuantNonIntra);
    pc.block_rows[k] = ReadCoefficients<false, false>(pc, pc.blocks[k], 0, weights);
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
    // Block k is bit block_count - 1 - k of the pattern: the set bits from the highest down.
    for (unsigned rest = unsigned(pattern) & ((1u << pc.block_count) - 1); rest != 0;) {
        const int bit = 31 - __builtin_clz(rest);
        rest &= ~(1u << bit);
        const int k = pc.block_count - 1 - bit;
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
    // An uncoded block of a non-intra macroblock transforms to zero: nothing to add.
    const int n = pc.block_count;
    const unsigned all = (1u << n) - 1;
    unsigned rest = intra ? all : unsigned(pc.coded_block_pattern) & all;
    if (rest == 0) return;

    // Block origins: the top-left block of each plane, the line step of a block's rows and the
    // distance down to the blocks below (b1 = 1); b0 = 1 is eight samples to the right.
    const ptrdiff_t W = pc.W, CW = pc.CW;
    const int cx = pc.chroma_format == 3 ? bx : bx / 2;
    const int cy = pc.chroma_format == 1 ? by / 2 : by;
    ptrdiff_t y_top, y_step, y_down, c_top, c_step, c_down;
    if (pc.field_picture) {
        y_top = 2 * W * by;
        y_step = 2 * W;
        y_down = 16 * W;
        c_top = 2 * CW * cy;
        c_step = 2 * CW;
        c_down = 16 * CW;
    } else {
        y_top = W * by;
        y_step = pc.dct_type ? 2 * W : W;
        y_down = pc.dct_type ? W : 8 * W;
        c_top = CW * cy;
        const bool c_field = pc.dct_type && pc.chroma_format != 1;
        c_step = c_field ? 2 * CW : CW;
        c_down = c_field ? CW : 8 * CW;
    }
    uint8_t* const luma = pc.current.Plane[0] + y_top + bx;
    auto origin = [&](int k, ptrdiff_t& step) __attribute__((always_inline)) {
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
        const int bit = 31 - __builtin_clz(rest);
        rest &= ~(1u << bit);
        return n - 1 - bit;
    };
    while (rest != 0) {
        const int k0 = take();
        ptrdiff_t step0;
        uint8_t* d0 = origin(k0, step0);
        if (rest == 0) {
            (intra ? w.put : w.add)(d0, step0, pc.blocks[k0], pc.block_rows[k0]);
            return;
        }
        const int k1 = take();
        ptrdiff_t step1;
        uint8_t* d1 = origin(k1, step1);
        (intra ? w.put_pair : w.add_pair)(d0, step0, d1, step1, pc.blocks[k0], pc.blocks[k1],
                                          std::max(pc.block_rows[k0], pc.block_rows[k1]));
    }
}

}  // namespace quillon
