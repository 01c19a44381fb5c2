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
    const std::string path = vexlo::test::ProcessTempFile(name);
    vexlo::test::WriteBytes(path, bytes);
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

// Offset of the n-th (from 0) start code 00 00 01 `code`, or npos.
size_t FindStartCode(const std::vector<uint8_t>& b, uint8_t code, int n) {
    for (size_t i = 0; i + 3 < b.size(); ++i) {
        if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && b[i + 3] == code && n-- == 0) return i;
    }
    return std::string::npos;
}

size_t NextStartCode(const std::vector<uint8_t>& b, size_t from) {
    for (size_t i = from; i + 2 < b.size(); ++i) {
        if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1) return i;
    }
    return std::string::npos;
}

// Luma rows [first, last) of a frame, every `step`-th row from `first`.
std::vector<uint8_t> LumaRows(const testing::Planes& f, int first, int last, int step) {
    std::vector<uint8_t> out;
    for (int r = first; r < last; r += step) {
        out.insert(out.end(), f.y.begin() + size_t(r) * f.width, f.y.begin() + size_t(r + 1) * f.width);
    }
    return out;
}

// The clean decode is checked against ffmpeg, so a decoder that loses the same slices in
// both streams cannot pass by agreeing with itself.
void ExpectMatchesFfmpeg(const std::string& path, const std::vector<testing::Planes>& ours, int w, int h) {
    auto reference = testing::DecodeWithFfmpeg(path, w, h, 1);
    ASSERT_GE(reference.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_LE(testing::Compare(ours[i].y, reference[i].y, w, h, 16, 16).max_abs, 3) << "frame " << i;
    }
}

// The last slice of the top field holds a bad code. The fault it leaves must not cost
// the bottom field its slices: the bottom field decodes exactly as in the clean stream.
TEST(PictureDecoder, BadSliceDoesNotLoseTheNextField) {
    constexpr int kW = 64, kH = 64;
    StreamWriter w(kW, kH, 1, 0);
    PictureParams p;
    p.progressive_frame = 0;
    p.frame_pred_frame_dct = 0;
    for (int frame = 0; frame < 3; ++frame) {
        p.temporal_reference = frame;
        for (int structure : {1, 2}) {
            p.structure = structure;
            w.Picture(p, [](int, int) { return MbPlan{}; });
        }
    }
    const std::vector<uint8_t> clean = w.Finish();
    std::vector<uint8_t> bad = clean;
    // Slices 1 and 2 make a field; the top field's last slice is the first slice 2.
    const size_t slice = FindStartCode(bad, 0x02, 0);
    ASSERT_NE(slice, std::string::npos);
    const size_t end = NextStartCode(bad, slice + 4);
    ASSERT_NE(end, std::string::npos);
    const size_t mid = (slice + 4 + end) / 2;
    bad[mid] = bad[mid + 1] = 0;  // sixteen zero bits: no code of the slice layer
    if (bad[mid + 2] <= 1) bad[mid + 2] = 0xFF;
    ASSERT_EQ(NextStartCode(bad, slice + 4), end);

    const std::string clean_path = Save(clean, "field_clean.m2v");
    const std::string bad_path = Save(bad, "field_bad.m2v");
    auto want = testing::DecodeWithLibrary(clean_path, kW, kH);
    auto got = testing::DecodeWithLibrary(bad_path, kW, kH);
    ExpectMatchesFfmpeg(clean_path, want, kW, kH);
    ASSERT_GE(want.size(), 2u);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(LumaRows(got[0], 1, kH, 2), LumaRows(want[0], 1, kH, 2)) << "bottom field";
    EXPECT_EQ(LumaRows(got[0], 0, kH / 2, 2), LumaRows(want[0], 0, kH / 2, 2)) << "top field before the damage";
    EXPECT_NE(LumaRows(got[0], kH / 2, kH, 2), LumaRows(want[0], kH / 2, kH, 2)) << "the damage had no effect";
    EXPECT_EQ(got[1].y, want[1].y) << "next frame";
    std::remove(clean_path.c_str());
    std::remove(bad_path.c_str());
}

// A slice whose first macroblock_address_increment is no valid code is dropped; decoding
// resumes at the next slice, so the slices below it decode as in the clean stream.
TEST(PictureDecoder, BadFirstAddressIncrementResynchronises) {
    constexpr int kW = 64, kH = 64;
    StreamWriter w(kW, kH, 1, 1);
    PictureParams p;
    for (int tr = 0; tr < 3; ++tr) {
        p.temporal_reference = tr;
        w.Picture(p, [](int, int) { return MbPlan{}; });
    }
    const std::vector<uint8_t> clean = w.Finish();
    std::vector<uint8_t> bad = clean;
    // After the start code of the first picture's slice 2: quantiser_scale_code (5 bits),
    // extra_bit_slice, then the increment, here turned into ten zero bits and a one.
    const size_t slice = FindStartCode(bad, 0x02, 0);
    ASSERT_NE(slice, std::string::npos);
    bad[slice + 4] &= 0xFC;
    bad[slice + 5] = 0x00;
    bad[slice + 6] = 0xFF;

    const std::string clean_path = Save(clean, "increment_clean.m2v");
    const std::string bad_path = Save(bad, "increment_bad.m2v");
    auto want = testing::DecodeWithLibrary(clean_path, kW, kH);
    auto got = testing::DecodeWithLibrary(bad_path, kW, kH);
    ExpectMatchesFfmpeg(clean_path, want, kW, kH);
    ASSERT_GE(want.size(), 2u);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(LumaRows(got[0], 0, 16, 1), LumaRows(want[0], 0, 16, 1)) << "slice 1";
    EXPECT_NE(LumaRows(got[0], 16, 32, 1), LumaRows(want[0], 16, 32, 1)) << "the damage had no effect";
    EXPECT_EQ(LumaRows(got[0], 32, kH, 1), LumaRows(want[0], 32, kH, 1)) << "slices after the damaged one";
    EXPECT_EQ(got[1].y, want[1].y) << "next picture";
    std::remove(clean_path.c_str());
    std::remove(bad_path.c_str());
}

}  // namespace
}  // namespace quillon
