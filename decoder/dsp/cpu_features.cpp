/*
 * Reads CPUID leaves, and on the AVX paths the XCR0 register, to report what the processor and
 * operating system support; builds for other processors report all-false features and false from
 * both checks. ProbeCpuFeatures probes again on every call. The AVX2 and AVX-512 checks each probe
 * once into a function-local static, and the AVX-512 check runs the AVX2 check first.
 * ChooseIdctVariant turns the probed flags into a variant number.
 */
#include "dsp/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace quillon {

CpuFeatures ProbeCpuFeatures() {
    CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        f.mmx = (d >> 23) & 1;
        f.sse = (d >> 25) & 1;
        // The flag starts as the SSE bit, so the extended leaf below can only set it, never clear
        // it.
        f.sse_or_mmx_ext = f.sse;
    }
    // __get_cpuid checks the highest extended leaf first, so no stray leaf is read.
    if (__get_cpuid(0x80000001u, &a, &b, &c, &d)) {
        f.amd_3dnow = (d >> 31) & 1;
        // Bit 22 alone also sets the flag, so a processor with the AMD MMX extensions but no SSE
        // still gets variant 2.
        if ((d >> 22) & 1) f.sse_or_mmx_ext = true;
    }
#endif
    return f;
}

bool CpuSupportsAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool supported = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
        const bool osxsave = (c >> 27) & 1, avx = (c >> 28) & 1;
        // XGETBV is only valid once OSXSAVE is reported, so this check must come before it.
        if (!osxsave || !avx) return false;
        unsigned xcr0_lo = 0, xcr0_hi = 0;
        __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
        if ((xcr0_lo & 6) != 6) return false;  // XMM and YMM state saved by the OS
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
        return ((b >> 5) & 1) != 0;
    }();
    return supported;
#else
    return false;
#endif
}

bool CpuSupportsAvx512() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool supported = [] {
        // Passing the AVX2 check also proves OSXSAVE, which the XGETBV below needs.
        if (!CpuSupportsAvx2()) return false;
        unsigned a = 0, b = 0, c = 0, d = 0;
        unsigned xcr0_lo = 0, xcr0_hi = 0;
        __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
        if ((xcr0_lo & 0xE6) != 0xE6) return false;  // XMM, YMM, opmask and both ZMM halves saved
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
        const bool f = (b >> 16) & 1, bw = (b >> 30) & 1, vbmi = (c >> 1) & 1, vnni = (c >> 11) & 1;
        return f && bw && vbmi && vnni;
    }();
    return supported;
#else
    return false;
#endif
}

int ChooseIdctVariant(const CpuFeatures& features) {
    // The combined flag is tested before MMX, so a processor with both gets 2, not 1.
    if (features.sse_or_mmx_ext) return 2;
    if (features.mmx) return 1;
    return 3;
}

}  // namespace quillon
