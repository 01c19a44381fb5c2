// What GetMPEG2Frame returns for a field-coded stream: a first field completes no frame,
// so the call returns the pointer of the call before it, unchanged (null when that was
// the end of a SkipMPEG2Frames); the second field returns the completed frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "decode_compare.h"
#include "support/mpeg2_stream_writer.h"
#include "test_files.h"

namespace quillon {
namespace {

using namespace testing;  // the stream writer and the decode helpers

constexpr int kW = 64, kH = 64;
constexpr int kPFrames = 4;

// An I frame and four P frames, each a top and a bottom field; every P field adds its
// own residual, so consecutive frames differ.
std::string FieldStream() {
    StreamWriter w(kW, kH, 1, 0);
    PictureParams p;
    p.progressive_frame = 0;
    p.frame_pred_frame_dct = 0;
    for (int structure : {1, 2}) {
        p.structure = structure;
        w.Picture(p, [](int, int) { return MbPlan{}; });
    }
    p.type = 2;
    for (int frame = 1; frame <= kPFrames; ++frame) {
        p.temporal_reference = frame;
        for (int structure : {1, 2}) {
            p.structure = structure;
            w.Picture(p, [&](int x, int y) {
                MbPlan mb;
                mb.kind = MbKind::Forward;
                mb.motion_type = 1;
                mb.field_select[0][0] = structure - 1;  // the same parity of the previous frame
                mb.residual_pattern = (x + y + frame) % 2 ? 0x20 : 0x03;
                mb.residual_level = 3 * frame + structure;
                return mb;
            });
        }
    }
    const std::string path = vexlo::test::ProcessTempFile("field_pairs.m2v");
    quillon_test::WriteBytes(path, w.Finish());
    return path;
}

int32_t FramesOutput() {
    TVideoFileInfo info{};
    GetMPEG2FileInfo(&info);
    return info.FramesOutput;
}

struct Restore {
    ~Restore() {
        CloseMPEG2File();
        SetMPEG2PixelFormat(PixelFormatRgb24);
    }
};

TEST(FieldPairOutput, FirstFieldReturnsThePreviousFramePointerAndContents) {
    const std::string path = FieldStream();
    for (int32_t format : {PixelFormatLuma, PixelFormatRgb24}) {
        SCOPED_TRACE("pixel format " + std::to_string(format));
        Restore restore;
        const size_t bytes = size_t(kW) * kH * (format == PixelFormatLuma ? 1 : 3);
        SetMPEG2PixelFormat(format);
        ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
        ASSERT_EQ(FramesOutput(), 1);  // the I frame: two fields
        uint8_t* previous = g_state.OutputFrame;
        ASSERT_NE(previous, nullptr);
        std::vector<uint8_t> shown(previous, previous + bytes);
        int first_fields = 0, frames = 0;
        for (int call = 0; call < 4 * kPFrames; ++call) {
            const int32_t before = FramesOutput();
            uint8_t* out = GetMPEG2Frame();
            if (out == nullptr) break;
            if (FramesOutput() == before) {
                ++first_fields;
                EXPECT_EQ(out, previous) << "call " << call;
                // A luma pointer is valid only until the next call (the field may be
                // decoded into that very store); the RGB frame keeps its contents.
                if (format == PixelFormatRgb24) {
                    EXPECT_EQ(std::memcmp(out, shown.data(), bytes), 0) << "call " << call;
                }
            } else {
                // The first completed frame repeats the I frame; later ones differ.
                if (++frames > 1) {
                    EXPECT_NE(std::vector<uint8_t>(out, out + bytes), shown) << "call " << call;
                }
                shown.assign(out, out + bytes);
            }
            previous = out;
        }
        // Each P frame takes two calls and completes a frame at the second.
        EXPECT_EQ(first_fields, kPFrames);
        EXPECT_EQ(frames, kPFrames);
    }
    std::remove(path.c_str());
}

TEST(FieldPairOutput, FirstFieldAfterASkipReturnsNull) {
    const std::string path = FieldStream();
    for (int32_t format : {PixelFormatLuma, PixelFormatRgb24}) {
        SCOPED_TRACE("pixel format " + std::to_string(format));
        Restore restore;
        SetMPEG2PixelFormat(format);
        ASSERT_EQ(OpenMPEG2File(path.c_str(), 0, -1), 1);
        ASSERT_NE(GetMPEG2Frame(), nullptr);  // first field of P frame 1: the I frame again
        ASSERT_NE(GetMPEG2Frame(), nullptr);  // its second field
        SkipMPEG2Frames(2);                   // both fields of P frame 2
        EXPECT_EQ(g_state.PixelFormat, format);
        const int32_t before = FramesOutput();
        EXPECT_EQ(GetMPEG2Frame(), nullptr);  // first field of P frame 3
        EXPECT_EQ(FramesOutput(), before);
        EXPECT_NE(GetMPEG2Frame(), nullptr);  // its second field completes a frame
        EXPECT_EQ(FramesOutput(), before + 1);
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace quillon
