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
    if (!ForceScalarKernels()) return Sse2ChromaKernels();
#endif
    return kScalar;
}

void UpsampleChromaVertical(const uint8_t* src, uint8_t* dst, int width, int src_rows, bool progressive_frame,
                            const ChromaKernels& kernels) {
    const ptrdiff_t w = width;
    const int n = src_rows;
    auto in = [&](int i) { return src + i * w; };
    auto out = [&](int i) { return dst + i * w; };
    auto copy = [&](int o, int i) { std::memcpy(out(o), in(i), static_cast<size_t>(w)); };
    auto blend = [&](int o, int ia, int wa, int ib, int wb, int shift) {
        kernels.blend(out(o), in(ia), in(ib), width, wa, wb, shift);
    };

    if (progressive_frame) {
        copy(0, 0);
        blend(1, 0, 3, 1, 1, 2);
        for (int i = 1; i <= n - 2; ++i) {
            blend(2 * i, i - 1, 1, i, 3, 2);
            blend(2 * i + 1, i, 3, i + 1, 1, 2);
        }
        blend(2 * n - 2, n - 2, 1, n - 1, 3, 2);
        copy(2 * n - 1, n - 1);
        return;
    }

    // Field filter: even rows are the top field, odd rows the bottom field. At the ends the
    // missing row of the same field is replaced by the nearest row of the other field.
    const int last = n / 2 - 1;
    copy(0, 0);
    blend(1, 0, 3, 1, 5, 3);
    blend(2, 0, 5, 2, 3, 3);
    blend(3, 1, 7, 3, 1, 3);
    for (int k = 1; k < last; ++k) {
        blend(4 * k, 2 * k - 2, 1, 2 * k, 7, 3);
        blend(4 * k + 1, 2 * k - 1, 3, 2 * k + 1, 5, 3);
        blend(4 * k + 2, 2 * k, 5, 2 * k + 2, 3, 3);
        blend(4 * k + 3, 2 * k + 1, 7, 2 * k + 3, 1, 3);
    }
    blend(4 * last, 2 * last - 2, 1, 2 * last, 7, 3);
    blend(4 * last + 1, 2 * last - 1, 3, 2 * last + 1, 5, 3);
    copy(4 * last + 2, 2 * last);
    blend(4 * last + 3, 2 * last, 1, 2 * last + 1, 7, 3);
}

void UpsampleChromaHorizontal(const uint8_t* src, uint8_t* dst, int src_width, int rows,
                              const ChromaKernels& kernels) {
    const ptrdiff_t w = src_width;
    for (int r = 0; r < rows; ++r) kernels.widen(dst + 2 * w * r, src + w * r, src_width);
}

}  // namespace quillon
