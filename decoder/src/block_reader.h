// Coefficient blocks of one macroblock (ISO/IEC 13818-2 7.2 to 7.4): the DC differential of
// intra blocks, the run-level codes of Tables B-14 and B-15, inverse scan and inverse
// quantisation into BlockBuffers.
#pragma once

#include "picture_context.h"

namespace quillon {

// Reads the coded blocks of the macroblock, those whose bit is set in pattern (block k is bit
// block_count - 1 - k), into pc.blocks, and sets pc.block_rows for each of them. The blocks are all
// zero on entry; intra blocks update pc.dct_dc_pred. A bad code or a run past scan position 63
// sets FaultCode 1, clears every block of the macroblock and returns false.
bool ReadMacroblockBlocks(PictureContext& pc, unsigned pattern, bool intra);

}  // namespace quillon
