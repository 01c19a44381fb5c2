// Motion-compensated prediction of one macroblock into the picture being decoded.
#pragma once

#include <cstdint>

#include "dsp/motion_comp.h"
#include "picture_context.h"

namespace quillon {

// Writes the forward and/or backward prediction of the macroblock at luma position
// (bx, by) (by counts field lines in field pictures) into pc.current, from the
// reference stores of g_state. Sets FaultCode 5 for a motion type without a rule.
void PredictMacroblock(PictureContext& pc, int bx, int by);

// Plane geometry for BuildPrediction: base pointer, line length and line count.
struct PlaneRef {
    uint8_t* base;
    int stride;
    int lines;
};

// Predicts one w x h area of one plane (already scaled to the plane): source origin at
// line y + (dy >> 1) counted in lx, column x + (dx >> 1), plus lx2 / 2 for source field
// 1; rows lx2 apart; half-sample flags from the low bits of dx, dy; average with the
// destination when average is set. Reads that would leave the source plane replicate
// its edge samples instead (same field parity when lines are two apart).
// w is 8 or 16.
void PredictArea(const MotionCompKernels& kernels, const PlaneRef& source, int source_field,
                 const PlaneRef& destination, int destination_field, int lx, int lx2, int w, int h, int x, int y,
                 int dx, int dy, bool average);

}  // namespace quillon
