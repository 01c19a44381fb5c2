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

// The prediction of count skipped macroblocks of a P picture from the first address on, all
// in one macroblock row: each is the co-located area of the same field (field pictures) or
// of the frame in ForwardFrame, copied row by row across the whole run.
void CopySkippedMacroblocks(const PictureContext& pc, int first_address, int count);

// Plane geometry: base pointer, line length and line count.
struct PlaneRef {
    uint8_t* base;
    int stride;
    int lines;
};

// Predicts one w x h area of one plane (already scaled to the plane). Lines are counted
// in plane lines: the area's first destination line is line_step * y, plus row_step / 2
// for destination field 1; its rows are row_step lines apart. The source starts at line
// line_step * (y + (dy >> 1)), plus row_step / 2 for source field 1, column x + (dx >> 1);
// the vertical neighbour of a source row is line_step lines below it. Half-sample flags
// come from the low bits of dx, dy; average blends with the destination. Reads that would
// leave the source plane replicate its edge samples instead (same field parity when
// line_step is 2). An area outside the destination plane is not written. w is 8 or 16; both
// planes have the same stride.
void PredictArea(const MotionCompKernels& kernels, const PlaneRef& source, int source_field,
                 const PlaneRef& destination, int destination_field, int line_step, int row_step, int w, int h, int x,
                 int y, int dx, int dy, bool average);

}  // namespace quillon
