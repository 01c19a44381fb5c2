// Damaged streams: seeded byte flips, overwritten runs and truncations of several stream
// kinds decode without a fault report from the sanitizers and without hanging, and every
// frame output before the demultiplexer reached the damage equals the clean decode.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "decode_compare.h"
#include "support/fixture_path.h"
#include "support/mpeg2_stream_writer.h"

namespace quillon {
namespace {

struct Frame {
    std::vector<uint8_t> luma;
    int64_t position;  // where the demultiplexer had read to when the frame came out
};

std::vector<Frame> DecodeAll(const std::string& path, int32_t format) {
    std::vector<Frame> frames;
    SetMPEG2PixelFormat(format);
    if (OpenMPEG2File(path.c_str(), 0, -1) != 1) return frames;
    TVideoFileInfo info{};
    int32_t counter = 0;
    GetMPEG2FileInfo(&info);
    counter = info.FramesOutput;
    for (int calls = 0; calls < 2000; ++calls) {
        uint8_t* out = GetMPEG2Frame();
        if (!out) break;
        GetMPEG2FileInfo(&info);
        if (info.FramesOutput > counter && format == PixelFormatLuma) {
            frames.push_back({std::vector<uint8_t>(out, out + size_t(g_state.Width) * g_state.Height), info.Position});
        }
        counter = info.FramesOutput;
    }
    CloseMPEG2File();
    SetMPEG2PixelFormat(PixelFormatRgb24);
    return frames;
}

class DamagedStream : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedStream, DecodesSafelyAndMatchesUpToTheDamage) {
    const std::string path = vexlo::test::FixturePath(std::string("conformance/") + GetParam());
    const std::vector<uint8_t> clean_bytes = vexlo::test::ReadBytes(path);
    const std::vector<Frame> clean = DecodeAll(path, PixelFormatLuma);
    ASSERT_FALSE(clean.empty());
    const std::string damaged = vexlo::test::ProcessTempFile(std::string("damaged_") + GetParam());

    int compared = 0;
    for (uint32_t seed = 1; seed <= 9; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed * 7919u + uint32_t(clean_bytes.size()));
        std::vector<uint8_t> bytes = clean_bytes;
        // Leave the sequence header alone; damage the pictures.
        const size_t lo = 600, hi = bytes.size() - 8192;
        std::uniform_int_distribution<size_t> at(lo, hi - 1);
        size_t first = bytes.size();
        switch (seed % 3) {
            case 0:  // scattered bit flips
                for (int i = 0; i < 12; ++i) {
                    size_t p = at(rng);
                    bytes[p] ^= uint8_t(1u << (rng() % 8));
                    first = std::min(first, p);
                }
                break;
            case 1: {  // a run of random bytes
                size_t p = at(rng);
                for (size_t i = p; i < std::min(bytes.size(), p + 96); ++i) bytes[i] = uint8_t(rng());
                first = p;
                break;
            }
            default: {  // truncation
                size_t p = at(rng);
                bytes.resize(p);
                first = p;
                break;
            }
        }
        vexlo::test::WriteBytes(damaged, bytes);
        // The converting output path too, for the sanitizers.
        DecodeAll(damaged, seed % 2 ? PixelFormatRgb24 : PixelFormatPlanar);
        const std::vector<Frame> got = DecodeAll(damaged, PixelFormatLuma);
        for (size_t i = 0; i < got.size() && i < clean.size(); ++i) {
            if (got[i].position > int64_t(first)) break;
            EXPECT_TRUE(got[i].luma == clean[i].luma) << "frame " << i << " before the damage at " << first;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0) << "no frame came out before any damage";
    std::remove(damaged.c_str());
}

// Field pictures in a progressive sequence of nine macroblock rows, with slices for a
// fifth field row: the half row has no room in the frame store and is not decoded.
TEST(DamagedStreamWritten, FieldPicturesOfAnOddRowCount) {
    testing::StreamWriter w(160, 144, 1, 1);
    testing::PictureParams p;
    p.progressive_frame = 0;
    p.frame_pred_frame_dct = 0;
    p.extra_slice_rows = 1;
    for (int structure : {1, 2}) {
        p.structure = structure;
        w.Picture(p, [](int, int) { return testing::MbPlan{}; });
    }
    p.type = 2;
    for (int structure : {1, 2}) {
        p.structure = structure;
        w.Picture(p, [](int x, int y) {
            testing::MbPlan mb;
            mb.kind = testing::MbKind::Forward;
            mb.motion_type = 1;
            mb.mv[0][0] = testing::Vector{x - 4, 2 * y - 6};
            return mb;
        });
    }
    const std::string path = vexlo::test::ProcessTempFile("odd_rows.m2v");
    vexlo::test::WriteBytes(path, w.Finish());
    SetMPEG2PixelFormat(PixelFormatRgb24);
    ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
    TVideoFileInfo info{};
    GetMPEG2FileInfo(&info);
    EXPECT_EQ(info.FramesOutput, 1);
    for (int i = 0; i < 8 && GetMPEG2Frame(); ++i) {
    }
    CloseMPEG2File();
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Streams, DamagedStream,
                         ::testing::Values("ipb.m2v", "interlaced_tff.m2v", "dvd_like.vob", "intra_flags.m2v",
                                           "ipb_422.m2v"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace quillon
