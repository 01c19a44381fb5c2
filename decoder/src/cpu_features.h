// Processor probe that chooses the inverse DCT variant.
#pragma once

#include <cstdint>

namespace quillon {

struct CpuFeatures {
    bool mmx = false;
    bool sse = false;
    bool sseOrMmxExtensions = false;  // SSE, or the AMD MMX extensions
    bool amd3dNow = false;            // recorded only
};

CpuFeatures ProbeCpuFeatures();

// 2 with SSE or the AMD MMX extensions, else 1 with MMX, else 3.
int32_t ChooseIdctVariant(const CpuFeatures& features);

// The variant forced by the test-only environment variable QUILLON_IDCT_VARIANT
// (1, 2 or 3), or 0 when it is not set to one of them.
int32_t ForcedIdctVariant();

}  // namespace quillon
