/*
 * Decodes the motion vectors of one direction into the predictors held in PictureContext and
 * derives dual-prime vectors. DecodeMotionVectors reads the field selects and calls ReadVector
 * once or twice; ReadVector reads a horizontal then a vertical motion code with its residual and
 * folds each into PMV through UpdateMotionPredictor, reading a dmvector after each component in
 * dual prime. An invalid code sets FaultCode and counts as 0, so reading goes on and the caller
 * checks the fault afterwards.
 */
#include "motion_vectors.h"

#include "bit_reader.h"
#include "vlc_tables.h"

namespace quillon {
namespace {

// motion_code of Table B-10 with its sign, then motion_residual (r_size bits when the code is
// not 0), consumed together: at most 20 bits, all in the cache. An invalid code sets FaultCode
// 10, counts as 0 and consumes only its first bit.
int ReadMotionCode(int r_size, int& residual) {
    // A leading 1 is motion_code 0, with no sign or residual. Otherwise the table is indexed by
    // the nine bits after the leading 0, and the code takes that 0, e.length bits, a sign bit and
    // r_size residual bits.
    const uint32_t w = PeekBits(32);
    residual = 0;
    if (w >> 31) {
        SkipBits(1);
        return 0;
    }
    const VlcEntry e = LookupMotionCode((w >> 22) & 0x1FF);
    if (e.length == 0) {
        g_state.FaultCode = FaultBadMotionCode;
        SkipBits(1);
        return 0;
    }
    int bits = 1 + e.length;
    const bool negative = (w << bits) >> 31;
    bits += 1;
    if (r_size != 0) {
        // With r_size 3 the residual is the three bits right after the sign.
        residual = int((w << bits) >> (32 - r_size));
        bits += r_size;
    }
    SkipBits(bits);
    return negative ? -e.value : e.value;
}

// dmvector of Table B-11: 0 gives 0, 10 gives +1, 11 gives -1.
int ReadDmvector() {
    if (!ReadBits(1)) return 0;
    return ReadBits(1) ? -1 : 1;
}

void ReadVector(PictureContext& pc, int r, int s, int h_r_size, int v_r_size, bool dmv, bool mvscale) {
    for (int t = 0; t < 2; ++t) {
        const int r_size = t == 0 ? h_r_size : v_r_size;
        int residual;
        const int motion_code = ReadMotionCode(r_size, residual);
        int& p = pc.PMV[r][s][t];
        // Field vectors in a frame picture keep a frame-unit predictor: 8 is halved to 4, updated,
        // then doubled back.
        if (t == 1 && mvscale) {
            p = UpdateMotionPredictor(p >> 1, motion_code, residual, r_size) * 2;
        } else {
            p = UpdateMotionPredictor(p, motion_code, residual, r_size);
        }
        if (dmv) pc.dmvector[t] = ReadDmvector();
    }
}

}  // namespace

void DecodeMotionVectors(PictureContext& pc, int s, int motion_vector_count, int mv_format, int h_r_size,
                         int v_r_size, bool dmv, bool mvscale) {
    // One vector: a field select is read only in field format without dual prime and is copied to
    // both slots, and PMV[1] mirrors PMV[0] so following macroblocks predict from either.
    if (motion_vector_count == 1) {
        if (mv_format == kMvFormatField && !dmv) {
            int select = int(ReadBits(1));
            pc.motion_vertical_field_select[0][s] = select;
            pc.motion_vertical_field_select[1][s] = select;
        }
        ReadVector(pc, 0, s, h_r_size, v_r_size, dmv, mvscale);
        pc.PMV[1][s][0] = pc.PMV[0][s][0];
        pc.PMV[1][s][1] = pc.PMV[0][s][1];
    } else {
        pc.motion_vertical_field_select[0][s] = int(ReadBits(1));
        ReadVector(pc, 0, s, h_r_size, v_r_size, dmv, mvscale);
        pc.motion_vertical_field_select[1][s] = int(ReadBits(1));
        ReadVector(pc, 1, s, h_r_size, v_r_size, dmv, mvscale);
    }
}

void ComputeDualPrimeVectors(int DMV[2][2], const int dmvector[2], int mvx, int mvy, int picture_structure,
                             int top_field_first) {
    // Halves and three halves, rounding away from zero.
    auto h = [](int v) { return (v + (v > 0 ? 1 : 0)) >> 1; };
    auto q = [](int v) { return (3 * v + (v > 0 ? 1 : 0)) >> 1; };
    // Frame pictures scale the vector to each field's distance with a vertical correction of -1 or
    // +1: mvx 3 gives h 2 and q 5, mvx -3 gives -2 and -5.
    if (picture_structure == 3) {
        if (top_field_first) {
            DMV[0][0] = h(mvx) + dmvector[0];
            DMV[0][1] = h(mvy) + dmvector[1] - 1;
            DMV[1][0] = q(mvx) + dmvector[0];
            DMV[1][1] = q(mvy) + dmvector[1] + 1;
        } else {
            DMV[0][0] = q(mvx) + dmvector[0];
            DMV[0][1] = q(mvy) + dmvector[1] - 1;
            DMV[1][0] = h(mvx) + dmvector[0];
            DMV[1][1] = h(mvy) + dmvector[1] + 1;
        }
    } else {
        DMV[0][0] = h(mvx) + dmvector[0];
        DMV[0][1] = h(mvy) + dmvector[1] + (picture_structure == 1 ? -1 : 1);
        // A field picture derives a single vector, copied into both slots.
        DMV[1][0] = DMV[0][0];
        DMV[1][1] = DMV[0][1];
    }
}

}  // namespace quillon
