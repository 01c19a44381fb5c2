// Motion vector syntax (ISO/IEC 13818-2 6.2.5.2, 7.6.3): PMV prediction and dual prime.
#pragma once

#include "picture_context.h"

namespace quillon {

// mv_format values.
inline constexpr int kMvFormatField = 0;
inline constexpr int kMvFormatFrame = 1;

// Reads the motion_vectors(s) syntax of direction s (0 forward, 1 backward) and updates
// pc.PMV, pc.motion_vertical_field_select and pc.dmvector. r_size = f_code - 1 per
// component, 0 to 8. An invalid motion_code sets FaultCode 10 and counts as 0.
void DecodeMotionVectors(PictureContext& pc, int s, int motion_vector_count, int mv_format, int h_r_size,
                         int v_r_size, bool dmv, bool mvscale);

// Derived dual-prime vectors DMV[field][t] from a field vector (mvx, mvy) and dmvector.
void ComputeDualPrimeVectors(int DMV[2][2], const int dmvector[2], int mvx, int mvy, int picture_structure,
                             int top_field_first);

// Applies one PMV update of ISO/IEC 13818-2 7.6.3.1 (exposed for tests).
inline int UpdateMotionPredictor(int p, int motion_code, int residual, int r_size) {
    const int lim = 16 << r_size;
    if (motion_code > 0) {
        p += ((motion_code - 1) << r_size) + residual + 1;
        if (p >= lim) p -= 2 * lim;
    } else if (motion_code < 0) {
        p -= ((-motion_code - 1) << r_size) + residual + 1;
        if (p < -lim) p += 2 * lim;
    }
    return p;
}

}  // namespace quillon
