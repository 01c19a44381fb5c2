#include "dsp/colour_convert.h"

#include <cstddef>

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
        const int32_t base = k.y_gain * yy + 4096;
        bgr[3 * i + 0] = Clamp255((base + k.cb_to_b * u) >> 13);
        bgr[3 * i + 1] = Clamp255((base + k.cb_to_g * u + k.cr_to_g * v) >> 13);
        bgr[3 * i + 2] = Clamp255((base + k.cr_to_r * v) >> 13);
    }
}

ColourRowKernel GetColourRowKernel() {
#if defined(QUILLON_HAVE_X86_SIMD)
    if (!ForceScalarKernels()) return UseAvx2Kernels() ? ConvertRowAvx2 : ConvertRowSse2;
#endif
    return ConvertRowScalar;
}

void ConvertFrameToBgr24(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width, int height,
                         const ColourCoefficients& k, ColourRowKernel kernel) {
    const ptrdiff_t w = width;
    for (int r = 0; r < height; ++r) kernel(bgr + (height - 1 - r) * 3 * w, y + r * w, cb + r * w, cr + r * w, width, k);
}

}  // namespace quillon
