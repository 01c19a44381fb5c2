// Inverse 8x8 DCT: the three variants of the picture decoder.
//
// Every transform works in place on 64 int16 coefficients in natural order (8 x row + column)
// and accepts any int16 input. Variants 1 and 2 are the fixed-point row/column transform and give
// identical blocks; their outputs are not clamped. Variant 3 is the double-precision transform;
// its outputs are rounded half to even and clamped to [-256, 255].
#pragma once

#include <cstdint>

namespace quillon {

enum IdctVariantValue : int {
    kIdctVariantMmx = 1,    // fixed point, unpacking row gather
    kIdctVariantSse = 2,    // fixed point, shuffling row gather
    kIdctVariantFloat = 3,  // double precision
};

using InverseDctFunction = void (*)(int16_t* block);

// Fills the constants and the clip table of variant 3. Call once before InverseDctFloat;
// calling it again is harmless.
void InitFloatInverseDct();

// Variant 3.
void InverseDctFloat(int16_t* block);

// Plain transcription of the fixed-point transform; the reference of variants 1 and 2.
void InverseDctFixedScalar(int16_t* block);

#if defined(QUILLON_HAVE_X86_SIMD)
void InverseDctMmxSse2(int16_t* block);
void InverseDctSseSse2(int16_t* block);
#endif

// The kernel of an IdctVariant value (1, 2, 3; anything else gives variant 3), resolved once so
// that a caller can keep the pointer for a picture. Honours SetForceScalarKernels.
InverseDctFunction GetInverseDct(int variant);

}  // namespace quillon
