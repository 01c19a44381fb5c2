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
        f.sse_or_mmx_ext = f.sse;
    }
    // __get_cpuid checks the highest extended leaf first, so no stray leaf is read.
    if (__get_cpuid(0x80000001u, &a, &b, &c, &d)) {
        f.amd_3dnow = (d >> 31) & 1;
        if ((d >> 22) & 1) f.sse_or_mmx_ext = true;
    }
#endif
    return f;
}

int ChooseIdctVariant(const CpuFeatures& features) {
    if (features.sse_or_mmx_ext) return 2;
    if (features.mmx) return 1;
    return 3;
}

}  // namespace quillon
