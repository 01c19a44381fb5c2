// Tables of the video headers, shared with the picture decoder.
#pragma once

#include <cstdint>

namespace quillon {

extern const uint8_t ZigZagScan[64];            // scan position to natural index
extern const uint8_t DefaultIntraMatrix[64];    // natural order
extern const uint8_t NonlinearQScaleTable[32];  // by quantiser_scale_code
extern const double FrameRateValues[16];        // by frame_rate_code; -1 for reserved codes

}  // namespace quillon
