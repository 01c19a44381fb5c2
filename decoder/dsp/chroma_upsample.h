// Chroma up-sampling of the frame writer: 4:2:0 to 4:2:2 (vertical) and 4:2:2 to 4:4:4
// (horizontal). Planes are unsigned 8-bit with stride equal to their width.
#pragma once

#include <cstdint>

namespace quillon {

// out[i] = (wa * a[i] + wb * b[i] + (1 << (shift - 1))) >> shift for i < width, with
// wa + wb = 1 << shift and shift 2 or 3. out does not overlap a or b.
using ChromaRowBlend = void (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, int width, int wa, int wb,
                                int shift);
// One row of in_width samples to 2 * in_width: out[2i] = in[i], out[2i+1] = (in[i] + in[i+1] + 1) >> 1
// for i < in_width - 8; the last eight samples are doubled. in_width >= 8.
using ChromaRowWiden = void (*)(uint8_t* out, const uint8_t* in, int in_width);

struct ChromaKernels {
    ChromaRowBlend blend;
    ChromaRowWiden widen;
};

const ChromaKernels& ScalarChromaKernels();
#if defined(QUILLON_HAVE_X86_SIMD)
const ChromaKernels& Sse2ChromaKernels();
// Only on processors where CpuSupportsAvx2() is true.
const ChromaKernels& Avx2ChromaKernels();
// Only on processors where CpuSupportsAvx512() is true.
const ChromaKernels& Avx512ChromaKernels();
#endif
// The best available kernels within the level cap of dsp_dispatch.h.
const ChromaKernels& GetChromaKernels();

// How one output row of the vertical up-sampling is made from the source rows in[]:
// (wa * in[a] + wb * in[b] + (1 << (shift - 1))) >> shift, or a copy of in[a] when wb is 0.
struct ChromaRowRecipe {
    int a, wa, b, wb, shift;
};

// The recipe of output row out_row (0 .. 2 * src_rows - 1); src_rows even and at least 4.
ChromaRowRecipe VerticalRecipe(int out_row, int src_rows, bool progressive_frame);

// src_rows rows of width samples to 2 * src_rows rows. progressive_frame selects the frame
// filter (quarter weights); otherwise the field filter (eighth weights, the two fields kept
// apart). src_rows must be even and at least 4.
void UpsampleChromaVertical(const uint8_t* src, uint8_t* dst, int width, int src_rows, bool progressive_frame,
                            const ChromaKernels& kernels);

// rows rows of src_width samples to rows of 2 * src_width; src_width >= 8.
void UpsampleChromaHorizontal(const uint8_t* src, uint8_t* dst, int src_width, int rows,
                              const ChromaKernels& kernels);

}  // namespace quillon
