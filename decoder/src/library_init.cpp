// Load and unload of the library.
#include <cstdlib>
#include <cstring>

#include "byte_source.h"
#include "decoder_state.h"
#include "dsp/cpu_features.h"
#include "dsp/dsp_dispatch.h"
#include "dsp/idct.h"

namespace quillon {

// Only the exact strings "1", "2" and "3" select a variant; anything else, an unset variable
// included, gives 0, which InitializeLibrary treats as no override.
int32_t ForcedIdctVariant() {
    const char* v = std::getenv("QUILLON_IDCT_VARIANT");
    if (v == nullptr) return 0;
    if (std::strcmp(v, "1") == 0) return 1;
    if (std::strcmp(v, "2") == 0) return 2;
    if (std::strcmp(v, "3") == 0) return 3;
    return 0;
}

// Returns the index of the matching name, so "avx2" gives 2; an unset or unrecognised value gives
// -1 and no cap is set.
int32_t ForcedKernelLevelCap() {
    const char* v = std::getenv("QUILLON_KERNEL_LEVEL");
    if (v == nullptr) return -1;
    const char* const names[] = {"scalar", "sse2", "avx2", "avx512"};
    for (int32_t level = 0; level < 4; ++level)
        if (std::strcmp(v, names[level]) == 0) return level;
    return -1;
}

// Runs at load through LibraryLoad. The probed IDCT variant is chosen first so that a nonzero
// environment override can replace it. Block buffers are allocated only when none exist, so a
// repeated call keeps them; if allocation fails they stay null and DecodeNextPicture later decodes
// nothing.
void InitializeLibrary() {
    DecoderState& s = g_state;
    s.IdctVariant = ChooseIdctVariant(ProbeCpuFeatures());
    if (int32_t forced = ForcedIdctVariant()) s.IdctVariant = forced;
    if (int32_t cap = ForcedKernelLevelCap(); cap >= 0) SetKernelLevelCap(static_cast<KernelLevel>(cap));
    s.SourceOpen = false;
    s.PixelFormat = PixelFormatRgb24;
    s.RgbScaleFlag = 0;
    s.Coefficients = CoefficientSetPlain;
    if (s.BlockBuffers == nullptr) {
        s.BlockBuffers = reinterpret_cast<int16_t*>(
            AllocateAligned(int64_t{kBlockCount} * kBlockCoefficients * sizeof(int16_t)));
        if (s.BlockBuffers != nullptr)
            std::memset(s.BlockBuffers, 0, kBlockCount * kBlockCoefficients * sizeof(int16_t));
    }
    InitFloatInverseDct();
}

// The source is released and cleared before ResetDecoder, and the block buffers are freed last;
// each pointer is nulled so a later InitializeLibrary allocates afresh.
void FinalizeLibrary() {
    DecoderState& s = g_state;
    ReleaseSource(s.Source);
    s.Source = nullptr;
    s.SourceOpen = false;
    ResetDecoder();
    // A copy of the library may be unloaded long before the process ends.
    FreeAligned(s.BlockBuffers);
    s.BlockBuffers = nullptr;
}

namespace {

__attribute__((constructor)) void LibraryLoad() { InitializeLibrary(); }
__attribute__((destructor)) void LibraryUnload() { FinalizeLibrary(); }

}  // namespace

}  // namespace quillon
