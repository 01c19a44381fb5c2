#pragma once
// Stores unfiltered PNG rows into the header's DIB and alpha plane for the reader. 16-bit samples
// keep their high byte; colour samples (not grey values) go through the load curve; grey values
// are indices into the grey ramp, which carries the curve.

#include <cstdint>

#include "formats/png/row_fetchers.h"

namespace vexlo {

class TChunkIHDR;

// Row y (0 = top) of the picture from LineSize bytes of samples in PNG order. The header must
// hold an accepted format (IsAcceptedHeader) with its image buffers.
void StoreRow(TChunkIHDR& header, const ToneCurve& curve, uint32_t y, const uint8_t* in);

// The count pixels of an Adam7 pass row into row y at firstColumn, firstColumn + columnStep, ...
void StorePassRow(TChunkIHDR& header, const ToneCurve& curve, uint32_t y, uint32_t firstColumn,
                  uint32_t columnStep, uint32_t count, const uint8_t* in);

// The colour table of a grey picture: with N = 2^(DIB bits per pixel), entry n is the grey
// curve[MulDiv(n, 255, N - 1)].
void PrepareGreyPalette(TChunkIHDR& header, const ToneCurve& curve);

}  // namespace vexlo
