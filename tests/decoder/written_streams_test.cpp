// Streams that no encoder at hand writes, made by the test stream writer and decoded
// both by the library and by ffmpeg: field pictures (field, 16x8, dual-prime motion,
// skipped macroblocks, second fields predicted from the first), concealment motion
// vectors, frame-picture dual prime, 4:2:2 field pictures and 4:4:4.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "decode_compare.h"
#include "support/mpeg2_stream_writer.h"

namespace quillon {
namespace {

using testing::MbKind;
using testing::MbPlan;
using testing::PictureParams;
using testing::StreamWriter;
using testing::Vector;

constexpr int kWidth = 160;
constexpr int kHeight = 128;

// A vector for the macroblock at (bx, by) whose h-line block stays inside a reference of
// `lines` lines (in the vector's own line units).
Vector Pick(int seed, int bx, int by, int h, int lines) {
    Vector v{((seed * 7) % 13) - 6, ((seed * 5) % 11) - 5};
    v.x = std::clamp(v.x, -2 * bx, 2 * (kWidth - 16 - bx));
    v.y = std::clamp(v.y, -2 * by, 2 * (lines - h - by));
    return v;
}

MbPlan Intra() { return MbPlan{}; }

// Field pictures: an I frame (top field with concealment vectors, bottom field P from the
// top field), a P frame, a B frame and a dual-prime P frame, all as field pairs.
std::vector<uint8_t> FieldPictures(int chroma_format) {
    StreamWriter w(kWidth, kHeight, chroma_format, 0);
    const int field_lines = kHeight / 2;
    PictureParams p;
    p.progressive_frame = 0;
    p.frame_pred_frame_dct = 0;

    // I top field, concealment motion vectors.
    p.type = 1;
    p.structure = 1;
    p.concealment = 1;
    p.temporal_reference = 0;
    w.Picture(p, [&](int x, int y) {
        MbPlan mb = Intra();
        mb.mv[0][0] = Vector{x % 3, -(y % 2)};
        mb.field_select[0][0] = (x + y) & 1;
        return mb;
    });
    // P bottom field predicted from the top field of the same frame.
    p.type = 2;
    p.structure = 2;
    p.concealment = 0;
    w.Picture(p, [&](int x, int y) {
        MbPlan mb;
        mb.kind = MbKind::Forward;  // a skip would predict from the missing previous frame
        mb.motion_type = 1;
        mb.field_select[0][0] = 0;
        mb.mv[0][0] = Pick(x + 3 * y, 16 * x, 16 * y, 16, field_lines);
        if (x == 5 && y == 1) mb.kind = MbKind::Intra;
        return mb;
    });

    // P frame (temporal reference 2): field and 16x8 motion, both field selects.
    p.temporal_reference = 2;
    for (int structure : {1, 2}) {
        p.structure = structure;
        w.Picture(p, [&](int x, int y) {
            MbPlan mb;
            mb.kind = (x % 5 == 3) ? MbKind::Skip : MbKind::Forward;
            int bx = 16 * x, by = 16 * y;
            if ((x + y) % 3 == 0) {
                mb.motion_type = 2;  // 16x8
                mb.field_select[0][0] = x & 1;
                mb.field_select[1][0] = (x + y) & 1;
                mb.mv[0][0] = Pick(x + y + 1, bx, by, 8, field_lines);
                Vector lower = Pick(2 * x + y, bx, by + 8, 8, field_lines);
                mb.mv[1][0] = lower;
            } else {
                mb.motion_type = 1;
                mb.field_select[0][0] = (x + y + structure) & 1;
                mb.mv[0][0] = Pick(3 * x + y, bx, by, 16, field_lines);
            }
            if (x % 4 == 1) mb.residual_pattern = (x + y) % 2 ? 0x21 : 0x06;
            if (chroma_format == 2 && mb.residual_pattern) mb.residual_pattern = (mb.residual_pattern << 2) | 1;
            return mb;
        });
    }

    // B frame (temporal reference 1): forward, backward and bidirectional, field and 16x8.
    p.type = 3;
    p.temporal_reference = 1;
    for (int structure : {1, 2}) {
        p.structure = structure;
        w.Picture(p, [&](int x, int y) {
            MbPlan mb;
            const MbKind kinds[] = {MbKind::Forward, MbKind::Backward, MbKind::Bidirectional};
            mb.kind = x % 6 == 4 ? MbKind::Skip : kinds[(x + y) % 3];
            int bx = 16 * x, by = 16 * y;
            mb.motion_type = (x + 2 * y) % 4 == 0 ? 2 : 1;
            for (int s = 0; s < 2; ++s) {
                mb.field_select[0][s] = (x + s) & 1;
                mb.field_select[1][s] = (y + s) & 1;
                if (mb.motion_type == 2) {
                    mb.mv[0][s] = Pick(x + y + s, bx, by, 8, field_lines);
                    mb.mv[1][s] = Pick(x + 2 * y + s, bx, by + 8, 8, field_lines);
                } else {
                    mb.mv[0][s] = Pick(x + 3 * y + 2 * s, bx, by, 16, field_lines);
                }
            }
            return mb;
        });
    }

    // P frame (temporal reference 3): dual prime inside, field motion at the edges.
    p.type = 2;
    p.temporal_reference = 3;
    for (int structure : {1, 2}) {
        p.structure = structure;
        w.Picture(p, [&](int x, int y) {
            MbPlan mb;
            mb.kind = MbKind::Forward;
            int rows = field_lines / 16;
            if (x > 0 && x < kWidth / 16 - 1 && y > 0 && y < rows - 1) {
                mb.motion_type = 3;
                mb.mv[0][0] = Vector{(x % 5) - 2, (y % 3) - 1};
                mb.dmvector[0] = (x % 3) - 1;
                mb.dmvector[1] = ((x + y) % 3) - 1;
            } else {
                mb.motion_type = 1;
                mb.field_select[0][0] = structure - 1;
                mb.mv[0][0] = Pick(x + y, 16 * x, 16 * y, 16, field_lines);
            }
            return mb;
        });
    }
    return w.Finish();
}

// Frame pictures with frame_pred_frame_dct 0: concealment vectors in the I frame, then
// P frames mixing frame, field and dual-prime motion.
std::vector<uint8_t> FramePictureDualPrime() {
    StreamWriter w(kWidth, kHeight, 1, 0);
    PictureParams p;
    p.progressive_frame = 0;
    p.frame_pred_frame_dct = 0;
    p.type = 1;
    p.concealment = 1;
    w.Picture(p, [&](int x, int y) {
        MbPlan mb = Intra();
        mb.mv[0][0] = Vector{(x % 3) - 1, (y % 3) - 1};
        return mb;
    });
    p.concealment = 0;
    p.type = 2;
    for (int tr : {1, 2}) {
        p.temporal_reference = tr;
        p.top_field_first = tr == 1 ? 1 : 0;
        w.Picture(p, [&](int x, int y) {
            MbPlan mb;
            mb.kind = (x % 7 == 5) ? MbKind::Skip : MbKind::Forward;
            int bx = 16 * x, by = 16 * y;
            int rows = kHeight / 16;
            bool inside = x > 0 && x < kWidth / 16 - 1 && y > 0 && y < rows - 1;
            int choice = (x + y + tr) % 3;
            if (choice == 0 && inside) {
                mb.motion_type = 3;
                mb.mv[0][0] = Vector{(x % 5) - 2, (y % 3) - 1};
                mb.dmvector[0] = ((x + tr) % 3) - 1;
                mb.dmvector[1] = (y % 3) - 1;
            } else if (choice == 1) {
                mb.motion_type = 1;
                for (int r = 0; r < 2; ++r) {
                    mb.field_select[r][0] = (x + r + tr) & 1;
                    mb.mv[r][0] = Pick(x + 2 * y + r, bx, by / 2, 8, kHeight / 2);
                }
            } else {
                mb.motion_type = 2;
                mb.mv[0][0] = Pick(2 * x + y, bx, by, 16, kHeight);
            }
            if (x % 3 == 0) mb.residual_pattern = 0x30 | (y & 1);
            return mb;
        });
    }
    return w.Finish();
}

// 4:4:4 progressive frames: intra, then P with residual blocks in every chroma block.
std::vector<uint8_t> Chroma444() {
    StreamWriter w(kWidth, kHeight, 3, 1);
    PictureParams p;
    p.type = 1;
    w.Picture(p, [](int, int) { return Intra(); });
    p.type = 2;
    for (int tr : {1, 2}) {
        p.temporal_reference = tr;
        w.Picture(p, [&](int x, int y) {
            MbPlan mb;
            mb.kind = MbKind::Forward;
            mb.motion_type = 2;
            mb.mv[0][0] = Pick(x + y * 3 + tr, 16 * x, 16 * y, 16, kHeight);
            if ((x + y) % 2) mb.residual_pattern = 0x80F | (x << 4);
            return mb;
        });
    }
    return w.Finish();
}

struct WrittenStream {
    const char* name;
    std::vector<uint8_t> (*make)();
    int chroma_format;
};

const WrittenStream kWritten[] = {
    {"field_pictures_420", [] { return FieldPictures(1); }, 1},
    {"field_pictures_422", [] { return FieldPictures(2); }, 2},
    {"frame_dual_prime_concealment", FramePictureDualPrime, 1},
    {"chroma_444", Chroma444, 3},
};

void PrintTo(const WrittenStream& ws, std::ostream* os) { *os << ws.name; }

class WrittenStreams : public ::testing::TestWithParam<WrittenStream> {};

TEST_P(WrittenStreams, PlanesMatchFfmpeg) {
    const WrittenStream& ws = GetParam();
    // QUILLON_KEEP_STREAMS keeps the stream in the temporary folder, for a look with other tools.
    const std::string file = std::string(ws.name) + ".m2v";
    const std::string path = getenv("QUILLON_KEEP_STREAMS") ? ::testing::TempDir() + "quillon_" + file
                                                            : vexlo::test::ProcessTempFile(file);
    vexlo::test::WriteBytes(path, ws.make());

    auto reference = testing::DecodeWithFfmpeg(path, kWidth, kHeight, ws.chroma_format);
    ASSERT_FALSE(reference.empty())
        << "ffmpeg decoded nothing of " << path
        << (vexlo::test::HaveTool("ffmpeg") ? "" : ": ffmpeg missing (scripts/deps.sh installs it)");
    auto ours = testing::DecodeWithLibrary(path, kWidth, kHeight);
    EXPECT_EQ(ours.size() + 1, reference.size());
    const int cbw = ws.chroma_format == 3 ? 16 : 8;
    const int cbh = ws.chroma_format == 1 ? 8 : 16;
    for (size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
        const auto& a = ours[i];
        const auto& b = reference[i];
        ASSERT_EQ(a.cb.size(), b.cb.size());
        auto dy = testing::Compare(a.y, b.y, kWidth, kHeight, 16, 16);
        auto dcb = testing::Compare(a.cb, b.cb, a.chroma_width, a.chroma_height, cbw, cbh);
        auto dcr = testing::Compare(a.cr, b.cr, a.chroma_width, a.chroma_height, cbw, cbh);
        if (getenv("QUILLON_CONFORMANCE_VERBOSE")) {
            printf("%s frame %zu: Y psnr %.2f max %d block %.2f | Cb psnr %.2f max %d | Cr psnr %.2f max %d\n", ws.name,
                   i, dy.psnr, dy.max_abs, dy.worst_block_mean, dcb.psnr, dcb.max_abs, dcr.psnr, dcr.max_abs);
        }
        for (const auto& d : {dy, dcb, dcr}) {
            EXPECT_GE(d.psnr, 40.0) << ws.name << " frame " << i;
            EXPECT_LE(d.worst_block_mean, 2.0) << ws.name << " frame " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writer, WrittenStreams, ::testing::ValuesIn(kWritten),
                         [](const ::testing::TestParamInfo<WrittenStream>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon
