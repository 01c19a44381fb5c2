// Picture-level behaviour on unusual streams made by the test stream writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decode_compare.h"
#include "support/mpeg2_stream_writer.h"

namespace quillon {
namespace {

using testing::MbKind;
using testing::MbPlan;
using testing::PictureParams;
using testing::StreamWriter;

std::string Save(const std::vector<uint8_t>& bytes, const char* name) {
    const std::string path = testing::ScratchPath(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

MbPlan Still() {
    MbPlan mb;
    mb.kind = MbKind::Forward;
    return mb;
}

// A non-intra DC level of 2047 at quantiser_scale 62 dequantises to far more than 2047:
// saturated it brightens the block to white; kept to its low 16 bits it would be negative.
TEST(PictureDecoder, LargeCoefficientsSaturate) {
    StreamWriter w(64, 32, 1, 1);
    PictureParams p;
    w.Picture(p, [](int, int) { return MbPlan{}; });
    p.type = 2;
    p.temporal_reference = 1;
    p.quantiser_scale_code = 31;
    w.Picture(p, [](int, int) {
        MbPlan mb = Still();
        mb.residual_pattern = 0x20;  // block 0
        mb.residual_level = 2047;
        return mb;
    });
    p.temporal_reference = 2;
    w.Picture(p, [](int, int) { return Still(); });
    const std::string path = Save(w.Finish(), "saturate.m2v");
    SetMPEG2PixelFormat(PixelFormatLuma);
    ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
    uint8_t* out = GetMPEG2Frame();  // the P frame
    ASSERT_NE(out, nullptr);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(out[y * 64 + x], 255) << x << "," << y;
    }
    CloseMPEG2File();
    SetMPEG2PixelFormat(PixelFormatRgb24);
    std::remove(path.c_str());
}

// A picture whose last slices are missing ends at the next picture's start code, which
// stays unread: the next picture is still decoded.
TEST(PictureDecoder, ShortPictureLeavesTheNextOneDecodable) {
    StreamWriter w(64, 64, 1, 1);
    PictureParams p;
    w.Picture(p, [](int, int) { return MbPlan{}; });
    p.type = 2;
    for (int tr = 1; tr <= 3; ++tr) {
        p.temporal_reference = tr;
        p.omitted_rows = tr == 2 ? 2 : 0;
        w.Picture(p, [](int, int) { return Still(); });
    }
    const std::string path = Save(w.Finish(), "short.m2v");
    SetMPEG2PixelFormat(PixelFormatNone);
    ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
    SkipMPEG2Frames(-1);
    TVideoFileInfo info{};
    GetMPEG2FileInfo(&info);
    EXPECT_EQ(info.FramesOutput, 4);  // every picture completed a frame
    CloseMPEG2File();
    SetMPEG2PixelFormat(PixelFormatRgb24);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace quillon
