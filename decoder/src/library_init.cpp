// Load and unload of the library.
#include <cstring>

#include "byte_source.h"
#include "cpu_features.h"
#include "decoder_state.h"

namespace quillon {

void InitFloatInverseDct();

void InitializeLibrary() {
    DecoderState& s = g_state;
    s.IdctVariant = ChooseIdctVariant(ProbeCpuFeatures());
    if (int32_t forced = ForcedIdctVariant()) s.IdctVariant = forced;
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

void FinalizeLibrary() {
    DecoderState& s = g_state;
    ReleaseSource(s.Source);
    s.Source = nullptr;
    s.SourceOpen = false;
    ResetDecoder();
}

namespace {

__attribute__((constructor)) void LibraryLoad() { InitializeLibrary(); }
__attribute__((destructor)) void LibraryUnload() { FinalizeLibrary(); }

}  // namespace

}  // namespace quillon
