// YCbCr to 24-bit B,G,R conversion of the frame writer.
#pragma once

#include <cstdint>

namespace quillon {

// Coefficients in units of 1/8192; each must fit in int16 (and y_offset in 0..255).
struct ColourCoefficients {
    int32_t y_offset;
    int32_t y_gain;
    int32_t cb_to_b;
    int32_t cb_to_g;
    int32_t cr_to_g;
    int32_t cr_to_r;
};

// One row of width pixels: with y = Y - y_offset, cb = Cb - 128, cr = Cr - 128 and
// base = y_gain * y + 4096, B = (base + cb_to_b * cb) >> 13, G = (base + cb_to_g * cb + cr_to_g * cr) >> 13,
// R = (base + cr_to_r * cr) >> 13, each clamped to 0..255, stored as 3 * width bytes B, G, R.
// Writes exactly 3 * width bytes.
using ColourRowKernel = void (*)(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                                 const ColourCoefficients& k);

void ConvertRowScalar(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                      const ColourCoefficients& k);
#if defined(QUILLON_HAVE_X86_SIMD)
void ConvertRowSse2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                    const ColourCoefficients& k);
// Only on processors where CpuSupportsAvx2() is true.
void ConvertRowAvx2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                    const ColourCoefficients& k);
// Only on processors where CpuSupportsAvx512() is true.
void ConvertRowAvx512(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                      const ColourCoefficients& k);
#endif
// One row of width pixels from a luma row and two chroma rows of width / 2 samples: the chroma is
// brought to full width as UpsampleChromaHorizontal does (each sample followed by the rounded-up
// midpoint with the next; the last eight samples doubled), then converted as above. width is a
// multiple of 16, at least 16. Reads width bytes of y and width / 2 of cb and cr; writes exactly
// 3 * width bytes.
using ColourRow422Kernel = void (*)(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                                    const ColourCoefficients& k);

void ConvertRow422Scalar(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                         const ColourCoefficients& k);
#if defined(QUILLON_HAVE_X86_SIMD)
void ConvertRow422Sse2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                       const ColourCoefficients& k);
// Only on processors where CpuSupportsAvx2() is true.
void ConvertRow422Avx2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                       const ColourCoefficients& k);
// Only on processors where CpuSupportsAvx512() is true.
void ConvertRow422Avx512(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                         const ColourCoefficients& k);
#endif

// The best available row kernel (AVX-512 or AVX2 when the processor has it, else SSE2) within the
// level cap of dsp_dispatch.h.
ColourRowKernel GetColourRowKernel();
ColourRow422Kernel GetColourRow422Kernel();

// Converts full-resolution planes (stride width, top row first) into rows of 3 * width bytes,
// bottom-up: source row r lands in output row height - 1 - r.
void ConvertFrameToBgr24(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width, int height,
                         const ColourCoefficients& k, ColourRowKernel kernel);

}  // namespace quillon
