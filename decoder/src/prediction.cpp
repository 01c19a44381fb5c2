#include "prediction.h"

#include <algorithm>

#include "dsp/motion_comp.h"
#include "motion_vectors.h"
#include "tables/vlc_codes.h"

namespace quillon {

void PredictArea(const MotionCompKernels& kernels, const PlaneRef& source, int source_field,
                 const PlaneRef& destination, int destination_field, int lx, int lx2, int w, int h, int x, int y,
                 int dx, int dy, bool average) {
    const MotionCompKernel kernel = kernels.Get(w, MotionCompCase(dx, dy, average));
    // Destination origin; the caller's macroblock positions keep it inside the plane.
    int64_t d_origin = int64_t(lx) * y + x + (destination_field ? lx2 / 2 : 0);
    int64_t d_last = d_origin + int64_t(lx2) * (h - 1) + w - 1;
    int64_t d_size = int64_t(destination.stride) * destination.lines;
    if (d_origin < 0 || d_last >= d_size || x < 0 || x + w > destination.stride) return;
    uint8_t* dst = destination.base + d_origin;

    const int sx = x + (dx >> 1);
    const int sy = y + (dy >> 1);
    // Rows of the plane: lx and lx2 are whole multiples of the line length.
    const int line_step = lx / source.stride;    // 1 (frame lines) or 2 (lines of one field)
    const int row_step = lx2 / source.stride;    // plane lines between predicted rows
    const int first_line = line_step * sy + (source_field ? row_step / 2 : 0);
    const int need_w = w + (dx & 1);
    const int last_line = first_line + row_step * (h - 1) + ((dy & 1) ? line_step : 0);
    if (sx >= 0 && sx + need_w <= source.stride && first_line >= 0 && last_line < source.lines) {
        const uint8_t* src = source.base + int64_t(first_line) * source.stride + sx;
        kernel(dst, src, lx, lx2, h);
        return;
    }
    // Slow path: clamp every source coordinate into the plane, keeping the field parity
    // of rows that are two lines apart, into a patch of two rows (the row and its lower
    // neighbour) that the kernel predicts one row from.
    const int parity = first_line & 1;
    auto line_at = [&](int line) {
        if (line_step == 2) {
            int lo = parity;
            int hi = source.lines - 2 + parity;
            if ((line & 1) != parity) line -= 1;
            return std::clamp(line, lo, hi);
        }
        return std::clamp(line, 0, source.lines - 1);
    };
    auto fill = [&](uint8_t* out, int line) {
        const uint8_t* row = source.base + int64_t(line_at(line)) * source.stride;
        for (int i = 0; i <= w; ++i) out[i] = row[std::clamp(sx + i, 0, source.stride - 1)];
    };
    constexpr int kPatchStride = 32;
    uint8_t patch[2 * kPatchStride];
    for (int row = 0; row < h; ++row) {
        const int line = first_line + row * row_step;
        fill(patch, line);
        fill(patch + kPatchStride, line + line_step);
        kernel(dst + int64_t(row) * lx2, patch, kPatchStride, 0, 1);
    }
}

namespace {

struct Prediction {
    const FrameStore* source;
    int source_field;
    int destination_field;
    int lx;   // in luma lines of W
    int lx2;
    int h;
    int x;
    int y;
    int dx;
    int dy;
    bool average;
};

// Runs one prediction over the three planes. lx and lx2 are given as multiples of W
// (1 or 2) so that the chroma planes scale them to their own line length.
void Build(const PictureContext& pc, const Prediction& p) {
    const FrameStore& dst = pc.current;
    for (int plane = 0; plane < 3; ++plane) {
        int stride = plane == 0 ? pc.W : pc.CW;
        int lines = plane == 0 ? pc.luma_lines : pc.chroma_lines;
        int w = 16, h = p.h, x = p.x, y = p.y, dx = p.dx, dy = p.dy;
        if (plane != 0) {
            if (pc.chroma_format != 3) {
                w /= 2;
                x /= 2;
                dx /= 2;
            }
            if (pc.chroma_format == 1) {
                h /= 2;
                y /= 2;
                dy /= 2;
            }
        }
        PlaneRef source{p.source->Plane[plane], stride, lines};
        // In a bottom field the destination pointer is one line down: one line fewer.
        int dst_lines = lines - (pc.bottom_field ? 1 : 0);
        PlaneRef destination{dst.Plane[plane], stride, dst_lines};
        PredictArea(*pc.mc, source, p.source_field, destination, p.destination_field, p.lx * stride, p.lx2 * stride, w, h,
                    x, y, dx, dy, p.average);
    }
}

}  // namespace

void PredictMacroblock(PictureContext& pc, int bx, int by) {
    DecoderState& s = g_state;
    const FrameStore* F = &s.ForwardFrame;
    const FrameStore* B = &s.BackwardFrame;
    const int type = pc.macroblock_type;
    const bool forward = (type & kMbMotionForward) != 0;
    const bool backward = (type & kMbMotionBackward) != 0;
    const int (&PMV)[2][2][2] = pc.PMV;
    const int (&sel)[2][2] = pc.motion_vertical_field_select;
    bool forward_ran = false;

    if (!pc.field_picture) {
        if (forward || pc.picture_coding_type == 2) {
            forward_ran = true;
            if (pc.motion_type == kMotionFrame || !forward) {
                Build(pc, {F, 0, 0, 1, 2, 8, bx, by, PMV[0][0][0], PMV[0][0][1], false});
                Build(pc, {F, 1, 1, 1, 2, 8, bx, by, PMV[0][0][0], PMV[0][0][1], false});
            } else if (pc.motion_type == kMotionField) {
                Build(pc, {F, sel[0][0], 0, 2, 2, 8, bx, by / 2, PMV[0][0][0], PMV[0][0][1] >> 1, false});
                Build(pc, {F, sel[1][0], 1, 2, 2, 8, bx, by / 2, PMV[1][0][0], PMV[1][0][1] >> 1, false});
            } else if (pc.motion_type == kMotionDualPrime) {
                int DMV[2][2];
                int mvx = PMV[0][0][0], vy = PMV[0][0][1] >> 1;
                ComputeDualPrimeVectors(DMV, pc.dmvector, mvx, vy, 3, s.Header.top_field_first);
                Build(pc, {F, 0, 0, 2, 2, 8, bx, by / 2, mvx, vy, false});
                Build(pc, {F, 1, 0, 2, 2, 8, bx, by / 2, DMV[0][0], DMV[0][1], true});
                Build(pc, {F, 1, 1, 2, 2, 8, bx, by / 2, mvx, vy, false});
                Build(pc, {F, 0, 1, 2, 2, 8, bx, by / 2, DMV[1][0], DMV[1][1], true});
            } else {
                s.FaultCode = FaultBadMotionType;
            }
        }
        if (backward) {
            bool avg = forward_ran;
            if (pc.motion_type == kMotionFrame) {
                Build(pc, {B, 0, 0, 1, 2, 8, bx, by, PMV[0][1][0], PMV[0][1][1], avg});
                Build(pc, {B, 1, 1, 1, 2, 8, bx, by, PMV[0][1][0], PMV[0][1][1], avg});
            } else {
                Build(pc, {B, sel[0][1], 0, 2, 2, 8, bx, by / 2, PMV[0][1][0], PMV[0][1][1] >> 1, avg});
                Build(pc, {B, sel[1][1], 1, 2, 2, 8, bx, by / 2, PMV[1][1][0], PMV[1][1][1] >> 1, avg});
            }
        }
        return;
    }

    const int parity = pc.bottom_field ? 1 : 0;
    auto reference = [&](int f) {
        return (pc.picture_coding_type == 2 && pc.second_field && f != parity) ? B : F;
    };
    if (forward || pc.picture_coding_type == 2) {
        forward_ran = true;
        if (pc.motion_type == kMotionField || !forward) {
            int f0 = sel[0][0];
            Build(pc, {reference(f0), f0, 0, 2, 2, 16, bx, by, PMV[0][0][0], PMV[0][0][1], false});
        } else if (pc.motion_type == kMotionFrame) {
            int f0 = sel[0][0], f1 = sel[1][0];
            Build(pc, {reference(f0), f0, 0, 2, 2, 8, bx, by, PMV[0][0][0], PMV[0][0][1], false});
            Build(pc, {reference(f1), f1, 0, 2, 2, 8, bx, by + 8, PMV[1][0][0], PMV[1][0][1], false});
        } else if (pc.motion_type == kMotionDualPrime) {
            int DMV[2][2];
            ComputeDualPrimeVectors(DMV, pc.dmvector, PMV[0][0][0], PMV[0][0][1], pc.picture_structure,
                                    s.Header.top_field_first);
            Build(pc, {F, parity, 0, 2, 2, 16, bx, by, PMV[0][0][0], PMV[0][0][1], false});
            Build(pc, {pc.second_field ? B : F, 1 - parity, 0, 2, 2, 16, bx, by, DMV[0][0], DMV[0][1], true});
        } else {
            s.FaultCode = FaultBadMotionType;
        }
    }
    if (backward) {
        bool avg = forward_ran;
        if (pc.motion_type == kMotionField) {
            Build(pc, {B, sel[0][1], 0, 2, 2, 16, bx, by, PMV[0][1][0], PMV[0][1][1], avg});
        } else if (pc.motion_type == kMotionFrame) {
            Build(pc, {B, sel[0][1], 0, 2, 2, 8, bx, by, PMV[0][1][0], PMV[0][1][1], avg});
            Build(pc, {B, sel[1][1], 0, 2, 2, 8, bx, by + 8, PMV[1][1][0], PMV[1][1][1], avg});
        } else {
            s.FaultCode = FaultBadMotionType;
        }
    }
}

}  // namespace quillon
