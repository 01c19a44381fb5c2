/*
 * Tests the decoder's global context: frame stores sized from the sequence header, geometry that
 * stays fixed once allocated, reset, the split between soft and fatal fault codes, the region end
 * position and the environment overrides read at library load. The FrameStores fixture saves
 * g_state.Header before each test and restores it after ResetDecoder, so header fields written by
 * one test do not reach the next. Each allocation test writes the four header fields through
 * SetSequence, calls AllocateFrameStores, then sets Initialised itself. The tests outside the
 * fixture use the context exactly as library load left it.
 */
#include "decoder_state.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace quillon;

namespace {

// Leaves the global context without stores and with its previous header values.
class FrameStores : public ::testing::Test {
protected:
    void SetUp() override { saved_ = g_state.Header; }
    void TearDown() override {
        // Reset comes first so the stores are freed before the header they were sized from is put
        // back.
        ResetDecoder();
        g_state.Header = saved_;
    }
    // Writes only the header fields that AllocateFrameStores reads; the derived sizes appear only
    // after an allocation.
    static void SetSequence(int w, int h, int progressive, int chroma) {
        g_state.Header.horizontal_size = w;
        g_state.Header.vertical_size = h;
        g_state.Header.progressive_sequence = progressive;
        g_state.Header.chroma_format = chroma;
    }
    HeaderState saved_;
};

// Checks 64-byte alignment by the numeric value of the address.
bool Aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % 64 == 0; }

TEST_F(FrameStores, GeometryIsMacroblockRounded) {
    struct Case {
        int w, h, progressive, chroma;
        int width, height, chromaWidth, chromaHeight, blocks;
    };
    // Each row is the header (w, h, progressive, chroma), then the expected luma size, chroma size
    // and block count. 1080 rows round up to 1088 (68 macroblock rows) whether progressive or not.
    // An interlaced 720x16 gets 32 rows because the macroblock row count is made even. Chroma 1
    // halves both sizes, 2 halves only the width and 3 keeps full size, with 6, 8 and 12 blocks.
    const Case cases[] = {
        {720, 576, 0, 1, 720, 576, 360, 288, 6},
        {720, 480, 0, 1, 720, 480, 360, 240, 6},
        {1920, 1080, 0, 1, 1920, 1088, 960, 544, 6},
        {1920, 1080, 1, 1, 1920, 1088, 960, 544, 6},
        {352, 240, 1, 1, 352, 240, 176, 120, 6},
        {720, 16, 0, 2, 720, 32, 360, 32, 8},   // interlaced: even macroblock rows
        {17, 17, 1, 3, 32, 32, 32, 32, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SetSequence(c.w, c.h, c.progressive, c.chroma);
        ASSERT_TRUE(AllocateFrameStores());
        g_state.Initialised = true;
        EXPECT_EQ(g_state.Width, c.width);
        EXPECT_EQ(g_state.Height, c.height);
        EXPECT_EQ(g_state.mb_width * 16, c.width);
        EXPECT_EQ(g_state.mb_height * 16, c.height);
        EXPECT_EQ(g_state.ChromaWidth, c.chromaWidth);
        EXPECT_EQ(g_state.ChromaHeight, c.chromaHeight);
        EXPECT_EQ(g_state.block_count, c.blocks);
        EXPECT_EQ(g_state.chroma_format, c.chroma);
        for (const FrameStore* f : {&g_state.BackwardFrame, &g_state.ForwardFrame, &g_state.AuxFrame}) {
            for (int p = 0; p < 3; ++p) EXPECT_TRUE(Aligned(f->Plane[p]));
            // Filled at allocation: black in Y, neutral chroma, up to the last byte.
            EXPECT_EQ(f->Plane[0][0], 16);
            // The last index uses the rounded size, so the fill must cover the padding rows as
            // well.
            EXPECT_EQ(f->Plane[0][c.width * c.height - 1], 16);
            EXPECT_EQ(f->Plane[1][c.chromaWidth * c.chromaHeight - 1], 128);
            EXPECT_EQ(f->Plane[2][0], 128);
        }
        for (uint8_t* p : {g_state.Cb422Plane, g_state.Cr422Plane, g_state.Cb444Plane, g_state.Cr444Plane,
                           g_state.RgbFrame})
            EXPECT_TRUE(Aligned(p));
        // The RGB frame holds 3 bytes per pixel of the rounded frame, zeroed to its last byte.
        EXPECT_EQ(g_state.RgbFrame[c.width * c.height * 3 - 1], 0);
        EXPECT_EQ(g_state.Cr444Plane[c.width * c.height - 1], 128);
        // Frees the stores so the next case allocates from nothing.
        ResetDecoder();
    }
}

TEST_F(FrameStores, InvalidOrOversizedGeometryAllocatesNothing) {
    // Zero or negative sizes, chroma formats 0 and 4, and sizes too large in total or width. A
    // rejected header must leave every store pointer null.
    const int cases[][4] = {
        {0, 576, 0, 1}, {720, 0, 0, 1}, {720, 576, 0, 0}, {720, 576, 0, 4},
        {16383, 16383, 0, 1}, {4097, 16, 1, 1}, {4096, 4096, 1, 3}, {-5, 576, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + "x" + std::to_string(c[1]) + " chroma " + std::to_string(c[3]));
        SetSequence(c[0], c[1], c[2], c[3]);
        EXPECT_FALSE(AllocateFrameStores());
        EXPECT_EQ(g_state.BackwardFrame.Plane[0], nullptr);
        EXPECT_EQ(g_state.RgbFrame, nullptr);
    }
}

TEST_F(FrameStores, LaterHeaderValuesDoNotChangeTheFrozenGeometry) {
    SetSequence(720, 576, 0, 1);
    ASSERT_TRUE(AllocateFrameStores());
    g_state.Initialised = true;
    // The header now changes, but the allocated geometry lives in separate fields and keeps the
    // 720x576 4:2:0 values.
    SetSequence(1920, 1080, 1, 2);
    EXPECT_EQ(g_state.Width, 720);
    EXPECT_EQ(g_state.ChromaHeight, 288);
    EXPECT_EQ(g_state.chroma_format, 1);
    EXPECT_EQ(g_state.block_count, 6);
}

TEST_F(FrameStores, ResetFreesStoresAndClearsTheOutputFrame) {
    SetSequence(64, 64, 1, 1);
    ASSERT_TRUE(AllocateFrameStores());
    g_state.Initialised = true;
    // OutputFrame aliases the RGB store, so the reset must null it along with the store itself.
    g_state.OutputFrame = g_state.RgbFrame;
    ResetDecoder();
    EXPECT_FALSE(g_state.Initialised);
    EXPECT_EQ(g_state.OutputFrame, nullptr);
    EXPECT_EQ(g_state.RgbFrame, nullptr);
    EXPECT_EQ(g_state.AuxFrame.Plane[2], nullptr);
    // Sizes the client sees survive.
    EXPECT_EQ(g_state.Width, 64);
}

TEST(FaultModel, OnlyFatalCodesStop) {
    // A bad motion code is soft: the check returns and leaves the code in place.
    g_state.FaultCode = FaultBadMotionCode;
    EXPECT_NO_THROW(CheckFatalFault());
    EXPECT_EQ(g_state.FaultCode, FaultBadMotionCode);
    // Code 50 and the two end codes are fatal: each throws EStopPlaying and leaves FaultNone
    // behind.
    for (int32_t code : {50, int32_t{FaultEndPosition}, int32_t{FaultEndOfData}}) {
        g_state.FaultCode = code;
        EXPECT_THROW(CheckFatalFault(), EStopPlaying);
        EXPECT_EQ(g_state.FaultCode, FaultNone);
    }
    EXPECT_THROW(RaiseFatalFault(FaultEndOfData), EStopPlaying);
    EXPECT_EQ(g_state.FaultCode, FaultNone);
}

TEST(RegionEndPosition, TwoKilobytesBeforeTheLastWholeSector) {
    // 2048 bytes before the end of the last whole 2048-byte sector.
    const std::pair<int64_t, int64_t> cases[] = {{0, -2048},    {2047, -2048}, {2048, 0},
                                                 {4095, 0},     {4096, 2048},  {10000, 6144},
                                                 {int64_t{1} << 40, (int64_t{1} << 40) - 2048}};
    // The worked case 10000 has four whole sectors ending at 8192, minus 2048, which gives 6144.
    // Any length under 2048 has no whole sector and gives -2048.
    for (auto [length, end] : cases) EXPECT_EQ(RegionEndPosition(length), end) << length;
}

TEST(LibraryLoad, StateAfterLoad) {
    // Relies on library load having allocated an aligned block buffer and chosen an IDCT variant
    // from 1 to 3.
    EXPECT_NE(g_state.BlockBuffers, nullptr);
    EXPECT_TRUE(Aligned(g_state.BlockBuffers));
    EXPECT_GE(g_state.IdctVariant, 1);
    EXPECT_LE(g_state.IdctVariant, 3);
}

TEST(LibraryLoad, EnvironmentForcesAnIdctVariant) {
    const char* old = getenv("QUILLON_IDCT_VARIANT");
    std::string saved = old ? old : "";
    // Only "1", "2" and "3" force a variant. Any other value, including empty, gives 0. The
    // previous value is restored afterwards so later tests see the original environment.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"0", 0}, {"4", 0}, {"x", 0}, {"", 0}};
    for (const auto& [value, expect] : cases) {
        setenv("QUILLON_IDCT_VARIANT", value, 1);
        EXPECT_EQ(ForcedIdctVariant(), expect) << value;
    }
    if (old) setenv("QUILLON_IDCT_VARIANT", saved.c_str(), 1);
    else unsetenv("QUILLON_IDCT_VARIANT");
}

TEST(LibraryLoad, EnvironmentCapsTheKernelLevel) {
    const char* old = getenv("QUILLON_KERNEL_LEVEL");
    std::string saved = old ? old : "";
    // Only the exact lowercase names map to levels 0 to 3. Upper case, digits, "avx" and empty all
    // give -1.
    const std::pair<const char*, int> cases[] = {{"scalar", 0}, {"sse2", 1}, {"avx2", 2}, {"avx512", 3},
                                                 {"AVX2", -1}, {"2", -1}, {"avx", -1}, {"", -1}};
    for (const auto& [value, expect] : cases) {
        setenv("QUILLON_KERNEL_LEVEL", value, 1);
        EXPECT_EQ(ForcedKernelLevelCap(), expect) << value;
    }
    if (old) setenv("QUILLON_KERNEL_LEVEL", saved.c_str(), 1);
    else unsetenv("QUILLON_KERNEL_LEVEL");
}

}  // namespace
