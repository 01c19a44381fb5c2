/*
 * Forms the motion-compensated prediction of macroblocks in pc.current from the forward and
 * backward frame stores. PredictMacroblock turns macroblock type, motion type and picture
 * structure into Prediction records. Build hands each record to Place, which computes offsets and
 * a kernel for one plane geometry, and to Apply, which runs the kernel directly or through
 * PredictClamped when the source leaves the plane. BuildFrame is a shortcut for frame prediction
 * whose areas all lie inside. CopySkippedMacroblocks copies co-located areas of skipped runs from
 * ForwardFrame.
 */
#include "prediction.h"

#include <algorithm>
#include <cstring>

#include "dsp/motion_comp.h"
#include "motion_vectors.h"
#include "tables/vlc_codes.h"

namespace quillon {

namespace {

// Rows whose source reaches outside the plane: every source coordinate is clamped into it,
// keeping the field parity of rows that are two lines apart, into a patch of two rows (the
// row and its lower neighbour) that the kernel predicts one row from.
[[gnu::noinline]] void PredictClamped(MotionCompKernel kernel, const PlaneRef& source, int first_line, int line_step,
                                      int row_step, int sx, int w, int h, uint8_t* dst, ptrdiff_t lx2) {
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
        const uint8_t* row = source.base + ptrdiff_t(line_at(line)) * source.stride;
        // Fills w + 1 samples because a horizontal half-sample reads one column past the area;
        // each column is clamped to 0 .. stride - 1 on its own.
        for (int i = 0; i <= w; ++i) out[i] = row[std::clamp(sx + i, 0, source.stride - 1)];
    };
    // 32 bytes per patch row hold the 17 samples that fill writes for w = 16.
    constexpr int kPatchStride = 32;
    uint8_t patch[2 * kPatchStride];
    for (int row = 0; row < h; ++row) {
        const int line = first_line + row * row_step;
        fill(patch, line);
        fill(patch + kPatchStride, line + line_step);
        // The patch is a one-row source whose vertical neighbour is kPatchStride bytes on, so each
        // call predicts one row (h = 1); destination rows still advance by lx2.
        kernel(dst + ptrdiff_t(row) * lx2, patch, kPatchStride, 0, 1);
    }
}

// Where one prediction area lies: computed once for a geometry, applied to every plane of it
// (Cb and Cr share theirs).
struct Placement {
    bool write;   // the area lies inside the destination plane
    bool inside;  // its source rectangle lies inside the source plane
    // Byte offsets of the destination and source areas, the distance to a source row's vertical
    // neighbour (lx) and between successive rows (lx2), all from one stride.
    ptrdiff_t dst, src, lx, lx2;
    int first_line, sx;
    MotionCompKernel kernel;
};

// Both offsets use the one stride, so source and destination must share it. Example with line_step
// 2, row_step 2, y = 10, dy = -3, source field 1: dy >> 1 is -2, so first_line is 2 * 8 + 1 = 17;
// with h = 8 and the half-sample bit set, last_line is 17 + 14 + 2 = 33.
[[gnu::always_inline]] inline Placement Place(const MotionCompKernels& kernels, int stride, int src_lines,
                                              int dst_lines, int source_field, int destination_field, int line_step,
                                              int row_step, int w, int h, int x, int y, int dx, int dy, bool average) {
    Placement p;
    const int d_first = line_step * y + (destination_field ? row_step / 2 : 0);
    // The area is written only if every column and every destination row, the last at d_first +
    // row_step * (h - 1), lies inside the plane.
    p.write = x >= 0 && x + w <= stride && d_first >= 0 && d_first + row_step * (h - 1) < dst_lines;
    p.lx = ptrdiff_t(line_step) * stride;
    p.lx2 = ptrdiff_t(row_step) * stride;
    p.dst = ptrdiff_t(d_first) * stride + x;
    p.kernel = kernels.Get(w, MotionCompCase(dx, dy, average));
    // The shifts floor, so a negative vector keeps its half-sample bit: dx = -3 gives column
    // offset -2 and dx & 1 = 1.
    p.sx = x + (dx >> 1);
    p.first_line = line_step * (y + (dy >> 1)) + (source_field ? row_step / 2 : 0);
    const int last_line = p.first_line + row_step * (h - 1) + ((dy & 1) ? line_step : 0);
    p.inside = p.sx >= 0 && p.sx + w + (dx & 1) <= stride && p.first_line >= 0 && last_line < src_lines;
    p.src = ptrdiff_t(p.first_line) * stride + p.sx;
    return p;
}

// An area outside the destination is dropped; a source area leaving the plane takes
// PredictClamped, the only path that replicates edges.
[[gnu::always_inline]] inline void Apply(const Placement& p, const uint8_t* source, uint8_t* destination, int stride,
                                         int src_lines, int line_step, int row_step, int w, int h) {
    if (!p.write) return;
    if (p.inside) [[likely]] {
        p.kernel(destination + p.dst, source + p.src, p.lx, p.lx2, h);
        return;
    }
    PredictClamped(p.kernel, PlaneRef{const_cast<uint8_t*>(source), stride, src_lines}, p.first_line, line_step,
                   row_step, p.sx, w, h, destination + p.dst, p.lx2);
}

}  // namespace

void PredictArea(const MotionCompKernels& kernels, const PlaneRef& source, int source_field,
                 const PlaneRef& destination, int destination_field, int line_step, int row_step, int w, int h, int x,
                 int y, int dx, int dy, bool average) {
    const Placement p = Place(kernels, destination.stride, source.lines, destination.lines, source_field,
                              destination_field, line_step, row_step, w, h, x, y, dx, dy, average);
    Apply(p, source.base, destination.base, source.stride, source.lines, line_step, row_step, w, h);
}

namespace {

// One prediction of the macroblock over the three planes, in luma units: h rows from
// (x, y), vector (dx, dy) in half samples.
struct Prediction {
    const FrameStore* source;
    int source_field;
    int destination_field;
    int line_step;
    int row_step;
    int h;
    int x;
    int y;
    int dx;
    int dy;
    bool average;
};

// Luma uses a 16-wide area; chroma reuses the luma values scaled to the chroma format, and one
// chroma placement serves both chroma planes.
[[gnu::always_inline]] inline void BuildInline(const PictureContext& pc, const Prediction& p) {
    const FrameStore& dst = pc.current;
    // In a bottom field the destination pointer is one line down: one line fewer.
    const int below = pc.bottom_field ? 1 : 0;
    const Placement luma = Place(*pc.mc, pc.W, pc.luma_lines, pc.luma_lines - below, p.source_field,
                                 p.destination_field, p.line_step, p.row_step, 16, p.h, p.x, p.y, p.dx, p.dy, p.average);
    Apply(luma, p.source->Plane[0], dst.Plane[0], pc.W, pc.luma_lines, p.line_step, p.row_step, 16, p.h);
    int w = 16, h = p.h, x = p.x, y = p.y, dx = p.dx, dy = p.dy;
    // Formats other than 3 halve the horizontal values and format 1 also the vertical ones;
    // division truncates toward zero, so dx = -3 becomes -1, an offset of -1 column with the
    // half-sample bit set.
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
    const Placement chroma = Place(*pc.mc, pc.CW, pc.chroma_lines, pc.chroma_lines - below, p.source_field,
                                   p.destination_field, p.line_step, p.row_step, w, h, x, y, dx, dy, p.average);
    for (int plane = 1; plane < 3; ++plane) {
        Apply(chroma, p.source->Plane[plane], dst.Plane[plane], pc.CW, pc.chroma_lines, p.line_step, p.row_step, w, h);
    }
}

[[gnu::noinline]] void Build(const PictureContext& pc, const Prediction& p) { BuildInline(pc, p); }

// Frame prediction in a frame picture, the most common shape. When the source areas of all
// three planes lie inside the reference, the kernels run straight away; otherwise the general
// placement, which keeps the reads inside, handles the macroblock.
[[gnu::noinline]] void BuildFrame(const PictureContext& pc, const FrameStore* source, int x, int y, int dx, int dy,
                                  bool average) {
    const ptrdiff_t W = pc.W, CW = pc.CW;
    const int sx = x + (dx >> 1), sy = y + (dy >> 1);
    int cw = 16, ch = 16, cx = x, cy = y, cdx = dx, cdy = dy;
    if (pc.chroma_format != 3) {
        cw = 8;
        cx /= 2;
        cdx /= 2;
    }
    if (pc.chroma_format == 1) {
        ch = 8;
        cy /= 2;
        cdy /= 2;
    }
    const int csx = cx + (cdx >> 1), csy = cy + (cdy >> 1);
    // Place's inside test for steps of 1, over luma and both chroma planes at once. Example, 4:2:0
    // with x = 32, dx = 5: cx = 16, cdx = 2, so chroma reads 8 columns from 17 with no half
    // sample.
    const bool inside = sx >= 0 && sy >= 0 && sx + 16 + (dx & 1) <= W && sy + 16 + (dy & 1) <= pc.luma_lines &&
                        csx >= 0 && csy >= 0 && csx + cw + (cdx & 1) <= CW && csy + ch + (cdy & 1) <= pc.chroma_lines;
    if (!inside) [[unlikely]] {
        Build(pc, {source, 0, 0, 1, 1, 16, x, y, dx, dy, average});
        return;
    }
    const FrameStore& dst = pc.current;
    pc.mc->w16[MotionCompCase(dx, dy, average)](dst.Plane[0] + y * W + x, source->Plane[0] + sy * W + sx, W, W, 16);
    const MotionCompKernel chroma = pc.mc->Get(cw, MotionCompCase(cdx, cdy, average));
    const ptrdiff_t to = cy * CW + cx, from = csy * CW + csx;
    chroma(dst.Plane[1] + to, source->Plane[1] + from, CW, CW, ch);
    chroma(dst.Plane[2] + to, source->Plane[2] + from, CW, CW, ch);
}

}  // namespace

// An averaged Build blends with what an earlier Build wrote to the same area, so the unaveraged
// prediction of that area must run first.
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
        // Frame prediction covers both fields with one vector: one area of 16 frame lines.
        if (forward || pc.picture_coding_type == 2) {
            forward_ran = true;
            if (pc.motion_type == kMotionFrame || !forward) {
                BuildFrame(pc, F, bx, by, PMV[0][0][0], PMV[0][0][1], false);
            } else if (pc.motion_type == kMotionField) {
                // One 8-row area per destination field, with y and the vertical vector halved into
                // field units; each field reads the source field its select names.
                Build(pc, {F, sel[0][0], 0, 2, 2, 8, bx, by / 2, PMV[0][0][0], PMV[0][0][1] >> 1, false});
                Build(pc, {F, sel[1][0], 1, 2, 2, 8, bx, by / 2, PMV[1][0][0], PMV[1][0][1] >> 1, false});
            } else if (pc.motion_type == kMotionDualPrime) {
                int DMV[2][2];
                int mvx = PMV[0][0][0], vy = PMV[0][0][1] >> 1;
                ComputeDualPrimeVectors(DMV, pc.dmvector, mvx, vy, 3, s.Header.top_field_first);
                // Each destination field first takes the same-parity source field with the
                // transmitted vector, then averages in the opposite-parity field with its DMV
                // vector.
                Build(pc, {F, 0, 0, 2, 2, 8, bx, by / 2, mvx, vy, false});
                Build(pc, {F, 1, 0, 2, 2, 8, bx, by / 2, DMV[0][0], DMV[0][1], true});
                Build(pc, {F, 1, 1, 2, 2, 8, bx, by / 2, mvx, vy, false});
                Build(pc, {F, 0, 1, 2, 2, 8, bx, by / 2, DMV[1][0], DMV[1][1], true});
            } else {
                s.FaultCode = FaultBadMotionType;
            }
        }
        if (backward) {
            // Backward averages with forward only when a forward prediction was made.
            bool avg = forward_ran;
            if (pc.motion_type == kMotionFrame) {
                BuildFrame(pc, B, bx, by, PMV[0][1][0], PMV[0][1][1], avg);
            } else {
                Build(pc, {B, sel[0][1], 0, 2, 2, 8, bx, by / 2, PMV[0][1][0], PMV[0][1][1] >> 1, avg});
                Build(pc, {B, sel[1][1], 1, 2, 2, 8, bx, by / 2, PMV[1][1][0], PMV[1][1][1] >> 1, avg});
            }
        }
        return;
    }

    // by counts field lines here, and the destination field is 0 because pc.current already starts
    // one line down for a bottom field.
    const int parity = pc.bottom_field ? 1 : 0;
    auto reference = [&](int f) {
        // In the second field of a P picture a select naming the other parity reads BackwardFrame;
        // every other case reads ForwardFrame.
        return (pc.picture_coding_type == 2 && pc.second_field && f != parity) ? B : F;
    };
    if (forward || pc.picture_coding_type == 2) {
        forward_ran = true;
        if (pc.motion_type == kMotionField || !forward) {
            int f0 = sel[0][0];
            Build(pc, {reference(f0), f0, 0, 2, 2, 16, bx, by, PMV[0][0][0], PMV[0][0][1], false});
        } else if (pc.motion_type == kMotionFrame) {
            // kMotionFrame in a field picture splits the macroblock into an upper and a lower
            // 8-row half, at by and by + 8, each with its own vector and select.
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
            // Backward prediction in a field picture has no dual-prime rule.
            s.FaultCode = FaultBadMotionType;
        }
    }
}

void CopySkippedMacroblocks(const PictureContext& pc, int first_address, int count) {
    const FrameStore& F = g_state.ForwardFrame;
    const int bx = 16 * (first_address % pc.mb_width);
    const int by = 16 * (first_address / pc.mb_width);
    // Field pictures: rows of one field are two lines apart, and the source field is the
    // destination's own (the current pointers are already one line down for a bottom field).
    const int step = pc.field_picture ? 2 : 1;
    const int below = pc.bottom_field ? 1 : 0;
    const int cw_shift = pc.chroma_format == 3 ? 0 : 1;
    const int ch_shift = pc.chroma_format == 1 ? 1 : 0;
    for (int plane = 0; plane < 3; ++plane) {
        const int stride = plane == 0 ? pc.W : pc.CW;
        const int x = plane == 0 ? bx : bx >> cw_shift;
        const int y = plane == 0 ? by : by >> ch_shift;
        const int rows = plane == 0 ? 16 : 16 >> ch_shift;
        // One memcpy per row spans the whole run, so the run must stay in one macroblock row: for
        // 4:2:0 chroma and count 3, 24 bytes on each of 8 rows.
        const size_t bytes = size_t(count) * (plane == 0 ? 16 : 16 >> cw_shift);
        // The source offset includes a bottom field's extra line; the destination removes it
        // because the current pointers already include it.
        const ptrdiff_t offset = ptrdiff_t(step * y + below) * stride + x;
        const uint8_t* src = F.Plane[plane] + offset;
        uint8_t* dst = pc.current.Plane[plane] + (offset - ptrdiff_t(below) * stride);
        for (int r = 0; r < rows; ++r) std::memcpy(dst + ptrdiff_t(r) * step * stride, src + ptrdiff_t(r) * step * stride, bytes);
    }
}

}  // namespace quillon
