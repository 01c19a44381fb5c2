#include "dsp/chroma_upsample.h"

#include <cstddef>
#include <cstring>

#include "dsp/dsp_dispatch.h"

namespace quillon {

namespace {

void BlendScalar(uint8_t* out, const uint8_t* a, const uint8_t* b, int width, int wa, int wb, int shift) {
    const int round = 1 << (shift - 1);
    for (int i = 0; i < width; ++i) out[i] = static_cast<uint8_t>((wa * a[i] + wb * b[i] + round) >> shift);
}

void WidenScalar(uint8_t* out, const uint8_t* in, int in_width) {
    const int interpolated = in_width - 8;
    for (int i = 0; i < interpolated; ++i) {
        out[2 * i] = in[i];
        out[2 * i + 1] = static_cast<uint8_t>((in[i] + in[i + 1] + 1) >> 1);
    }
    for (int i = interpolated < 0 ? 0 : interpolated; i < in_width; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}

const ChromaKernels kScalar = {BlendScalar, WidenScalar};

}  // namespace

const ChromaKernels& ScalarChromaKernels() { return kScalar; }

const ChromaKernels& GetChromaKernels() {
#if defined(QUILLON_HAVE_X86_SIMD)
    if (UseAvx512Kernels()) return Avx512ChromaKernels();
    if (UseAvx2Kernels()) return Avx2ChromaKernels();
    if (!ForceScalarKernels()) return Sse2ChromaKernels();
#endif
    return kScalar;
}

ChromaRowRecipe VerticalRecipe(int out_row, int src_rows, bool progressive_frame) {
    const int n = src_rows;
    if (progressive_frame) {
        // Quarter weights: row 2i lies a quarter below source row i, row 2i + 1 a quarter above
        // row i + 1; the first and last rows copy.
        const int i = out_row / 2;
        if (out_row % 2 == 0) return i == 0 ? ChromaRowRecipe{0, 1, 0, 0, 0} : ChromaRowRecipe{i - 1, 1, i, 3, 2};
        return i == n - 1 ? ChromaRowRecipe{n - 1, 1, 0, 0, 0} : ChromaRowRecipe{i, 3, i + 1, 1, 2};
    }
    // Field filter in groups of four output rows: even rows are the top field, odd rows the
    // bottom field. At the ends the missing row of the same field is replaced by the nearest
    // row of the other field.
    const int k = out_row / 4, last = n / 2 - 1;
    switch (out_row % 4) {
    case 0: return k == 0 ? ChromaRowRecipe{0, 1, 0, 0, 0} : ChromaRowRecipe{2 * k - 2, 1, 2 * k, 7, 3};
    case 1: return k == 0 ? ChromaRowRecipe{0, 3, 1, 5, 3} : ChromaRowRecipe{2 * k - 1, 3, 2 * k + 1, 5, 3};
    case 2: return k == last ? ChromaRowRecipe{2 * k, 1, 0, 0, 0} : ChromaRowRecipe{2 * k, 5, 2 * k + 2, 3, 3};
    default: return k == last ? ChromaRowRecipe{2 * k, 1, 2 * k + 1, 7, 3} : ChromaRowRecipe{2 * k + 1, 7, 2 * k + 3, 1, 3};
    }
}

void UpsampleChromaVertical(const uint8_t* src, uint8_t* dst, int width, int src_rows, bool progressive_frame,
                            const ChromaKernels& kernels) {
    const ptrdiff_t w = width;
    for (int o = 0; o < 2 * src_rows; ++o) {
        const ChromaRowRecipe r = VerticalRecipe(o, src_rows, progressive_frame);
        if (r.wb == 0) {
            std::memcpy(dst + o * w, src + r.a * w, static_cast<size_t>(w));
        } else {
            kernels.blend(dst + o * w, src + r.a * w, src + r.b * w, width, r.wa, r.wb, r.shift);
        }
    }
}

void UpsampleChromaHorizontal(const uint8_t* src, uint8_t* dst, int src_width, int rows,
                              const ChromaKernels& kernels) {
    const ptrdiff_t w = src_width;
    for (int r = 0; r < rows; ++r) kernels.widen(dst + 2 * w * r, src + w * r, src_width);
}

}  // namespace quillon
