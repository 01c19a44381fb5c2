/*
 * Probes the processor and picks one of three inverse DCT variants from what it finds, unless a
 * test environment variable forces one.
 */
#include "cpu_features.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace quillon {

CpuFeatures ProbeCpuFeatures() {
    CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // CPUID leaf 1, EDX: bit 23 is MMX and bit 25 is SSE.
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        f.mmx = (d >> 23) & 1;
        f.sse = (d >> 25) & 1;
        f.sseOrMmxExtensions = f.sse;
    }
    // __get_cpuid checks the highest extended leaf before reading it.
    if (__get_cpuid(0x80000001u, &a, &b, &c, &d)) {
        f.amd3dNow = (d >> 31) & 1;
        // Extended leaf EDX bit 22 is the AMD MMX extensions, so an AMD processor without SSE
        // still counts for variant 2.
        if ((d >> 22) & 1) f.sseOrMmxExtensions = true;
    }
#endif
    return f;
}

int32_t ChooseIdctVariant(const CpuFeatures& f) {
    if (f.sseOrMmxExtensions) return 2;
    if (f.mmx) return 1;
    return 3;
}

int32_t ForcedIdctVariant() {
    const char* v = std::getenv("QUILLON_IDCT_VARIANT");
    if (v == nullptr) return 0;
    // Only the exact strings count, so "01" or " 2" give 0.
    if (std::strcmp(v, "1") == 0) return 1;
    if (std::strcmp(v, "2") == 0) return 2;
    if (std::strcmp(v, "3") == 0) return 3;
    return 0;
}

}  // namespace quillon
