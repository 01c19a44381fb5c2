// Processor probe that chooses the inverse DCT variant.
#pragma once

namespace quillon {

struct CpuFeatures {
    bool mmx = false;
    bool sse = false;
    bool sse_or_mmx_ext = false;  // SSE, or the AMD MMX extensions
    bool amd_3dnow = false;       // recorded only
};

// CPUID leaf 1 EDX bits 23 (MMX) and 25 (SSE); leaf 0x80000001 EDX bits 22 (AMD MMX
// extensions) and 31 (3DNow!). All false on other processors.
CpuFeatures ProbeCpuFeatures();

// True when the processor and the operating system support AVX2 (CPUID leaf 7 EBX bit 5, with
// the AVX register state enabled). Probed once.
bool CpuSupportsAvx2();

// True when the processor and the operating system support AVX-512 F, BW, VBMI and VNNI (CPUID
// leaf 7 EBX bits 16 and 30, ECX bits 1 and 11, with the opmask and ZMM register state enabled).
// Probed once.
bool CpuSupportsAvx512();

// IdctVariant: 2 with SSE or the AMD MMX extensions, else 1 with MMX, else 3. Builds without
// x86 kernels still report 1 or 2 on x86 (the scalar twins run); other processors get 3.
int ChooseIdctVariant(const CpuFeatures& features);

}  // namespace quillon
