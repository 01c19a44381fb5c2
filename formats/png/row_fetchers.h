#pragma once
// Fetches picture rows from the header's DIB and alpha plane into PNG sample order for the writer.
// A 16-bit sample is written with the 8-bit value as its high byte and 0 as its low byte; colour
// samples (not grey values) go through the save curve.

#include <array>
#include <cstdint>

namespace vexlo {

class TChunkIHDR;

using ToneCurve = std::array<uint8_t, 256>;

// Whether the header's colour type and bit depth have a fetcher: 0 and 3 at 1, 4, 8; 0 at 16;
// 2, 4 and 6 at 8 and 16.
bool HasRowFetcher(uint8_t colorType, uint8_t bitDepth);

// Row y (0 = top) of the picture, LineSize bytes. Rows of 1, 4 and 8 bits are the DIB row byte
// for byte.
void FetchRow(const TChunkIHDR& header, const ToneCurve& curve, uint32_t y, uint8_t* out);

// The count pixels of row y at firstColumn, firstColumn + columnStep, ... (an Adam7 pass row);
// pixels of 1, 4 and 8 bits are packed most significant bits first into a zeroed row.
void FetchPassRow(const TChunkIHDR& header, const ToneCurve& curve, uint32_t y, uint32_t firstColumn,
                  uint32_t columnStep, uint32_t count, uint8_t* out);

}  // namespace vexlo
