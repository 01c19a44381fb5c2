// Whole streams decoded at every kernel level (scalar twins, SSE2, AVX2 and AVX-512 where the
// processor has them) give the same frames, for every inverse DCT variant; variants 1 and 2
// agree with each other.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decoder_state.h"
#include "dsp/dsp_dispatch.h"
#include "quillon.h"
#include "support/fixture_path.h"

namespace quillon {
namespace {

// Holds one hash per frame returned and the FramesOutput count the library reports; two decodes
// agree only if both hold the same hashes in the same order.
struct Decoded {
    std::vector<uint64_t> frames;  // FNV-1a of every returned frame
    int32_t frame_count = 0;
};

// 64-bit FNV-1a: each byte is XORed in and then multiplied by the FNV prime, starting from the
// offset basis, so an empty range returns the offset basis unchanged.
uint64_t Hash(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Sets the global IdctVariant, the kernel level cap and the pixel format, and restores the variant
// and resets the scalar hook and RGB24 on the way out, so each call starts from the same defaults
// whatever the previous call set.
Decoded Decode(const std::string& path, int format, int idct_variant, KernelLevel level) {
    Decoded d;
    const int32_t saved_variant = g_state.IdctVariant;
    g_state.IdctVariant = idct_variant;
    SetKernelLevelCap(level);
    SetMPEG2PixelFormat(format);
    // Only a return of 1 counts as opened; otherwise the result stays empty, yet CloseMPEG2File
    // below still runs.
    if (OpenMPEG2File(path.c_str(), 0, -1) == 1) {
        TVideoFrameInfo fi{};
        GetMPEG2FrameInfo(&fi);
        // Width times Height times three bytes of each frame are hashed, e.g. 64x32 gives 6144
        // bytes.
        const size_t bytes = static_cast<size_t>(fi.Width) * fi.Height * 3;
        // At most 400 frames are hashed; a null frame ends the stream early.
        for (int n = 0; n < 400; ++n) {
            const uint8_t* frame = GetMPEG2Frame();
            if (frame == nullptr) break;
            d.frames.push_back(Hash(frame, bytes));
        }
        TVideoFileInfo info{};
        GetMPEG2FileInfo(&info);
        d.frame_count = info.FramesOutput;
    }
    CloseMPEG2File();
    SetForceScalarKernels(false);
    SetMPEG2PixelFormat(PixelFormatRgb24);
    g_state.IdctVariant = saved_variant;
    return d;
}

TEST(KernelLevels, SimdAndScalarDecodeTheSameFrames) {
    const char* streams[] = {"conformance/ipb.m2v", "conformance/interlaced_tff.m2v", "conformance/ipb_422.m2v",
                             "conformance/dvd_like.vob"};
    for (const char* name : streams) {
        const std::string path = vexlo::test::FixturePath(name);
        for (int format : {PixelFormatRgb24, PixelFormatPlanar}) {
            SCOPED_TRACE(std::string(name) + " format " + std::to_string(format));
            // Variant 2 at the highest cap is the reference; more than two frames are required so
            // the comparisons below cover real content.
            const Decoded simd = Decode(path, format, 2, KernelLevel::kAvx512);
            ASSERT_GT(simd.frames.size(), 2u);
            const Decoded flt = Decode(path, format, 3, KernelLevel::kAvx512);
            // Variant 3 is a different transform but decodes the same number of frames.
            EXPECT_EQ(flt.frames.size(), simd.frames.size());
            EXPECT_EQ(Decode(path, format, 1, KernelLevel::kAvx512).frames, simd.frames);
            // Each lower cap must reproduce the top-cap hashes exactly, with variant 3 checked
            // against its own float result rather than the fixed-point one.
            for (KernelLevel level : {KernelLevel::kScalar, KernelLevel::kSse2, KernelLevel::kAvx2}) {
                SCOPED_TRACE("level " + std::to_string(static_cast<int>(level)));
                EXPECT_EQ(Decode(path, format, 2, level).frames, simd.frames);
                EXPECT_EQ(Decode(path, format, 1, level).frames, simd.frames);
                EXPECT_EQ(Decode(path, format, 3, level).frames, flt.frames);
            }
        }
    }
}

}  // namespace
}  // namespace quillon
