/*
 * Scalar colour conversion rows and the choice of row kernels. The getters pick AVX-512, AVX2 or
 * SSE2 per the dsp_dispatch.h checks, or else the scalar rows. ConvertFrameToBgr24 drives a chosen
 * kernel over every row, bottom-up. ConvertRow422Scalar reuses the scalar widening and
 * ConvertRowScalar.
 */
#include "dsp/colour_convert.h"

#include <cstddef>

#include "dsp/chroma_upsample.h"
#include "dsp/dsp_dispatch.h"

namespace quillon {

namespace {

uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

void ConvertRowScalar(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                      const ColourCoefficients& k) {
    for (int i = 0; i < width; ++i) {
        const int32_t yy = y[i] - k.y_offset;
        const int32_t u = cb[i] - 128;
        const int32_t v = cr[i] - 128;
        // Adding 4096, half of 8192, makes the >> 13 round to nearest. A sum of 12288 (1.5 units)
        // becomes 16384, which shifts to 2.
        const int32_t base = k.y_gain * yy + 4096;
        bgr[3 * i + 0] = Clamp255((base + k.cb_to_b * u) >> 13);
        bgr[3 * i + 1] = Clamp255((base + k.cb_to_g * u + k.cr_to_g * v) >> 13);
        bgr[3 * i + 2] = Clamp255((base + k.cr_to_r * v) >> 13);
    }
}

void ConvertRow422Scalar(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                         const ColourCoefficients& k) {
    // Sixteen pixels at a time through their full-width chroma: the widening of sixteen samples
    // gives the first eight as within the row; the last eight of the row are widened alone.
    const ChromaRowWiden widen = ScalarChromaKernels().widen;
    const int half = width / 2;
    uint8_t wide_cb[32], wide_cr[32];
    for (int i = 0; i < width; i += 16) {
        const int s = i / 2;
        // Widening sixteen samples gives true midpoints for the first eight because they can see
        // sample s + 8. The final chunk widens only its last eight, which doubles them. For
        // example, width 32 gives n = 16 at s = 0 and n = 8 at s = 8.
        const int n = s + 8 < half ? 16 : 8;
        widen(wide_cb, cb + s, n);
        widen(wide_cr, cr + s, n);
        ConvertRowScalar(bgr + 3 * i, y + i, wide_cb, wide_cr, 16, k);
    }
}

ColourRowKernel GetColourRowKernel() {
#if defined(QUILLON_HAVE_X86_SIMD)
    if (UseAvx512Kernels()) return ConvertRowAvx512;
    if (UseAvx2Kernels()) return ConvertRowAvx2;
    if (!ForceScalarKernels()) return ConvertRowSse2;
#endif
    return ConvertRowScalar;
}

ColourRow422Kernel GetColourRow422Kernel() {
#if defined(QUILLON_HAVE_X86_SIMD)
    if (UseAvx512Kernels()) return ConvertRow422Avx512;
    if (UseAvx2Kernels()) return ConvertRow422Avx2;
    if (!ForceScalarKernels()) return ConvertRow422Sse2;
#endif
    return ConvertRow422Scalar;
}

void ConvertFrameToBgr24(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width, int height,
                         const ColourCoefficients& k, ColourRowKernel kernel) {
    const ptrdiff_t w = width;
    for (int r = 0; r < height; ++r) kernel(bgr + (height - 1 - r) * 3 * w, y + r * w, cb + r * w, cr + r * w, width, k);
}

}  // namespace quillon
